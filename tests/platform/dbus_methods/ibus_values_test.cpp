// ibus's composition read from its preedit text as it crosses the bus: the part being converted is
// the run with a background, and the clauses end where the runs underlined or with a background
// start and end. The first cases are what ibus-anthy sends: one underline under the whole text
// and the part being converted given a background and a foreground.
#include "platform/dbus_methods/ibus_values.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/dbus_methods/signals_made_unsent.h"
#include "tests/support/fake_ibus.h"

namespace platform {
namespace {

constexpr std::uint32_t kUnderline = 1;
constexpr std::uint32_t kForeground = 2;
constexpr std::uint32_t kBackground = 3;

class IbusPreeditReading : public SignalsMadeUnsent {
  protected:
    // UpdatePreeditText, sealed and at its start as a program reads it: the text, its cursor
    // and whether it is shown.
    sd_bus_message* Preedit(const std::string& text, const std::vector<IbusAttribute>& attributes,
                            std::uint32_t cursor) {
        int r = 0;
        sd_bus_message* m = NewSignal("/org/freedesktop/IBus/InputContext_1",
                                      "org.freedesktop.IBus.InputContext", "UpdatePreeditText", r);
        r = r < 0 ? r : test::AppendIbusText(m, text, attributes);
        r = r < 0 ? r : sd_bus_message_append(m, "ub", cursor, 1);
        return Sealed(m, r);
    }
};

struct PreeditCase {
    const char* name;
    const char8_t* text;
    std::vector<IbusAttribute> attributes;
    std::uint32_t cursor;
    int start;
    int length;
    std::vector<int> clause_ends;
};

const PreeditCase kPreeditCases[] = {
    {"converting, the first clause selected",
     u8"今日は雨が降る",
     {{kUnderline, 1, 0, 7}, {kBackground, 0xC8C8F0, 0, 3}, {kForeground, 0, 0, 3}},
     0,
     0,
     3,
     {3, 7}},
    {"converting, the second clause selected",
     u8"今日は雨が降る",
     {{kUnderline, 1, 0, 7}, {kBackground, 0xC8C8F0, 3, 5}, {kForeground, 0, 3, 5}},
     3,
     3,
     2,
     {3, 5, 7}},
    {"composing: the cursor, one clause", u8"きょうは", {{kUnderline, 1, 0, 4}}, 2, 2, 0, {4}},
    {"each clause underlined on its own",
     u8"今日は雨が降る",
     {{kUnderline, 1, 0, 3},
      {kUnderline, 1, 3, 5},
      {kBackground, 0xC8C8F0, 3, 5},
      {kUnderline, 1, 5, 7}},
     3,
     3,
     2,
     {3, 5, 7}},
    {"each clause underlined, the selected one by its background alone",
     u8"今日は雨が降る",
     {{kBackground, 0xC8C8F0, 0, 3}, {kUnderline, 1, 3, 5}, {kUnderline, 1, 5, 7}},
     0,
     0,
     3,
     {3, 5, 7}},
    {"an underline of none marks no clause", u8"かんじ", {{kUnderline, 0, 1, 2}}, 3, 3, 0, {3}},
    {"a foreground alone marks no clause",
     u8"かんじ",
     {{kForeground, 0xFF0000, 1, 2}},
     3,
     3,
     0,
     {3}},
    {"the first background is the part converted",
     u8"abcd",
     {{kBackground, 1, 2, 3}, {kBackground, 1, 0, 1}},
     0,
     2,
     1,
     {1, 2, 3, 4}},
    {"runs past the text are held to it",
     u8"かな",
     {{kUnderline, 1, 0, 9}, {kBackground, 1, 1, 8}},
     9,
     1,
     1,
     {1, 2}},
    {"runs of no length are none",
     u8"かな",
     {{kBackground, 1, 1, 1}, {kUnderline, 1, 2, 1}},
     1,
     1,
     0,
     {2}},
    {"no attributes", u8"かな", {}, 1, 1, 0, {2}},
};

TEST_F(IbusPreeditReading, TheRunsItMarksEndTheClauses) {
    for (const PreeditCase& c : kPreeditCases) {
        SCOPED_TRACE(c.name);
        const std::string text = reinterpret_cast<const char*>(c.text);
        sd_bus_message* message = Preedit(text, c.attributes, c.cursor);
        const std::optional<IbusText> preedit = ReadIbusText(message);
        std::uint32_t cursor = 0;
        int visible = 0;
        ASSERT_TRUE(preedit);
        ASSERT_GT(sd_bus_message_read(message, "ub", &cursor, &visible), 0);
        sd_bus_message_unref(std::exchange(message_, nullptr));
        const ComposedText composition = ComposedTextOf(*preedit, cursor);
        EXPECT_EQ(composition.utf8, text);
        EXPECT_EQ(composition.start, c.start);
        EXPECT_EQ(composition.length, c.length);
        EXPECT_EQ(composition.clause_ends, c.clause_ends);
    }
}

}  // namespace
}  // namespace platform
