/*
 * Tests the function-key handling outside a running game: the window-scale mode cycle and the
 * scale each mode gives, the F5 frame-skip cycle with its write to "Game.ini", the single report
 * of a failing write, level clamping, F8 and F12, held keys and the screenshot file name. The
 * FunctionKeys fixture puts the globals the handler reads back to their defaults before and after
 * each test, so every test starts at level 0, draw step 1, overlay off and no write error shown.
 * Its folder scope is where the written "Game.ini" lands.
 */
#include "game/program/function_keys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/input/input_state.h"
#include "game/core/settings/game_ini.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/running/frame_skip.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/program/program_entry.h"
#include "game/program/screenshot.h"
#include "layer/core/layer_api.h"
#include "tests/game/core/game_folder_scope.h"
#include "tests/game/core/report_capture.h"

namespace {

// Each press feeds the previous mode back in, starting from mode 0, so the vector is the cycle as
// a player would step through it.
std::vector<int> ModesAfterPresses(bool softwareDrawing) {
    std::vector<int> modes;
    int mode = 0;
    for (int press = 0; press < 4; ++press) {
        mode = game::NextWindowScaleMode(mode, softwareDrawing);
        modes.push_back(mode);
    }
    return modes;
}

TEST(WindowScaleKey, CyclesFittedHalfNormal) {
    EXPECT_EQ(ModesAfterPresses(false), (std::vector<int>{1, 2, 0, 1}));
}

TEST(WindowScaleKey, SoftwareDrawingHasNoHalfSize) {
    EXPECT_EQ(ModesAfterPresses(true), (std::vector<int>{1, 0, 1, 0}));
}

TEST(WindowScaleKey, ScalesOfTheModes) {
    struct ScaleCase {
        int mode;
        int width;
        int height;
        double scale;
    };
    for (const ScaleCase scale :
         {ScaleCase{0, 1920, 1040, 1.0}, ScaleCase{2, 1920, 1040, 0.5},
          ScaleCase{1, 1280, 1000, 2.0 - 0.04}, ScaleCase{1, 1920, 1040, 1040 / 480.0 - 0.04},
          ScaleCase{1, 1280, 912, 1.9 - 0.04}}) {
        EXPECT_DOUBLE_EQ(game::WindowScaleForMode(scale.mode, scale.width, scale.height),
                         scale.scale)
            << scale.mode << " " << scale.width << "x" << scale.height;
    }
}

class FunctionKeys : public testing::Test {
  protected:
    void SetUp() override {
        Reset();
        folder_.UseAsGameFolder();
    }
    // Takes any background write failures still held, so those left by the unwritable-folder test
    // cannot reach the next test.
    void TearDown() override {
        layer::TakeBackgroundWriteFailures(1);
        Reset();
    }
    // Static so that SetUp and TearDown share one list of the globals the handler touches; a new
    // global read by HandleFunctionKeys belongs here too.
    static void Reset() {
        game::TheInputState = game::InputState{};
        game::TheMainInterpreter.FrameSkipLevel = 0;
        game::TheMainInterpreter.DrawStep = 1.0f;
        game::FrameSkip = 0;
        game::ScreenShotFlag = 1;
        game::TheScreenState.overlayMode = 0;
        game::TheScreenState.SceneNumber = 0;
        game::GameIniWriteErrorShown = false;
    }

    // The flag is cleared after the call so every call is a fresh press.
    static void PressF5() {
        game::TheInputState.f5Pressed = 1;
        game::HandleFunctionKeys();
        game::TheInputState.f5Pressed = 0;
    }

    // Where F5 keeps the level it chooses.
    game::GameFolderScope folder_;
};

TEST_F(FunctionKeys, F5CyclesTheFrameSkipLevel) {
    // The flag stays set across all four calls, yet each one cycles, because only the held flag
    // stops a key; HeldKeysDoNothingAgain shows the other side.
    game::TheInputState.f5Pressed = 1;
    std::vector<int> levels;
    std::vector<float> steps;
    for (int press = 0; press < 4; ++press) {
        game::HandleFunctionKeys();
        levels.push_back(game::TheMainInterpreter.FrameSkipLevel);
        steps.push_back(game::TheMainInterpreter.DrawStep);
        EXPECT_EQ(game::FrameSkip, levels.back());
    }
    EXPECT_EQ(levels, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(steps, (std::vector<float>{0.5f, 0.25f, 1.0f, 0.5f}));
    // After four presses the level is 1, and the file must start with its Start line and hold the
    // level as a CRLF-ended line.
    EXPECT_EQ(layer::TakeBackgroundWriteFailures(1), 0);
    const std::string ini = folder_.tree().read("Game.ini");
    EXPECT_EQ(ini.rfind("Start=0\r\n", 0), 0u) << ini;
    EXPECT_NE(ini.find("FrameSkip=1\r\n"), std::string::npos) << ini;
}

// In a folder that cannot be written each F5 press fails to keep its level, and the write error
// is shown once, at a frame after the first failure: not at every press, nor again for the
// writes at the start or the end.
TEST_F(FunctionKeys, F5InAFolderThatCannotBeWrittenShowsTheWriteErrorOnce) {
    // A directory named "Game.ini" makes every write of the file fail.
    std::filesystem::create_directory(folder_.tree().path("Game.ini"));
    game::ReportCapture capture;
    for (int press = 0; press < 3; ++press)
        PressF5();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // The error box comes at a later call of the handler, not within the failing press, so the
    // handler is called until one shows, for at most a minute.
    while (capture.boxes().empty() && std::chrono::steady_clock::now() < deadline)
        game::HandleFunctionKeys();
    EXPECT_EQ(capture.boxes().size(), 1u);
    for (int press = 0; press < 3; ++press)
        PressF5();
    // The settings write as at the start or end fails as well but must add no second box.
    game::WriteRunningSettings();
    game::HandleFunctionKeys();
    EXPECT_EQ(capture.boxes().size(), 1u);
}

TEST_F(FunctionKeys, FrameSkipLevelsAreClamped) {
    // Out-of-range levels are clamped to 0..2: -4 gives 0, 7 gives 2, and 1 is kept.
    for (const auto& [asked, level] : {std::pair{-4, 0}, std::pair{7, 2}, std::pair{1, 1}}) {
        game::SetFrameSkip(asked);
        EXPECT_EQ(game::TheMainInterpreter.FrameSkipLevel, level);
        EXPECT_EQ(game::FrameSkip, level);
    }
}

// F8 changes only the overlay; F12 then sets the scene to 0 and leaves the overlay as F8 left it.
TEST_F(FunctionKeys, F8TogglesTheOverlayAndF12ReturnsToTheTitle) {
    game::TheScreenState.SceneNumber = 3;
    game::TheInputState.f8Pressed = 1;
    game::HandleFunctionKeys();
    EXPECT_EQ(game::TheScreenState.overlayMode, 1);
    EXPECT_EQ(game::TheScreenState.SceneNumber, 3);
    game::TheInputState.f8Pressed = 0;
    game::TheInputState.f12Pressed = 1;
    game::HandleFunctionKeys();
    EXPECT_EQ(game::TheScreenState.overlayMode, 1);
    EXPECT_EQ(game::TheScreenState.SceneNumber, 0);
}

TEST_F(FunctionKeys, HeldKeysDoNothingAgain) {
    game::TheInputState.f5Held = 1;
    game::TheInputState.f8Held = 1;
    game::HandleFunctionKeys();
    EXPECT_EQ(game::TheMainInterpreter.FrameSkipLevel, 0);
    EXPECT_EQ(game::TheScreenState.overlayMode, 0);
}

// tm_mon counts from 0 and tm_year from 1900, so month 0 gives "01" and month 11 gives "12".
TEST(Screenshot, FileNameFromTheLocalTime) {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 0;
    time.tm_mday = 2;
    time.tm_hour = 9;
    time.tm_min = 5;
    time.tm_sec = 3;
    EXPECT_EQ(game::ScreenshotFileName(time), "ScreenShot_2026_0102_09_05_03.png");
    time.tm_mon = 11;
    time.tm_mday = 31;
    time.tm_hour = 23;
    time.tm_min = 59;
    time.tm_sec = 58;
    EXPECT_EQ(game::ScreenshotFileName(time), "ScreenShot_2026_1231_23_59_58.png");
}

}  // namespace
