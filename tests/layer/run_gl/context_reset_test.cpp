// A GL context the driver loses (a GPU reset: the tests' stand-in scrambles every texture and
// the context's reset status reports the reset) is a lost 3D object. The frame after it, or the
// focus coming back to the full-screen window, rebuilds the display once on a new context, the
// graph-restore handler called, and the picture is back. Without a reset nothing is rebuilt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "layer/core/layer_api.h"
#include "layer/core/window/window_state.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/screen/graphics_services.h"
#include "platform/display/display_hooks.h"
#include "platform/display/presenter.h"
#include "platform/files/game_path.h"
#include "platform/window/message_queue.h"
#include "tests/layer/graphics/graphics_fixture.h"
#include "tests/layer/run/window/nested_pump_fixture.h"
#include "tests/support/golden.h"

namespace {

using test::Activation;
using test::Post;

// A 32 x 24 colour ramp.
std::uint32_t Ramp(int x, int y) {
    return static_cast<std::uint32_t>(x * 8) << 16 | static_cast<std::uint32_t>(y * 10) << 8 | 0x60;
}

class ContextReset : public test::NestedPump {
  protected:
    // The layer started on the GL route, drawing to the back screen, with the ramp loaded from
    // a file, which the restore handler loads again.
    void StartWithRamp(int window_mode) {
        Start(window_mode, false);
        ASSERT_EQ(layer::ChangeDrawTarget(layer::kDrawTargetBack), 0);
        const std::string path = platform::DiskPathToGamePath(
            tree.write("ramp.bmp", test::Bmp24(32, 24, Ramp)).string());
        ramp_ = layer::OpenGraphFile(path.c_str(), 1, 0, 0);
        ASSERT_GE(ramp_, 0);
        on_restore = [] { layer::ReloadAllGraphs(); };
        platform::RecordDisplayCalls(true);
    }

    // A frame of the ramp on a backdrop, shown; the picture read back from the window's frame.
    test::RgbaImage ShowScene() const {
        layer::PaintRectangle(0, 0, 640, 480, layer::MakeScreenColor(90, 90, 90), 1);
        layer::PaintRectangle(0, 0, 640, 32, layer::MakeScreenColor(200, 160, 40), 1);
        layer::PaintGraph(8, 8, ramp_, 0);
        layer::PaintGraphStretched(48, 8, 112, 56, ramp_, 0);
        layer::ShowFrame();
        std::vector<std::uint32_t> pixels(kWidth * kHeight);
        platform::ReadRetainedFrame({0, 0, kWidth, kHeight}, pixels.data(), kWidth * 4);
        test::RgbaImage image{kWidth, kHeight, {}};
        for (const std::uint32_t pixel : pixels) {
            for (const int shift : {16, 8, 0})
                image.pixels.push_back(static_cast<std::uint8_t>(pixel >> shift));
            image.pixels.push_back(255);
        }
        return image;
    }

    // The 3D objects made since recording began: one for each rebuild.
    static long Direct3DQueries() {
        const std::vector<std::string>& calls = platform::DisplayCallLog();
        return std::count(calls.begin(), calls.end(), "QueryDirect3D");
    }

    void End() {
        layer::ShutdownLayer();
        ResetGraphics();
        layer::window_state = {};
        platform::DiscardWindowMessages();
    }

    static constexpr int kWidth = 128;
    static constexpr int kHeight = 64;
    int ramp_ = -1;
};

TEST_F(ContextReset, AResetIsRebuiltOnceAtTheNextFrameOrTheFocusReturnAndNoneElse) {
    const struct {
        const char* name;
        int window_mode;
        bool reset;
        // The reset comes while the focus is away; else between two frames.
        bool while_away;
    } cases[] = {
        {"a window, reset between frames", 1, true, false},
        {"full screen, reset between frames", 0, true, false},
        {"full screen, reset while away", 0, true, true},
        {"a window, no reset", 1, false, false},
        {"full screen, no reset, away and back", 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        layer::SetRunWhileInactive(1);
        StartWithRamp(c.window_mode);
        const test::RgbaImage before = ShowScene();
        restores = 0;
        platform::DisplayCallLog().clear();
        if (c.while_away) {
            Post({Activation(0)});
            EXPECT_EQ(layer::PumpMessages(), 0);
        }
        if (c.reset)
            platform::SimulateGlReset();
        if (c.while_away) {
            Post({Activation(1)});
            EXPECT_EQ(layer::PumpMessages(), 0);
            EXPECT_EQ(restores, c.reset ? 1 : 0) << "at the focus return";
        }
        ShowScene();
        const test::RgbaImage after = ShowScene();
        EXPECT_EQ(restores, c.reset ? 1 : 0);
        EXPECT_EQ(Direct3DQueries(), c.reset ? 1 : 0);
        EXPECT_EQ(layer::HasDirect3DObject(), 1);
        EXPECT_TRUE(
            test::MatchesPictureOnOtherRoute(after, before, "context_reset", {test::RouteRule{}}));
        End();
    }
}

}  // namespace
