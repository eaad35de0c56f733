/*
 * Checks that ParseGameInfo reads back what tools::WriteGameDat writes under several scramble
 * seedings, and what a GameInfo holds before anything is read. Contents() gives one full data set;
 * the damage tests cut or alter the written bytes and check that parsing fails while the fields
 * read before the damage are kept, and that a key position outside the file leaves the key empty.
 * LoadGameInfo is checked on a missing file and on a damaged one in a scratch game folder.
 */
#include "game/core/settings/game_info.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/game/core/game_folder_scope.h"
#include "tests/game/core/report_capture.h"
#include "tools/lib/data_writers/game_dat_writer.h"

namespace game {
namespace {

// Flag 3 is written as 0 yet reads back as 1, and the third string "ignored" never comes back
// because gameStrings[2] is filled from the key; 65535 checks the top of the unsigned 16-bit
// range.
tools::GameDatContents Contents() {
    tools::GameDatContents contents;
    contents.flags = {16, 0, 4, 0, 30, 0, 1, 5, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 42};
    contents.strings = {"\x95\x5C title", "", "ignored", "font"};
    contents.values16 = {7, 65535};
    contents.key = "KeyBytes";
    return contents;
}

// A new GameInfo holds 18 flags, 8 strings and one 16-bit value before any file is read.
TEST(GameInfo, DefaultsOfANewGame) {
    const GameInfo info;
    EXPECT_EQ(info.gameFlags,
              (std::vector<std::int8_t>{32, 8, 8, 1, 0, 1, 0, 3, 0, 0, 0, 6, 6, 0, 0, 4, 4, 0}));
    ASSERT_EQ(info.gameStrings.size(), 8u);
    EXPECT_EQ(info.gameStrings[0], "\x90V\x8BK\x83Q\x81[\x83\x80\x96\xBC");  // "新規ゲーム名"
    EXPECT_EQ(info.gameStrings[1], "0000-0000");
    EXPECT_EQ(info.gameValues16.size(), 1u);
}

TEST(GameInfo, ReadsWhatTheWriterWroteWithEverySeeding) {
    // The all-zero seeding is included with two others, so the read must not depend on how the
    // bytes were scrambled.
    for (const ScrambleSeeds seeds :
         {ScrambleSeeds{0, 0, 0}, ScrambleSeeds{0, 8, 6}, ScrambleSeeds{91, 17, 250}}) {
        GameInfo info;
        ASSERT_TRUE(ParseGameInfo(info, tools::WriteGameDat(Contents(), seeds)));
        EXPECT_EQ(info.gameFlags.size(), 19u);
        EXPECT_EQ(info.gameFlags[0], 16);
        EXPECT_EQ(info.gameFlags[3], 1);  // always forced on
        EXPECT_EQ(info.gameFlags[4], 30);
        EXPECT_EQ(info.gameFlags[18], 42);
        EXPECT_EQ(info.gameStrings[0], "\x95\x5C title");
        EXPECT_EQ(info.gameStrings[2], "KeyBytes");
        EXPECT_EQ(info.gameStrings[3], "font");
        EXPECT_EQ(info.gameStrings.size(), 8u);
        EXPECT_EQ(info.gameValues16, (std::vector<std::uint16_t>{7, 65535}));
    }
}

// With only five flags written, flags 5 to 17 keep their defaults (flag 5 stays 1, flag 15 stays
// 4), so there are still 18 flags, and an empty key gives an empty gameStrings[2].
TEST(GameInfo, ShortListsKeepTheirDefaultsAndAnEmptyKeyIsEmpty) {
    tools::GameDatContents contents;
    contents.flags = {16, 1, 2, 0, 60};  // F = 5
    contents.key = "";                   // K = 0
    GameInfo info;
    ASSERT_TRUE(ParseGameInfo(info, tools::WriteGameDat(contents, {3, 0, 0})));
    EXPECT_EQ(info.gameFlags[4], 60);
    EXPECT_EQ(info.gameFlags[5], 1);
    EXPECT_EQ(info.gameFlags[15], 4);
    EXPECT_EQ(info.gameFlags.size(), 18u);
    EXPECT_EQ(info.gameStrings[2], "");
}

// A keyShift of 40000 pushes the key offsets past 65535; the key still reads back, so the offsets
// wrap at 65536.
TEST(GameInfo, KeyOffsetsWrapAt65536) {
    tools::GameDatContents contents = Contents();
    contents.keyShift = 40000;
    GameInfo info;
    ASSERT_TRUE(ParseGameInfo(info, tools::WriteGameDat(contents, {1, 2, 3})));
    EXPECT_EQ(info.gameStrings[2], "KeyBytes");
}

TEST(GameInfo, DamagedFilesKeepWhatWasReadAndNeverReachOutside) {
    const std::vector<std::uint8_t> good = tools::WriteGameDat(Contents(), {0, 0, 0});
    // Every truncation: the end byte or a field is missing.
    for (std::size_t size = 0; size < good.size(); ++size) {
        GameInfo info;
        EXPECT_FALSE(ParseGameInfo(
            info, std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(size))))
            << size;
        EXPECT_EQ(info.gameFlags[3], 1);
    }
    // A wrong end byte: everything else stays read.
    std::vector<std::uint8_t> wrong_end = good;
    ASSERT_FALSE(wrong_end.empty());
    // Only the end byte is changed, so the parse fails while the key read before it is kept.
    wrong_end.back() = 0xC3;
    GameInfo info;
    EXPECT_FALSE(ParseGameInfo(info, wrong_end));
    EXPECT_EQ(info.gameStrings[2], "KeyBytes");
    // A key position outside the file.
    tools::GameDatContents contents = Contents();
    contents.keyShift = 30000;
    std::vector<std::uint8_t> outside = tools::WriteGameDat(contents, {0, 0, 0});
    // Counts back from the end past the end byte, the key's bytes and two bytes for each key byte;
    // zeroing the two bytes found there, with a keyShift of 30000, puts the key position outside
    // the file, so the parse fails and the key stays empty.
    const std::size_t table_b = outside.size() - 1 - contents.key.size() - 2 * contents.key.size();
    outside[table_b] = 0;
    outside[table_b + 1] = 0;
    GameInfo keyless;
    EXPECT_FALSE(ParseGameInfo(keyless, outside));
    EXPECT_EQ(keyless.gameStrings[2], "");
}

// A missing file fails the load and shows one OK/Cancel box naming Game.dat; a damaged file still
// loads, reports one error and keeps its flags.
TEST(GameInfo, LoadingReportsAMissingOrDamagedFile) {
    GameFolderScope folder;
    ReportCapture capture;
    GameInfo info;
    EXPECT_FALSE(LoadGameInfo(info, "Game.dat"));
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(capture.boxes()[0].buttons, MessageBoxButtons::kOkCancel);
    EXPECT_NE(capture.boxes()[0].text.find("Game.dat"), std::string::npos);

    std::vector<std::uint8_t> damaged = tools::WriteGameDat(Contents(), {4, 5, 6});
    // Flipping every bit of the end byte damages nothing but the end check.
    damaged.back() ^= 0xFF;
    // Written under an upper-case name and still found when loading asks for "Game.dat".
    folder.Write("GAME.DAT", damaged);
    EXPECT_TRUE(LoadGameInfo(info, "Game.dat"));
    ASSERT_EQ(capture.errors().size(), 1u);
    // "基本情報データ Game.dat が破損しています"
    EXPECT_EQ(capture.errors()[0].line1,
              "\x8A\xEE\x96{\x8F\xEE\x95\xF1\x83"
              "f\x81[\x83^ Game.dat \x82\xAA\x94j\x91\xB9\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7");
    EXPECT_EQ(info.gameFlags[0], 16);
}

}  // namespace
}  // namespace game
