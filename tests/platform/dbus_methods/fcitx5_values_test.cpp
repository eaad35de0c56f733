// fcitx5's values read from its signals as they cross the bus: the composition, each of its runs
// a clause; the client-side panel's page of candidates, the one selected, and the page's place in
// the method's whole list where the texts above or below the candidates tell it.
#include "platform/dbus_methods/fcitx5_values.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/dbus_methods/signals_made_unsent.h"

namespace platform {
namespace {

using Runs = std::vector<std::pair<std::string, int>>;

// Writes the runs as an array of (string, int) structs. The first negative result is carried
// forward, so every later append and the closing are skipped and that error is returned. An empty
// list still makes an empty array.
int AppendRuns(sd_bus_message* m, const Runs& runs) {
    int r = sd_bus_message_open_container(m, 'a', "(si)");
    for (const auto& [text, format] : runs) {
        r = r < 0 ? r : sd_bus_message_append(m, "(si)", text.c_str(), format);
    }
    return r < 0 ? r : sd_bus_message_close_container(m);
}

// Each builder's message is stored in message_ by NewSignal, so TearDown frees whichever message a
// case has not freed itself.
class Fcitx5PanelReading : public SignalsMadeUnsent {
  protected:
    // The panel's signal, sealed and at its start as a program reads it: a composition, the texts
    // above and below the candidates, the candidates of the page and the one selected.
    sd_bus_message* Panel(const Runs& above, const Runs& below,
                          const std::vector<std::string>& candidates, int selected) {
        int r = 0;
        sd_bus_message* m = NewSignal("/org/freedesktop/portal/inputcontext/1",
                                      "org.fcitx.Fcitx.InputContext1", "UpdateClientSideUI", r);
        // The composition and its cursor are fixed: only the texts beside the page, the candidates
        // and the selected index vary between cases.
        r = r < 0 ? r : AppendRuns(m, {{"かんじ", 8}});
        r = r < 0 ? r : sd_bus_message_append(m, "i", 0);
        r = r < 0 ? r : AppendRuns(m, above);
        r = r < 0 ? r : AppendRuns(m, below);
        r = r < 0 ? r : sd_bus_message_open_container(m, 'a', "(ss)");
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            // Labels follow the candidate's position counted from one, so the third candidate is
            // sent as "3.".
            const std::string label = std::to_string(i + 1) + ".";
            r = r < 0 ? r : sd_bus_message_append(m, "(ss)", label.c_str(), candidates[i].c_str());
        }
        r = r < 0 ? r : sd_bus_message_close_container(m);
        // The selected index comes first; the three values after it are the same in every case.
        r = r < 0 ? r : sd_bus_message_append(m, "iibb", selected, 0, 1, 1);
        return Sealed(m, r);
    }

    // The composition's signal, sealed and at its start: its runs and the cursor (a byte).
    sd_bus_message* Preedit(const Runs& runs, int cursor) {
        int r = 0;
        sd_bus_message* m = NewSignal("/org/freedesktop/portal/inputcontext/1",
                                      "org.fcitx.Fcitx.InputContext1", "UpdateFormattedPreedit", r);
        r = r < 0 ? r : AppendRuns(m, runs);
        r = r < 0 ? r : sd_bus_message_append(m, "i", cursor);
        return Sealed(m, r);
    }
};

struct PlaceCase {
    const char* name;
    Runs above;
    Runs below;
    int candidates;
    int selected;
    std::optional<CandidateListPlace> place;
};

// A told "(7 / 208)" is expected as {6, 208}. The no-place cases refuse a page set so its selected
// candidate falls at the told place when that page would start before the list ("(1 / 208)" with
// selected 1) or run past its end ("(2 / 3)" with five candidates).
const PlaceCase kPlaceCases[] = {
    {"told above", {{"(7 / 208)", 0}}, {}, 5, 1, CandidateListPlace{6, 208}},
    {"told below with spaces inside", {}, {{"( 7 / 208 )", 0}}, 5, 1, CandidateListPlace{6, 208}},
    {"told without spaces among other text",
     {{"読み (2/4)", 0}},
     {},
     3,
     1,
     CandidateListPlace{1, 4}},
    {"told in runs of their own looks",
     {{"(7 ", 0}, {"/ 208)", 8}},
     {},
     5,
     1,
     CandidateListPlace{6, 208}},
    {"the last page, shorter", {{"(207 / 208)", 0}}, {}, 3, 1, CandidateListPlace{206, 208}},
    {"nothing told", {}, {}, 5, 1, std::nullopt},
    {"a text of no place", {{"(a / 208)", 0}}, {{"7 / 208", 0}}, 5, 1, std::nullopt},
    {"a place the page does not lie at", {{"(1 / 208)", 0}}, {}, 5, 1, std::nullopt},
    {"a list too short for the page", {{"(2 / 3)", 0}}, {}, 5, 1, std::nullopt},
    {"a place past the list", {{"(9 / 8)", 0}}, {}, 5, 1, std::nullopt},
    {"a number past an int", {{"(7 / 99999999999)", 0}}, {}, 5, 1, std::nullopt},
    {"no candidate selected", {{"(7 / 208)", 0}}, {}, 5, -1, std::nullopt},
};

TEST_F(Fcitx5PanelReading, ThePageIsPlacedInTheListWhereTheTextsBesideItTellIt) {
    for (const PlaceCase& c : kPlaceCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> candidates;
        // The candidate texts differ by index, so a reordered or shifted page fails the
        // comparison.
        for (int i = 0; i < c.candidates; ++i) {
            candidates.push_back("候補" + std::to_string(i));
        }
        const std::optional<Fcitx5Panel> panel =
            ReadFcitx5Panel(Panel(c.above, c.below, candidates, c.selected));
        // Freed at once and set to null, so the next case's NewSignal does not overwrite a live
        // message and TearDown does not free it twice.
        sd_bus_message_unref(std::exchange(message_, nullptr));
        // The read succeeds in every case: a missing or refused place shows only in list_place.
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->candidates, candidates);
        EXPECT_EQ(panel->selected, c.selected);
        EXPECT_EQ(panel->list_place, c.place);
    }
}

// The same messages, of the composition's signal.
class Fcitx5PreeditReading : public Fcitx5PanelReading {};

// fcitx5's looks: 8 underlined, 16 highlighted (the part being converted).
struct PreeditCase {
    const char* name;
    Runs runs;
    int cursor;
    // The composition expected, as UTF-8.
    const char8_t* text;
    // Counted in characters. Where a run is highlighted, this is that run's start; otherwise it is
    // the cursor's byte offset turned into characters, e.g. byte 6 of "きょうは" is character 2, and
    // -1 is the end.
    int start;
    int length;
    // Character offsets where each non-empty run ends, e.g. "今日は", "雨が", "降る" give 3, 5, 7.
    std::vector<int> clause_ends;
};

// A look of 24 is 8 and 16 together: an underlined run that is also highlighted, and so the part
// converted.
const PreeditCase kPreeditCases[] = {
    {"three clauses, the first converted",
     {{"今日は", 24}, {"雨が", 8}, {"降る", 8}},
     0,
     u8"今日は雨が降る",
     0,
     3,
     {3, 5, 7}},
    {"three clauses, the second converted",
     {{"今日は", 8}, {"雨が", 24}, {"降る", 8}},
     9,
     u8"今日は雨が降る",
     3,
     2,
     {3, 5, 7}},
    {"a single clause, nothing converted: the cursor",
     {{"きょうは", 8}},
     6,
     u8"きょうは",
     2,
     0,
     {4}},
    {"no cursor: at the end", {{"かな", 8}}, -1, u8"かな", 2, 0, {2}},
    {"the first highlighted run is the part converted",
     {{"a", 16}, {"bc", 16}},
     0,
     u8"abc",
     0,
     1,
     {1, 3}},
    {"an empty run is no clause",
     {{"", 8}, {"かん", 8}, {"", 8}, {"じ", 16}},
     0,
     u8"かんじ",
     2,
     1,
     {2, 3}},
    {"no runs", {}, 0, u8"", 0, 0, {}},
};

TEST_F(Fcitx5PreeditReading, EachRunOfTheCompositionIsAClause) {
    for (const PreeditCase& c : kPreeditCases) {
        SCOPED_TRACE(c.name);
        const std::optional<Fcitx5Preedit> preedit = ReadFcitx5Preedit(Preedit(c.runs, c.cursor));
        // Freed before the checks, so a failing assertion still leaves message_ null for the next
        // case.
        sd_bus_message_unref(std::exchange(message_, nullptr));
        ASSERT_TRUE(preedit);
        const ComposedText composition = ComposedTextOf(*preedit);
        // The expected text is char8_t, so it is viewed as char to compare with the std::string.
        EXPECT_EQ(composition.utf8, reinterpret_cast<const char*>(c.text));
        EXPECT_EQ(composition.start, c.start);
        EXPECT_EQ(composition.length, c.length);
        EXPECT_EQ(composition.clause_ends, c.clause_ends);
    }
}

}  // namespace
}  // namespace platform
