/*
 * Checks message expansion: references replaced by stored values, backslash codes turned into byte
 * sequences that start with 0x01, carriage returns dropped and malformed codes reported. It also
 * covers the routines that turn codes back into backslash text, double backslashes and split a
 * message into pages. Each test runs on a fresh game state and counts the reports its
 * ReportCapture gathers. The control-code table pairs input text with the exact bytes expected and
 * the number of reports.
 */
#include "game/interpreter/messages/message_text.h"

#include <gtest/gtest.h>

#include <string>

#include "game/core/data_files/string_bound.h"
#include "tests/game/core/fresh_game_state.h"
#include "tests/game/core/report_capture.h"

namespace game {
namespace {

using namespace std::string_literals;

// Expands with -1, -1, 0 and value-initialized options, so control codes and plain references are
// the only things that apply.
std::string Codes(const std::string& text) {
    return ExpandMessageText(text, -1, -1, 0, {});
}

// Input text, the exact bytes it must become and the reports it may raise; the string literals use
// the s suffix so embedded bytes such as 0x00 would not end them.
struct CodeCase {
    const char* name;
    std::string text;
    std::string coded;
    std::size_t reports;
};

class ControlCodes : public ::testing::TestWithParam<CodeCase> {};

// The state is reset inside the test body, before the capture starts, because this suite has no
// fixture of its own.
TEST_P(ControlCodes, MatchTheirBytes) {
    FreshGameState();
    ReportCapture reports;
    const CodeCase& c = GetParam();
    EXPECT_EQ(Codes(c.text), c.coded);
    EXPECT_EQ(ReportCapture::errors().size(), c.reports);
}

// A backslash right after the lead byte 0x95 belongs to that two-byte character and starts no
// code, and a code whose bracket is missing or whose value is too large keeps its remaining text
// with one report.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ControlCodes,
    ::testing::Values(
        CodeCase{"SpeedZeroIsDefault", "\\sp[0]", "\x01\x0C\x0D\x0D"s, 0},
        CodeCase{"Speed255", "\\sp[255]", "\x01\x0C\x0E\x0D"s, 0},
        CodeCase{"PackedBackslashIsNoEscape", "\\c[78]E",
                 "\x01\x02\x0E\x5C"
                 "E"s,
                 0},
        CodeCase{"ColourAbove9999", "\\c[12000]", "\x01\x02\x79\x1E[12000]"s, 1},
        CodeCase{"FontOutOfRange", "\\font[7]", "\x01\x11\x15"s, 1},
        CodeCase{"LineSpaceBelowZero", "\\space[-50]", "\x01\x12\x8A\xDC"s, 0},
        CodeCase{"OffsetNegative", "\\mx[-1]", "\x01\x18\x35\x1E"s, 0},
        CodeCase{"OffsetFive", "\\mx[5]", "\x01\x18\x0E\x13"s, 0},
        CodeCase{"IconClamped", "\\i[123456]", "\x01\x16\x35\x1D"s, 0},
        CodeCase{"SizeClamps", "\\f[0]\\f[500]\\m[-9]\\m[300]",
                 "\x01\x03\x0F\x01\x03\x80\x01\x04\x0F\x01\x04\xFE"s, 0},
        CodeCase{"Spacing", "\\-[0]\\-[13]\\-[300]", "\x01\x07\xFF\x01\x07\x0C\x01\x07\x2C"s, 0},
        CodeCase{
            "SimpleCodes", "\\E\\N\\>\\<\\.\\!\\^<L><C><R>",
            "\x01\x05\x01\x06\x01\x0A\x01\x0B\x01\x0E\x01\x0F\x01\x10\x01\x13\x01\x14\x01\x15"s, 0},
        CodeCase{"RubyAndImageKeepTheirText", "\\r[a,b]\\img[x.png]",
                 "\x01\x09"
                 "a,b]\x01\x17x.png]"s,
                 0},
        CodeCase{"ThreeBackslashesAndE", "\\\\\\E", "\x01\x01\x01\x05"s, 0},
        CodeCase{"TrailByteBackslashIsNoEscape", "\x95\\E\\E", "\x95\\E\x01\x05"s, 0},
        CodeCase{"CarriageReturnsGo", "a\r\nb", "a\nb", 0},
        CodeCase{"MissingBracketKeepsTheRest", "\\f[5", "\x01\x03\x13[5"s, 1},
        CodeCase{"UnreadableNumberIsZero", "\\f[\\E]", "\x01\x03\x0F"s, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Fixture for single expansions; store is a reference into the shared variable store, so values
// written here are the ones the expansion reads.
class MessageText : public ::testing::Test {
  protected:
    void SetUp() override { FreshGameState(); }
    ReportCapture reports;
    VariableStore& store = TheVariableStore;
};

// \v2[n] reads id 2200000 + n, just as \v[n] reads 2000000 + n.
TEST_F(MessageText, VariablesAndReserveSets) {
    store.StoreValueById(2000001, 7);
    store.StoreValueById(2200003, -12);
    EXPECT_EQ(Codes("a\\v[1]b\\v2[3]"), "a7b-12");
}

// Substitution runs before control codes and matches the reference at the second backslash, so the
// first backslash is left before the 7 and forms no code with it.
TEST_F(MessageText, ABackslashBeforeAReferenceStays) {
    store.StoreValueById(2000001, 7);
    EXPECT_EQ(Codes("\\\\v[1]"), "\\7");
}

// References are found even right after a lead byte, unlike control codes in the
// TrailByteBackslashIsNoEscape case.
TEST_F(MessageText, SubstitutionsMatchInsideTwoByteCharacters) {
    store.StoreValueById(2000001, 7);
    EXPECT_EQ(Codes("\x95\\v[1]"),
              "\x95"
              "7");
}

// String 0 inserts a variable reference that stays as written, while string 1 inserts a string
// reference that is replaced with "two": inserted strings are searched again for strings only.
TEST_F(MessageText, InsertedTextIsSearchedForLaterKindsOnly) {
    store.StoreValueById(2000001, 7);
    store.StoreStringById(3000000, "\\v[1]");
    store.StoreStringById(3000001, "\\s[2]");
    store.StoreStringById(3000002, "two");
    EXPECT_EQ(Codes("\\s[0]|\\s[1]"), "\\v[1]|two");
}

// \self[3] reads id 1000000 + 4 * 10 + 3, built from the first argument 4, and \cself[n] reads
// 15000000 + 2 * 100 + n; three common events are made so that index 2 is in range.
TEST_F(MessageText, SelfVariablesOfTheGivenEventAndMap) {
    CommonEvents.Resize(3);
    store.ResetVariableStore();
    store.mapOverride = 2;
    store.StoreValueById(1000000 + 4 * 10 + 3, 33);
    store.StoreValueById(15000000 + 2 * 100 + 1, 9);
    store.StoreStringById(15000000 + 2 * 100 + 5, "five");
    EXPECT_EQ(ExpandMessageText("\\self[3] \\cself[1] \\cself[5]", 4, 2, 2, {}), "33 9 five");
    // The expansion leaves mapOverride at -1 even though it was 2 before.
    EXPECT_EQ(store.mapOverride, -1);
}

// Content 0 has code 1000 and is read from the record's number list (5), content 1 has code 2000
// and is read from its text list ("text").
TEST_F(MessageText, DataBaseReferences) {
    UserDataBase.types.resize(2);
    UserDataBase.types[1].contentCodes = {1000, 2000};
    UserDataBase.types[1].records = {{{5}, {"text"}}};
    EXPECT_EQ(Codes("\\udb[1:0:0]/\\udb[1:0:1]"), "5/text");
    EXPECT_TRUE(ReportCapture::errors().empty());
}

// With atLine set, a leading "@number" line is removed and its number goes to SystemValue0.
TEST_F(MessageText, AtLineGoesToSystemVariableZero) {
    MessageTextOptions options;
    options.atLine = true;
    EXPECT_EQ(ExpandMessageText("@12\nHello", -1, -1, 0, options), "Hello");
    EXPECT_EQ(TheMainInterpreter.SystemValue0, 12);
    // Without a line break after it, the text comes back as "12".
    EXPECT_EQ(ExpandMessageText("@12", -1, -1, 0, options), "12");
    // A ten-digit number still removes its line, but stores 0 and raises the test's one report.
    EXPECT_EQ(ExpandMessageText("@1234567890\nx", -1, -1, 0, options), "x");
    EXPECT_EQ(TheMainInterpreter.SystemValue0, 0);
    EXPECT_EQ(ReportCapture::errors().size(), 1u);
}

// With both options set, the prefix and suffix are put around the text and go through substitution
// too, while backslash codes in all three stay as written.
TEST_F(MessageText, WrapAndSubstitutionsOnly) {
    store.StoreValueById(2000000, 3);
    MessageTextOptions options;
    options.wrap = true;
    options.substitutionsOnly = true;
    options.prefix = "<\\v[0]";
    options.suffix = "\\E>";
    EXPECT_EQ(ExpandMessageText("\\\\", -1, -1, 0, options), "<3\\\\\\E>");
}

TEST_F(MessageText, SelfFeedingTextsAreCutOff) {
    store.StoreStringById(3000000, std::string(1000, 'x') + "\\s[0]");
    const std::string expanded = Codes("\\s[0]");
    // The self-feeding string keeps inserting 1000 bytes each time, so the bound allows one more
    // insertion past 1<<20 and the cut raises one report.
    EXPECT_LE(expanded.size(), (1u << 20) + 1005);
    EXPECT_EQ(ReportCapture::errors().size(), 1u);
}

// A reference whose text would make the message pass the string bound is left as it stands,
// after the bound's report; a text at the bound itself is put in whole.
TEST_F(MessageText, AReferenceThatWouldPassTheStringBoundIsLeftAsItStands) {
    store.StoreStringById(3000000, std::string(kMaxStringBytes, 'x'));
    MessageTextOptions options;
    options.substitutionsOnly = true;
    EXPECT_EQ(ExpandMessageText("A\\s[0]", -1, -1, 0, options), "A\\s[0]");
    EXPECT_EQ(ReportCapture::errors().size(), 1u);
    EXPECT_EQ(ExpandMessageText("\\s[0]", -1, -1, 0, options).size(), kMaxStringBytes);
    EXPECT_EQ(ReportCapture::errors().size(), 1u);
}

// Inverts the simple codes and the image code of the control-code table, while a colour code with
// its argument bytes stays as bytes.
TEST(MessageTextRoutines, RevertControlCodes) {
    EXPECT_EQ(RevertControlCodes("\x01\x10"s), "\\^");
    EXPECT_EQ(RevertControlCodes("\x01\x02\x0E\x0F"s), "\x01\x02\x0E\x0F"s);
    EXPECT_EQ(RevertControlCodes("\x01\x01\x01\x05"
                                 "a\x01\x17"
                                 "b]"s),
              "\\\\\\Ea\\img[b]");
}

// A backslash after the lead byte 0x95 is doubled as well, and a coded backslash pair comes back
// as two backslashes.
TEST(MessageTextRoutines, DoubleBackslashes) {
    EXPECT_EQ(DoubleBackslashes("a\\b"), "a\\\\b");
    EXPECT_EQ(DoubleBackslashes("\x01\x01"s), "\\\\");
    EXPECT_EQ(DoubleBackslashes("\x95\\"), "\x95\\\\");
}

// Text to split, the page before the first break, and the rest after it.
struct PageCase {
    const char* name;
    std::string text;
    std::string first;
    std::string rest;
};

class MessagePages : public ::testing::TestWithParam<PageCase> {};

// Page 1 is the whole rest, with any later breaks in it, and page 2 is empty in every case.
TEST_P(MessagePages, SplitAtTheFirstBreak) {
    EXPECT_EQ(SplitMessagePage(0, GetParam().text), GetParam().first);
    EXPECT_EQ(SplitMessagePage(1, GetParam().text), GetParam().rest);
    EXPECT_EQ(SplitMessagePage(2, GetParam().text), "");
}

// An empty line (also as \r\n\r\n) is dropped as the break, while an "@" line starts the rest; a
// text whose first line is empty before its "@" line is not split.
INSTANTIATE_TEST_SUITE_P(
    Breaks, MessagePages,
    ::testing::Values(PageCase{"NoBreak", "one\ntwo", "one\ntwo", ""},
                      PageCase{"EmptyLine", "one\r\n\r\ntwo\n\nthree", "one", "two\n\nthree"},
                      PageCase{"AtLine", "one\n@2\ntwo", "one", "@2\ntwo"},
                      PageCase{"AtLineBeforeEmptyLine", "a\n@b\n\nc", "a", "@b\n\nc"},
                      PageCase{"LeadingAtIsNoBreak", "\n@x", "\n@x", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
