/*
 * Tests the command-line helpers: splitting a line into words, taking the game folder from the
 * first word, reading a signed decimal word, and scanning options with their operands.
 * TakeFolderArgument is handed NamesFolder as its test of whether a word names a folder, so these
 * results depend only on the "/games/" prefix.
 */
#include "game/core/settings/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

using Kind = CommandLineOption::Kind;
using Words = std::vector<std::string>;

// Spaces and tabs both split, runs of them count as one, and an empty line gives no words; of 25
// words only the first 20 are kept, ending at "w19", and a 300-byte word is cut to 255 bytes.
TEST(CommandLineTest, SplitKeepsTwentyWordsOfAtMost255Bytes) {
    EXPECT_EQ(SplitCommandLine("  a\tbb  ccc "), (Words{"a", "bb", "ccc"}));
    EXPECT_TRUE(SplitCommandLine("").empty());
    std::string many;
    for (int i = 0; i < 25; ++i)
        many.append("w").append(std::to_string(i)).append(" ");
    const Words words = SplitCommandLine(many);
    ASSERT_EQ(words.size(), 20u);
    EXPECT_EQ(words.back(), "w19");
    EXPECT_EQ(SplitCommandLine(std::string(300, 'x'))[0].size(), 255u);
}

// rfind from position 0 can only match at the start, so this is a prefix test.
bool NamesFolder(const std::string& argument) {
    return argument.rfind("/games/", 0) == 0;
}

// folder is the folder taken from the first word, unusableFolder a first word held apart because
// it is written as a path yet names no folder, and commandLine the words left, joined by single
// spaces.
struct FolderCase {
    Words arguments;
    const char* folder;
    std::string unusableFolder;
    std::string commandLine;
};

// Only the first word can name the game folder; a first word written as a path that names
// no folder is held apart for its report.
TEST(CommandLineTest, OnlyTheFirstWordNamesTheGameFolder) {
    // One byte past 4096: the cases show a 4097-byte first word held apart as unusable while a
    // 4096-byte one stays in the command line.
    const std::string tooLong(4097, 'x');
    // A folder word after the first stays in the command line, and so does one that follows an
    // option; "a\\b\\Data" and "/nowhere/game" are written as paths without passing NamesFolder,
    // so each is held apart.
    const FolderCase cases[] = {
        {{"/games/one", "Test_Of_Main"}, "/games/one", "", "Test_Of_Main"},
        {{"Test_Of_Main", "-sinput", "3000005", "/games/one"},
         "",
         "",
         "Test_Of_Main -sinput 3000005 /games/one"},
        {{"-vinput", "/games/one", "5", "/games/two"}, "", "", "-vinput /games/one 5 /games/two"},
        {{"Test_Of_Main"}, "", "", "Test_Of_Main"},
        {{}, "", "", ""},
        {{"a\\b\\Data", "Test_Of_Main"}, "", "a\\b\\Data", "Test_Of_Main"},
        {{"/nowhere/game"}, "", "/nowhere/game", ""},
        {{tooLong, "Test_Of_Main"}, "", tooLong, "Test_Of_Main"},
        {{std::string(4096, 'x')}, "", "", std::string(4096, 'x')},
    };
    for (const FolderCase& c : cases) {
        const FolderArgument taken = TakeFolderArgument(c.arguments, NamesFolder);
        // Only the first 40 bytes label a failure, so the 4097-byte word does not flood the
        // output.
        const std::string first = c.arguments.empty() ? "" : c.arguments[0].substr(0, 40);
        EXPECT_EQ(taken.folder, c.folder) << first;
        EXPECT_EQ(taken.unusableFolder, c.unusableFolder) << first;
        EXPECT_EQ(taken.commandLine, c.commandLine) << first;
    }
}

struct DecimalCase {
    const char* word;
    int value;
};

class DecimalWordTest : public testing::TestWithParam<DecimalCase> {};

// A leading sign is taken, reading stops at the first non-digit ("+7x" gives 7), a word with no
// leading digit gives 0, and values past the int range clamp to 2147483647 or -2147483648.
TEST_P(DecimalWordTest, SignAndLeadingDigits) {
    EXPECT_EQ(ReadDecimalWord(GetParam().word), GetParam().value);
}

// Cases are named by index because words such as "-42", "+7x" or "" cannot form gtest names.
INSTANTIATE_TEST_SUITE_P(Words, DecimalWordTest,
                         testing::Values(DecimalCase{"2000005", 2000005}, DecimalCase{"-42", -42},
                                         DecimalCase{"+7x", 7}, DecimalCase{"abc", 0},
                                         DecimalCase{"", 0}, DecimalCase{"99999999999", 2147483647},
                                         DecimalCase{"-99999999999", -2147483647 - 1}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// "-vinput" takes two numeric operands and gives kNumber, "Test_Of_Main" alone gives kTestPlay
// with zero fields, and "-sinput" takes a number and a text word and gives kText, all in the order
// written.
TEST(CommandLineTest, OptionsAreReadInOrderWithTheirOperands) {
    const std::vector<CommandLineOption> options = ScanCommandLineOptions(
        {"-vinput", "2000005", "42", "Test_Of_Main", "-sinput", "3000001", "abc"});
    EXPECT_EQ(options, (std::vector<CommandLineOption>{{Kind::kNumber, 2000005, 42, ""},
                                                       {Kind::kTestPlay, 0, 0, ""},
                                                       {Kind::kText, 3000001, 0, "abc"}}));
}

// A missing number reads as 0 and a missing text as empty, so a short line still yields its
// option.
TEST(CommandLineTest, AMissingOperandCountsAsEmpty) {
    EXPECT_EQ(ScanCommandLineOptions({"-vinput"}),
              (std::vector<CommandLineOption>{{Kind::kNumber, 0, 0, ""}}));
    EXPECT_EQ(ScanCommandLineOptions({"-sinput", "3000002"}),
              (std::vector<CommandLineOption>{{Kind::kText, 3000002, 0, ""}}));
}

// The word after "-sinput 3000000" is taken as its text even though it reads "Test_Of_Main", and
// an empty first word stops the scan before anything is read.
TEST(CommandLineTest, OperandsAreNotReadAsOptionsAndAnEmptyWordEndsTheScan) {
    EXPECT_EQ(ScanCommandLineOptions({"-sinput", "3000000", "Test_Of_Main"}),
              (std::vector<CommandLineOption>{{Kind::kText, 3000000, 0, "Test_Of_Main"}}));
    EXPECT_TRUE(ScanCommandLineOptions({"", "Test_Of_Main"}).empty());
}

}  // namespace
}  // namespace game
