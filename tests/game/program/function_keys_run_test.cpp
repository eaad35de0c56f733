// The function keys in the running demo: the screenshot file and the frame-skip level kept in
// "Game.ini" at shutdown.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/input/input_state.h"
#include "game/core/settings/game_ini.h"
#include "game/core/settings/play_settings.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/program/function_keys.h"
#include "game/program/screenshot.h"
#include "layer/core/layer_api.h"
#include "tests/game/program/demo_run_fixture.h"
#include "tests/support/auto_confirm_scope.h"
#include "tests/support/fifo_in_place.h"
#include "tests/support/golden.h"

namespace game {
namespace {

// Starts the demo in this folder with the auto-confirm hook scope of its own added to the base
// fixture's, so each test can take shots, press keys and restart the game.
class FunctionKeysRun : public DemoRun {
  protected:
    void TearDown() override {
        DemoRun::TearDown();
        // ScreenShotFlag is a global that outlives the fixture; the print-screen test sets it to
        // 0, so it is set back to 1 after the game has shut down.
        ScreenShotFlag = 1;
    }

    // Only the folder's root is listed, in directory order, so the tests compare against no name
    // or one name.
    std::vector<std::string> Screenshots() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.tree().root())) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name.starts_with("ScreenShot_") &&
                name.ends_with(".png"))
                names.push_back(name);
        }
        return names;
    }

    // A new start of the game in the same folder, as the player's next run.
    void Restart() {
        // Nothing is written anew, so the new start reads the folder, "Game.ini" included, as the
        // last run left it; Shutdown has already cleared scene_.
        BuildGameGlobals();
        ASSERT_EQ(StartGame(""), kStartedGame);
        scene_ = std::make_unique<MapScene>();
    }

    // The whole line with its CRLF must be there: the test writes the level with no line end, so a
    // match after a start shows the start wrote the file out again keeping the level.
    bool IniKeepsLevel(int level) const {
        const std::string line = "FrameSkip=" + std::to_string(level) + "\r\n";
        return folder_.tree().read("Game.ini").find(line) != std::string::npos;
    }

    // Sets the pressed flag and calls the handler directly, past SDL and the frame loop; clearing
    // it keeps a later call from taking a second shot.
    static void PressPrintScreen() {
        TheInputState.printPressed = 1;
        HandleFunctionKeys();
        TheInputState.printPressed = 0;
    }

    const test::AutoConfirmScope confirm_{true};
};

TEST_F(FunctionKeysRun, AScreenshotIsTheWholeScreenUnderTheNameOfItsTime) {
    Start(5);
    // The whole screen painted red, so the shot's last pixel shows the screen was taken entire.
    layer::PaintRectangle(0, 0, 640, 480, layer::MakeScreenColor(200, 40, 40), 1);
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 0;
    time.tm_mday = 2;
    time.tm_hour = 9;
    time.tm_min = 5;
    time.tm_sec = 3;
    TakeScreenshot(time);
    EXPECT_EQ(Screenshots(), std::vector<std::string>{"ScreenShot_2026_0102_09_05_03.png"});
    const std::optional<test::RgbaImage> image =
        test::ReadPng(folder_.tree().path("ScreenShot_2026_0102_09_05_03.png"));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 640);
    EXPECT_EQ(image->height, 480);
    // Pixel 639,479 is the last, and its red byte sits at (480 * 640 - 1) * 4 = 1228796.
    const std::size_t last = (480 * 640 - 1) * 4;
    EXPECT_EQ(
        (std::vector<int>{image->pixels[last], image->pixels[last + 1], image->pixels[last + 2]}),
        (std::vector<int>{200, 40, 40}));
}

// The notice of a shot follows the write: a name the write refuses (a FIFO there) is said in the
// refusal's line only, never announced as taken.
TEST_F(FunctionKeysRun, OnlyAWrittenScreenshotIsAnnounced) {
    Start(5);
    const std::string taken = reinterpret_cast<const char*>(u8"スクリーンショットを撮影しました");
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "written");
        std::tm time{};
        time.tm_year = 2026 - 1900;
        time.tm_mday = 1;
        // Different seconds give the two passes different names, so the FIFO of the refused pass
        // never sits at the written pass's name.
        time.tm_sec = refused ? 1 : 2;
        const std::string name = ScreenshotFileName(time);
        std::optional<test::FifoInPlace> fifo;
        if (refused)
            fifo.emplace(folder_.tree().path(name));
        testing::internal::CaptureStderr();
        TakeScreenshot(time);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find(taken) != std::string::npos, !refused) << said;
        // The written name is said on a line of its own after the announcement.
        EXPECT_EQ(said.find("\n" + name + "\n") != std::string::npos, !refused) << said;
        EXPECT_EQ(Screenshots(),
                  refused ? std::vector<std::string>{} : std::vector<std::string>{name});
        if (fifo) {
            EXPECT_EQ(fifo->WritersLetGo(), 0);
        }
    }
}

TEST_F(FunctionKeysRun, PrintScreenWritesAShotOnlyWhenTheSettingAllowsIt) {
    Start(5);
    ScreenShotFlag = 0;
    PressPrintScreen();
    EXPECT_TRUE(Screenshots().empty());
    ScreenShotFlag = 1;
    PressPrintScreen();
    EXPECT_EQ(Screenshots().size(), 1u);
}

TEST_F(FunctionKeysRun, ThePrintScreenKeyReachesTheGame) {
    Start(5);
    // Unlike PressPrintScreen, the key goes through SDL events and the frame loop, as a player's
    // would.
    Press(SDL_SCANCODE_PRINTSCREEN);
    EXPECT_EQ(Screenshots().size(), 1u);
}

TEST_F(FunctionKeysRun, F9ShowsTheVariableViewOnlyInTestPlay) {
    Start(5);
    for (const int testPlay : {0, 1}) {
        TestPlayMode = testPlay;
        testing::internal::CaptureStderr();
        Press(SDL_SCANCODE_F9);
        const std::string shown = testing::internal::GetCapturedStderr();
        // The console shows the view's lines in UTF-8.
        const std::string heading = reinterpret_cast<const char*>(u8"■通常変数-----");
        EXPECT_EQ(shown.find(heading) != std::string::npos, testPlay == 1) << shown;
    }
    // TestPlayMode is a global; it is put back so later tests run outside test play.
    TestPlayMode = 0;
}

TEST_F(FunctionKeysRun, TheFrameSkipLevelOfF5IsKeptInGameIniAtShutdown) {
    Start(5);
    // From level 0 two presses give 2, as the cycle goes 1, 2, 0.
    Press(SDL_SCANCODE_F5);
    Press(SDL_SCANCODE_F5);
    EXPECT_EQ(TheMainInterpreter.FrameSkipLevel, 2);
    Shutdown();
    const std::string ini = folder_.tree().read("Game.ini");
    EXPECT_NE(ini.find("FrameSkip=2"), std::string::npos) << ini;
}

// The level is the player's: the start-up writes leave it in "Game.ini" as it was read, so that
// a run that never reaches its shutdown keeps it as well, and the shutdown writes it back.
TEST_F(FunctionKeysRun, TheFrameSkipLevelOfGameIniSurvivesStartsAndQuits) {
    // Two different levels, so the second pass shows the level comes from the file rather than
    // staying from the first.
    for (const int level : {2, 1}) {
        // SetUp has already started a game, and the first pass's restart leaves one started, so
        // every pass begins with a shutdown.
        Shutdown();
        folder_.tree().write("Game.ini", "FrameSkip=" + std::to_string(level));
        ASSERT_NO_FATAL_FAILURE(Restart());
        EXPECT_TRUE(IniKeepsLevel(level)) << "after the start: " << folder_.tree().read("Game.ini");
        Start(5);
        EXPECT_EQ(TheMainInterpreter.FrameSkipLevel, level);
        Shutdown();
        EXPECT_TRUE(IniKeepsLevel(level)) << "after the quit: " << folder_.tree().read("Game.ini");
        // Leaves a started game and a scene, so the next pass's Shutdown, or TearDown's, has a
        // game to end.
        ASSERT_NO_FATAL_FAILURE(Restart());
    }
}

}  // namespace
}  // namespace game
