/*
 * Reads fcitx5's preedit and client-side panel values from an sd-bus message where they stand
 * next, leaving the reader past each value. It also turns a preedit into the program's
 * composition. Runs of styled text are read by one helper; the panel's texts above and below are
 * flattened to plain strings and searched for the page's place in the whole list.
 */
#include "platform/dbus_methods/fcitx5_values.h"

#include "platform/text/character_bytes.h"

namespace platform {
namespace {

// "a(si)": runs of text, each with its look.
bool ReadRuns(sd_bus_message* message, std::vector<Fcitx5Preedit::Run>* runs) {
    // A return of 0 means the next value is not such an array; it is treated as malformed.
    if (sd_bus_message_enter_container(message, 'a', "(si)") <= 0) {
        return false;
    }
    for (;;) {
        const char* text = nullptr;
        int format = 0;
        // A return of 0 marks the end of the array.
        const int read = sd_bus_message_read(message, "(si)", &text, &format);
        if (read < 0) {
            return false;
        }
        if (read == 0) {
            break;
        }
        runs->push_back({text, format});
    }
    // Leaving the array puts the reader on the value that follows it.
    return sd_bus_message_exit_container(message) >= 0;
}

// The text of runs, their looks left out.
bool ReadRunsText(sd_bus_message* message, std::string* text) {
    std::vector<Fcitx5Preedit::Run> runs;
    if (!ReadRuns(message, &runs)) {
        return false;
    }
    for (const Fcitx5Preedit::Run& run : runs) {
        *text += run.text;
    }
    return true;
}

}  // namespace

std::optional<Fcitx5Preedit> ReadFcitx5Preedit(sd_bus_message* message) {
    Fcitx5Preedit preedit;
    if (!ReadRuns(message, &preedit.runs) ||
        sd_bus_message_read(message, "i", &preedit.cursor) <= 0) {
        return std::nullopt;
    }
    return preedit;
}

ComposedText ComposedTextOf(const Fcitx5Preedit& preedit) {
    ComposedText composition;
    // Positions are counted in UTF-8 characters, not bytes.
    int characters = 0;
    int start = -1;
    for (const Fcitx5Preedit::Run& run : preedit.runs) {
        const int run_characters = static_cast<int>(Utf8CharacterCount(run.text));
        // Only the first highlighted run sets the start and the length.
        if (start < 0 && (run.format & kFcitx5Highlight) != 0) {
            start = characters;
            composition.length = run_characters;
        }
        composition.utf8 += run.text;
        // Empty runs add no clause end, so the ends rise strictly. For example, runs "ab" and a
        // highlighted "cde" give ends {2, 5}, start 2 and length 3.
        if (run_characters > 0) {
            characters += run_characters;
            composition.clause_ends.push_back(characters);
        }
    }
    if (start < 0) {
        // With no highlight, the start is the number of characters before the cursor's byte; a
        // cursor of -1 stands for the end of the text.
        const std::size_t cursor =
            preedit.cursor < 0 ? composition.utf8.size() : static_cast<std::size_t>(preedit.cursor);
        start = static_cast<int>(Utf8CharacterCount(composition.utf8, cursor));
    }
    composition.start = start;
    return composition;
}

std::optional<Fcitx5Panel> ReadFcitx5Panel(sd_bus_message* message) {
    Fcitx5Panel panel;
    std::string above;
    std::string below;
    // Skips the panel's own composition and its cursor.
    if (sd_bus_message_skip(message, "a(si)i") < 0 || !ReadRunsText(message, &above) ||
        !ReadRunsText(message, &below) ||
        sd_bus_message_enter_container(message, 'a', "(ss)") <= 0) {
        return std::nullopt;
    }
    for (;;) {
        const char* label = nullptr;
        const char* text = nullptr;
        const int read = sd_bus_message_read(message, "(ss)", &label, &text);
        if (read < 0) {
            return std::nullopt;
        }
        if (read == 0) {
            break;
        }
        // The label is dropped and only the candidate's text is kept.
        panel.candidates.emplace_back(text);
    }
    if (sd_bus_message_exit_container(message) < 0 ||
        sd_bus_message_read(message, "i", &panel.selected) <= 0) {
        return std::nullopt;
    }
    const int count = static_cast<int>(panel.candidates.size());
    // A selection outside the page becomes -1.
    if (panel.selected < 0 || panel.selected >= count) {
        panel.selected = -1;
    }
    // The text above is tried first; the text below is searched only where the one above tells no
    // place.
    panel.list_place = ToldPlaceOfPage(above, count, panel.selected);
    if (!panel.list_place) {
        panel.list_place = ToldPlaceOfPage(below, count, panel.selected);
    }
    return panel;
}

}  // namespace platform
