// The layer started for real on the display stand-in: the hardware attempt, the 3D failure and
// the fall-back to software drawing without display surfaces.
#include <gtest/gtest.h>

#include <string>

#include "layer/core/core_settings.h"
#include "layer/core/layer_api.h"
#include "layer/core/window/window_state.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "layer/graphics/screen/graphics_services.h"
#include "platform/display/display_hooks.h"
#include "platform/display/presenter.h"
#include "platform/files/file_system.h"
#include "platform/files/game_path.h"
#include "tests/layer/core/layer_fixture.h"
#include "tests/support/sjis.h"

namespace {

// Each test runs with the temp tree as the current folder and logging on. The window and draw
// state start from value-initialised defaults, and window mode is requested. TearDown shuts the
// layer down and puts every piece of global state back, so the next test starts clean.
class LayerStart : public testing::Test {
  protected:
    void SetUp() override {
        // Saved so that TearDown can restore the folder the process had before the test.
        previous_folder_ = platform::GetCurrentFolder();
        // ReadLog looks for Log.txt in the temp tree, so the tree must be the current folder
        // before the layer writes anything.
        platform::SetCurrentFolder(platform::DiskPathToGamePath(tree_.root().string()));
        layer::SetLogEnabled(1);
        // Both globals are overwritten with fresh values, so nothing from an earlier test's start
        // carries over.
        layer::window_state = {};
        layer::direct_draw = layer::DirectDrawContext{};
        layer::RequestWindowMode(1);
    }
    void TearDown() override {
        layer::ShutdownLayer();
        layer::direct_draw = layer::DirectDrawContext{};
        platform::ResetDisplayHooks();
        platform::SetCurrentFolder(previous_folder_);
        // Resets the log folder to the empty path so the next test does not inherit it.
        layer::SetLogFolder("");
    }

    std::string ReadLog() const { return tree_.read("Log.txt"); }

    test::TempTree tree_;
    test::TickingClock clock_;
    std::string previous_folder_;
};

// These are the defaults before InitializeLayer has run: 640 x 480 and 16 colour bits.
TEST_F(LayerStart, ScreenIs640By480By16BeforeStart) {
    int width = 0;
    int height = 0;
    layer::GetScreenResolution(&width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(layer::GetScreenColourBits(), 16);
}

TEST_F(LayerStart, ThreeDFailureFallsBackToSoftwareWithoutSurfaces) {
    ASSERT_EQ(layer::InitializeLayer(), 0);
    const std::string log = ReadLog();
    // The expected lines pass through test::Sjis before the search, so they match the bytes the
    // log holds.
    const std::size_t d3d_start = log.find(test::Sjis(u8"Direct3D 関連の初期化を行います\r\n"));
    const std::size_t fetch =
        log.find(test::Sjis(u8"Ｄｉｒｅｃｔ３Ｄオブジェクトを取得します\r\n"));
    const std::size_t d3d_failed =
        log.find(test::Sjis(u8"Direct3Dオブジェクトの作成に失敗しました\r\n"));
    const std::size_t switched =
        log.find(test::Sjis(u8"ソフトウエアレンダリングモードに変更します\r\n"));
    // Only the first and last lines are asserted present. If a middle line is absent, its npos is
    // larger than any real position, so one of the ordering checks below fails.
    ASSERT_NE(d3d_start, std::string::npos);
    ASSERT_NE(switched, std::string::npos);
    EXPECT_LT(d3d_start, fetch);
    EXPECT_LT(fetch, d3d_failed);
    EXPECT_LT(d3d_failed, switched);
    // After the fallback, the display object is kept, but there is no clipper and no primary
    // surface. Drawing goes to the software screens.
    EXPECT_EQ(layer::IsDirectDrawMode(), 0);
    EXPECT_EQ(layer::IsSoftwareDrawMode(), 1);
    EXPECT_NE(layer::GetDirectDrawObject(), nullptr);
    EXPECT_EQ(layer::direct_draw.clipper, nullptr);
    EXPECT_EQ(layer::direct_draw.primary, nullptr);
    EXPECT_EQ(layer::direct_draw.software_screens, 1);
    // With no surfaces the refresh rate reads 60. The sleep threshold stays at -1, so no
    // measurement has set it.
    EXPECT_EQ(layer::GetDisplayRefreshRate(), 60);
    EXPECT_EQ(layer::direct_draw.vertical_blank_sleep_threshold, -1);
}

TEST_F(LayerStart, SoftwareRequestAppliesTheModeOnceMore) {
    ASSERT_EQ(layer::InitializeLayer(), 0);
    const int graph = layer::CreateBlankGraph(8, 8, 0);
    ASSERT_GE(graph, 0);
    // Asking for the mode again while the layer runs applies it anew. Graphs made before the
    // request are gone afterwards, even though software drawing stays on.
    EXPECT_EQ(layer::SelectSoftwareRendering(0), 0);
    EXPECT_EQ(layer::IsGraphHandleLive(graph), 0);
    EXPECT_EQ(layer::IsSoftwareDrawMode(), 1);
    EXPECT_EQ(layer::direct_draw.software_screens, 1);
    EXPECT_EQ(layer::SelectSoftwareRendering(1), 0);
    EXPECT_EQ(layer::IsSoftwareDrawMode(), 1);
}

TEST_F(LayerStart, FramesReachTheWindow) {
    ASSERT_EQ(layer::InitializeLayer(), 0);
    layer::ChangeDrawTarget(layer::kDrawTargetBack);
    layer::PaintRectangle(10, 20, 30, 40, layer::MakeScreenColor(255, 0, 0), 1);
    ASSERT_EQ(layer::ShowFrame(), 0);
    std::uint32_t pixels[2] = {};
    // Reads the two pixels at x 9 and 10 on row 20; the pitch is 8 bytes, that is 2 pixels of 4
    // bytes. x 9 lies just left of the rectangle and must be black, while x 10 is its first red
    // column.
    ASSERT_EQ(platform::ReadRetainedFrame({9, 20, 11, 21}, pixels, 8), 0);
    // Only the low 24 bits are compared; the top byte is not part of the colour check.
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0u);
    EXPECT_EQ(pixels[1] & 0xFFFFFF, 0xFF0000u);
}

// A picture larger than the screen (the stand-in's desktop is 1024 x 768) cannot be shown in a
// window: the start ends with the fatal status, and says why on stderr, the sizes named.
TEST_F(LayerStart, AScreenSmallerThanThePictureEndsTheStartAndSaysWhy) {
    // The threadsafe style re-runs the test binary in the child process, so the child starts from
    // a fresh process state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            layer::SetScreenMode(1280, 1024, 32, 60);
            layer::InitializeLayer();
        },
        testing::ExitedWithCode(255),
        "The screen .1024 x 768. is smaller than the game's picture .1280 x 1024.: the game needs "
        "a screen that holds it whole, so it ends");
}

TEST_F(LayerStart, FailureWithSoftwareDrawingAlreadyOnIsFatal) {
    // A fresh process, so that the fixture's ticking clock runs there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An empty pattern checks only the exit code. With software drawing already on, there is
    // nothing left to fall back to, so the failed start ends the process with 255.
    EXPECT_EXIT(
        {
            layer::direct_draw.flags.software_drawing = 1;
            layer::direct_draw.object = &layer::direct_draw.object_storage;
            layer::InitializeLayer();
        },
        testing::ExitedWithCode(255), "");
}

}  // namespace
