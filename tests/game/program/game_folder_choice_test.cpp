/*
 * Tests how ChooseGameFolder turns the start-up words into a game folder, a command line and a
 * start folder. A first word that names a usable folder becomes the game folder and is dropped
 * from the command line. With no such word, the current folder is used when it holds Game.dat, and
 * otherwise the program's folder. A folder argument that cannot be used gives no choice and
 * exactly one message box. The fixture builds a scratch tree, and ReportCapture collects the boxes
 * so each test can check them.
 */
#include "game/program/game_folder_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layer/core/layer_api.h"
#include "platform/files/game_path.h"
#include "tests/game/core/game_folder_scope.h"
#include "tests/game/core/report_capture.h"
#include "tests/support/sjis.h"

namespace game {
namespace {

using test::Sjis;

class GameFolderChoiceTest : public testing::Test {
  protected:
    void SetUp() override {
        folder.tree().write("game/Game.dat", "");
        folder.tree().write("game/Save/.keep", "");
        // On disk this names one folder whose name holds backslashes; ChooseGameFolder reads them
        // as separators, so the first failure case below finds no folder.
        folder.tree().write("a\\b\\Data/Game.dat", "");
    }

    std::string InTree(const std::string& relative) const {
        return folder.tree().path(relative).string();
    }
    std::string GameFormOf(const std::string& relative) const {
        // gameFolder is compared in the game's path form with a trailing backslash, so the
        // expected value gets the same conversion and suffix.
        return platform::DiskPathToGamePath(InTree(relative)) + "\\";
    }
    static std::string CurrentFolder() {
        char path[4096];
        // A result of zero or less means the query failed; an empty string then makes any
        // comparison fail.
        return layer::GetCurrentFolderPath(path, sizeof path) > 0 ? path : "";
    }

    GameFolderScope folder;
    ReportCapture reports;
};

TEST_F(GameFolderChoiceTest, AFirstWordNamingAFolderIsTheGameFolder) {
    const std::optional<GameFolderChoice> choice =
        ChooseGameFolder({InTree("game"), "Test_Of_Main", "-vinput", "2000001", "3"});
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->gameFolder, GameFormOf("game"));
    // The folder word is consumed, and the remaining words are rejoined with single spaces.
    EXPECT_EQ(choice->commandLine, "Test_Of_Main -vinput 2000001 3");
    EXPECT_EQ(choice->startFolder, platform::DiskPathToGamePath(folder.tree().root().string()));
    // The choice also makes the game folder current, while startFolder keeps the earlier folder,
    // the tree root.
    EXPECT_EQ(CurrentFolder() + "\\", GameFormOf("game"));
}

// A test play started in the game folder names "Save" as a text: it stays a word of the game.
TEST_F(GameFolderChoiceTest, AFolderLaterOnTheCommandLineIsTheGamesOwnWord) {
    // The current folder already holds Game.dat, so no first word is needed to choose it.
    ASSERT_EQ(layer::ChangeCurrentFolder(InTree("game").c_str()), 0);
    const std::optional<GameFolderChoice> choice =
        ChooseGameFolder({"Test_Of_Main", "-sinput", "3000005", "Save"});
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->gameFolder, GameFormOf("game"));
    EXPECT_EQ(choice->commandLine, "Test_Of_Main -sinput 3000005 Save");
}

TEST_F(GameFolderChoiceTest, WithoutAGameDatHereTheProgramsFolderIsTheGameFolder) {
    // The tree root holds no Game.dat, so the choice falls back to the program's folder without
    // reporting anything.
    const std::optional<GameFolderChoice> choice = ChooseGameFolder({"Test_Of_Main"});
    ASSERT_TRUE(choice);
    char program[4096];
    ASSERT_GT(layer::GetProgramFolderPath(program, sizeof program), 0);
    EXPECT_EQ(choice->gameFolder, std::string(program) + "\\");
    EXPECT_TRUE(reports.boxes().empty());
}

// A folder argument that cannot be used ends the start with a box that names it, instead of
// a game played from another folder. The box reads the game's text (CP932): a name the system
// gave in UTF-8 is shown in that form, as on disk.
TEST_F(GameFolderChoiceTest, AFolderArgumentThatCannotBeUsedIsNamed) {
    struct Case {
        std::string argument;
        std::string shown;
        std::string reason;
    };
    const std::string root = folder.tree().root().string();
    const std::string japanese = "日本語の名前のゲームフォルダ";
    const std::string japaneseShown = Sjis(u8"日本語の名前のゲームフォルダ");
    std::string tooLong = root;
    std::string tooLongJapanese = root;
    std::string tooLongJapaneseShown = root;
    // Each pass adds a 251-byte segment, and the loop stops at the first length above 4096.
    while (tooLong.size() <= 4096)
        tooLong += "/" + std::string(250, 'd');
    while (tooLongJapanese.size() <= 4096) {
        tooLongJapanese += "/" + japanese;
        tooLongJapaneseShown += "/" + japaneseShown;
    }
    const Case cases[] = {
        {"a\\b\\Data", "a\\b\\Data",
         "no folder has that name (\"\\\" and \"/\" both separate folders)"},
        {InTree("missing"), InTree("missing"), "no folder has that name"},
        {InTree("game/Game.dat"), InTree("game/Game.dat"), "no folder has that name"},
        {tooLong, tooLong, "its path is longer than 4096 bytes"},
        {root + "/" + japanese, root + "/" + japaneseShown, "no folder has that name"},
        {tooLongJapanese, tooLongJapaneseShown, "its path is longer than 4096 bytes"},
    };
    for (const Case& c : cases) {
        // boxes() is static and shared, so it is emptied before each case and only that case's box
        // is counted.
        ReportCapture::boxes().clear();
        EXPECT_FALSE(ChooseGameFolder({c.argument, "Test_Of_Main"})) << c.argument;
        ASSERT_EQ(reports.boxes().size(), 1u) << c.argument;
        const std::string& text = reports.boxes()[0].text;
        // rfind from position 0 returning 0 is a prefix test on the box text.
        EXPECT_EQ(text.rfind("The game folder " + c.shown + " cannot be used: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace game
