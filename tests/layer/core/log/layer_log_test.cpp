/*
 * Tests the layer's log by comparing the whole Log.txt after each scenario. LogCapture gives every
 * test a fresh log in a temporary folder and a fake clock that only moves when advanced. The
 * parameterised cases replay a script of writes, clock advances, indent changes and line resets,
 * which checks how stamps, indents and line ends combine. The fixed tests cover formatted writes,
 * escaping of control bytes, long text and restarting with InitLog. They also cover writes refused
 * outside the game folder, the log switched off, the stderr debug output under QVARN_DEBUG_OUTPUT,
 * and folder names ending in a backslash byte.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "layer/core/layer_api.h"
#include "layer/core/log/layer_log.h"
#include "layer/core/memory/tracked_memory.h"
#include "platform/files/game_path.h"
#include "tests/layer/core/log_capture.h"
#include "tests/support/sjis.h"
#include "tests/support/temp_tree.h"
#include "tests/support/write_confinement_scope.h"

namespace {

using test::Sjis;

// One kind of step in a replayed script; the test's switch gives each kind exactly one layer call.
enum class Op { kWrite, kAdvanceMs, kIndent, kOutdent, kResetLine };

// Only kWrite reads text and only kAdvanceMs reads milliseconds; the other field keeps its empty
// or zero default.
struct Step {
    Op op;
    std::string text;
    int milliseconds = 0;
};

struct LogCase {
    const char* name;
    std::vector<Step> steps;
    std::string expected;
};

// Aggregate initialisation leaves milliseconds at 0, which a write ignores.
Step Write(std::string text) {
    return {Op::kWrite, std::move(text)};
}
Step Advance(int milliseconds) {
    return {Op::kAdvanceMs, "", milliseconds};
}
// The three steps without arguments are shared constants so the case lists read as plain scripts.
const Step kIndent{Op::kIndent, ""};
const Step kOutdent{Op::kOutdent, ""};
const Step kResetLine{Op::kResetLine, ""};

class LayerLogTest : public test::LogCapture, public testing::WithParamInterface<LogCase> {};

// Every write is expected to return -1 even when its text lands in the file, and indent changes to
// return 0.
TEST_P(LayerLogTest, WritesLinesWithTimeStampsAndIndents) {
    for (const Step& step : GetParam().steps) {
        switch (step.op) {
            case Op::kWrite:
                EXPECT_EQ(layer::WriteLog(step.text.c_str()), -1);
                break;
            case Op::kAdvanceMs:
                // Steps are in milliseconds and the clock takes a million units per millisecond:
                // Advance(1234) moves it 1,234,000,000 and gives the stamp "1234:". Widening
                // before the multiply keeps a step of 3000 ms, which would make 3,000,000,000,
                // from overflowing int.
                clock.Advance(static_cast<std::uint64_t>(step.milliseconds) * 1'000'000);
                break;
            case Op::kIndent:
                EXPECT_EQ(layer::IncreaseLogIndent(), 0);
                break;
            case Op::kOutdent:
                EXPECT_EQ(layer::DecreaseLogIndent(), 0);
                break;
            case Op::kResetLine:
                layer::ResetLogLine();
                break;
        }
    }
    EXPECT_EQ(ReadLog(), GetParam().expected);
}

// The cases show these rules. A stamp starts only a write that begins on a fresh line, and a write
// continuing an open line adds none. Each bare line feed becomes CR LF until a CR LF pair is met,
// after which the rest of the text passes unchanged. Tabs for the indent follow the stamp. A line
// reset opens a new stamped line at indent zero without ending the open one.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerLogTest,
    testing::Values(
        LogCase{"TwoLinesOneStamp",
                {Write("ab\ncd\n"), Advance(1234), Write("e\n")},
                "0:ab\r\ncd\r\n1234:e\r\n"},
        LogCase{"OpenLineContinues", {Write("ab"), Advance(7), Write("cd\n")}, "0:abcd\r\n"},
        LogCase{"LineFeedWithItsReturnEndsConversion", {Write("x\r\ny\nz")}, "0:x\r\ny\nz"},
        LogCase{"EmptyTextLeavesLineOpen", {Write(""), Write("a\n")}, "0:a\r\n"},
        LogCase{"TwoIndentLevels",
                {kIndent, kIndent, Write("a\n"), Advance(3), Write("b\n")},
                "0:\t\ta\r\n3:\t\tb\r\n"},
        LogCase{"AnnouncingAndClosingLines",
                {Write("start\n"), kIndent, Write("step\n"), kOutdent, Write("done\n")},
                "0:start\r\n0:\tstep\r\n0:done\r\n"},
        LogCase{"IndentNeverBelowZero", {kOutdent, kIndent, Write("a\n")}, "0:\ta\r\n"},
        LogCase{"BackslashSecondByte", {Write(Sjis(u8"表\n能\n"))}, Sjis(u8"0:表\r\n能\r\n")},
        LogCase{"WindowCreationStartsLinesAfresh",
                {kIndent, Write("ab"), kResetLine, Write("cd\n")},
                "0:\tab0:cd\r\n"}),
    [](const testing::TestParamInfo<LogCase>& info) { return info.param.name; });

// Tests that need their own setup rather than a replayed script.
class LayerLogFileTest : public test::LogCapture {};

// The format has no line feed, yet the file ends in CR LF: WriteLogFormat adds the line end
// itself.
TEST_F(LayerLogFileTest, FormatAddsLineFeedAndReturnsFailure) {
    EXPECT_EQ(layer::WriteLogFormat("%s:%d", "size", 12), -1);
    EXPECT_EQ(ReadLog(), "0:size:12\r\n");
}

// Game text in the log is shown, not obeyed, in the file and in the debugger output alike: its
// escape sequences are escaped, and so is a line feed inside a name a formatted line shows;
// the layer's own line ends and indents stay, and two-byte characters pass whole.
TEST_F(LayerLogFileTest, ControlBytesOfGameTextAreWrittenEscaped) {
    // The name begins with two Shift-JIS characters followed by escape, bell and line feed bytes;
    // shown is the same name with each control byte spelt as \x and two hex digits.
    const std::string name = Sjis(u8"表ポ") + "\x1b]0;owned\x07\x1b[2J\nx.png";
    const std::string shown = Sjis(u8"表ポ") + "\\x1b]0;owned\\x07\\x1b[2J\\x0ax.png";
    setenv("QVARN_DEBUG_OUTPUT", "1", 1);
    testing::internal::CaptureStderr();
    layer::WriteLogFormat("\tfile %s not opened\n", name.c_str());
    layer::WriteLog(("a\x7f" + name + "\n").c_str());
    const std::string debug_output = testing::internal::GetCapturedStderr();
    unsetenv("QVARN_DEBUG_OUTPUT");
    // The formatted text ends in its own line feed and the format call adds another, hence the
    // empty second line. In the plain write the name's line feed stays a real line end, so "x.png"
    // starts an unstamped line.
    EXPECT_EQ(ReadLog(), "0:\tfile " + shown + " not opened\r\n\r\n0:a\\x7f" + Sjis(u8"表ポ") +
                             "\\x1b]0;owned\\x07\\x1b[2J\r\nx.png\r\n");
    // Only the absence of a raw escape byte is checked on stderr, not its exact text.
    EXPECT_EQ(debug_output.find('\x1b'), std::string::npos) << debug_output;
}

TEST_F(LayerLogFileTest, LongFormattedTextIsCutAtCharacterBoundary) {
    std::string long_text;
    // 600 two-byte characters make 1200 bytes, more than one formatted line can hold.
    for (int i = 0; i < 600; ++i) {
        long_text += Sjis(u8"あ");
    }
    layer::WriteLogFormat("a%s", long_text.c_str());
    // 1022 bytes fit with the line feed and terminator: "a" and 510 whole characters.
    EXPECT_EQ(ReadLog(), "0:a" + long_text.substr(0, 1020) + "\r\n");
}

// 6002 bytes of plain text pass whole. The tracked block count is the same afterwards, so the
// write leaves no tracked block live.
TEST_F(LayerLogFileTest, LongTextIsWrittenWhole) {
    const layer::TrackedTotals before = layer::ReadTrackedTotals();
    const std::string text(3000, 'x');
    layer::WriteLog((text + "\n" + text + "\n").c_str());
    EXPECT_EQ(ReadLog(), "0:" + text + "\r\n" + text + "\r\n");
    EXPECT_EQ(layer::ReadTrackedTotals().count, before.count);
}

// The stamp is measured from the last InitLog: the 50 ms before it are not counted, the 2,000,000
// units after it give "2:", and the old line is gone from the file.
TEST_F(LayerLogFileTest, InitLogStartsTheFileAndTheClockAfresh) {
    layer::WriteLog("old\n");
    clock.Advance(50'000'000);
    layer::InitLog();
    clock.Advance(2'000'000);
    layer::WriteLog("new\n");
    EXPECT_EQ(ReadLog(), "2:new\r\n");
}

// A "Log.txt" that leads out of the game folder is neither emptied at the start nor appended
// to: the texts are dropped and the file linked to stays as it was.
TEST_F(LayerLogFileTest, ALogLinkedOutOfTheGameFolderIsNotWritten) {
    test::TempTree outside;
    outside.write("notes.txt", "the user's own");
    // The fixture's own Log.txt is replaced by a link to a file in a second temporary tree.
    std::filesystem::remove(tree.path("Log.txt"));
    std::filesystem::create_symlink(outside.path("notes.txt"), tree.path("Log.txt"));
    // From here every write outside the fixture's tree is refused and recorded rather than made.
    test::WriteConfinementScope confined(tree.root());
    layer::InitLog();
    layer::WriteLog("line\n");
    EXPECT_EQ(outside.read("notes.txt"), "the user's own");
    EXPECT_TRUE(std::filesystem::is_symlink(tree.path("Log.txt")));
    EXPECT_EQ(confined.refused().size(), 2u) << "the start and the line, each refused";
}

// With the log off, InitLog returns 1 and both writes return -1. The existing "kept" text stays,
// and stderr stays empty though the debug switch is set.
TEST_F(LayerLogFileTest, LogOffWritesNothingAnywhere) {
    tree.write("Log.txt", "kept");
    setenv("QVARN_DEBUG_OUTPUT", "1", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(layer::SetLogEnabled(0), 0);
    EXPECT_EQ(layer::InitLog(), 1);
    EXPECT_EQ(layer::WriteLog("a\n"), -1);
    EXPECT_EQ(layer::WriteLogFormat("%d", 1), -1);
    const std::string debug_output = testing::internal::GetCapturedStderr();
    unsetenv("QVARN_DEBUG_OUTPUT");
    EXPECT_EQ(ReadLog(), "kept");
    EXPECT_EQ(debug_output, "");
}

// stderr receives the indent tab, the text and CR LF but no "0:" stamp.
TEST_F(LayerLogFileTest, DebugOutputGetsTextAndIndentButNoStamp) {
    layer::IncreaseLogIndent();
    setenv("QVARN_DEBUG_OUTPUT", "1", 1);
    testing::internal::CaptureStderr();
    layer::WriteLog(Sjis(u8"表\n").c_str());
    const std::string debug_output = testing::internal::GetCapturedStderr();
    unsetenv("QVARN_DEBUG_OUTPUT");
    EXPECT_EQ(debug_output, "\t表\r\n");
}

// Without the environment switch nothing goes to stderr, while the file still gets the line.
TEST_F(LayerLogFileTest, NoDebugOutputWithoutTheSwitch) {
    testing::internal::CaptureStderr();
    layer::WriteLog("a\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ReadLog(), "0:a\r\n");
}

// With an empty folder the write is dropped and returns -1, and the fixture's Log.txt reads empty.
TEST_F(LayerLogFileTest, NoFolderDropsTexts) {
    layer::SetLogFolder("");
    EXPECT_EQ(layer::WriteLog("a\n"), -1);
    EXPECT_EQ(ReadLog(), "");
}

// Reinterprets the UTF-8 bytes as char so they can name a disk path or a trace.
std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// A folder whose last character ends in the byte of "\" still gets its separator.
TEST_F(LayerLogFileTest, FolderEndingInBackslashSecondByte) {
    // game_name is the folder as the game gives it and disk_name the folder actually created. The
    // third case already ends in a separator and must land in the same kind of folder as the other
    // two.
    struct FolderCase {
        const char8_t* game_name;
        const char8_t* disk_name;
    };
    for (const FolderCase& folder :
         {FolderCase{u8"表", u8"表"}, FolderCase{u8"ソ", u8"ソ"}, FolderCase{u8"能\\", u8"能"}}) {
        SCOPED_TRACE(Utf8(folder.game_name));
        std::filesystem::create_directory(tree.path(Utf8(folder.disk_name)));
        // The game path is built as the tree root in game form, a backslash, and the Shift-JIS
        // folder name.
        layer::SetLogFolder(platform::DiskPathToGamePath(tree.root().string()) + "\\" +
                            Sjis(folder.game_name));
        layer::InitLog();
        layer::WriteLog("a\n");
        EXPECT_EQ(tree.read(Utf8(folder.disk_name) + "/Log.txt"), "0:a\r\n");
    }
}

}  // namespace
