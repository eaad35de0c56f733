/*
 * Tests the layer's window-facing entries against SDL and the fake clock: mouse placement and
 * scaling, the key wait, the wheel count, caption cutting, flagged graph loads, refusing
 * DirectDraw, and the one-draw blend graph. Each test builds on the LayerTest fixture. Tests that
 * need a window call InitializeLayer themselves; the others work on the layer's state before any
 * start.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "layer/core/layer_api.h"
#include "layer/core/window/window_state.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/graphs/graph_record.h"
#include "layer/graphics/screen/graphics_services.h"
#include "platform/display/presenter.h"
#include "platform/system/clock.h"
#include "platform/window/message_queue.h"
#include "platform/window/sdl_main_window.h"
#include "tests/layer/core/layer_fixture.h"
#include "tests/layer/graphics/graphics_fixture.h"
#include "tests/support/auto_confirm_scope.h"
#include "tests/support/fake_clock_scope.h"
#include "tests/support/input_events.h"
#include "tests/support/sjis.h"

namespace {

using test::Sjis;

class WindowEntries : public test::LayerTest {};

TEST_F(WindowEntries, MouseIsPlacedWithinTheScreenInFullScreen) {
    layer::window_state.window_mode = 0;
    ASSERT_EQ(layer::InitializeLayer(), 0);
    // Out-of-range coordinates are clamped, so x -5 becomes 0 and y 10000 becomes 480. The SDL
    // cursor and the layer's own query agree on the result.
    EXPECT_EQ(layer::SetMousePosition(-5, 10000), 0);
    int x = -1;
    int y = -1;
    SDL_GetMouseState(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 480);
    EXPECT_EQ(layer::GetMousePosition(&x, &y), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 480);
}

TEST_F(WindowEntries, MousePositionIsScaledBackInWindowMode) {
    layer::SetWindowScale(2.0);
    ASSERT_EQ(layer::InitializeLayer(), 0);
    // At scale 2 the window pixel 101, 61 maps back by halving and dropping the remainder, giving
    // 50, 30.
    SDL_WarpMouseInWindow(platform::CurrentSdlWindow(), 101, 61);
    int x = 0;
    int y = 0;
    EXPECT_EQ(layer::GetMousePosition(&x, &y), 0);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 30);
}

// The player's hands during a key wait, on the fake clock: at the wait's first pause the held key
// is let go, and at its next pause Enter goes down. Pauses past a few more end the wait with a
// close, so that a wait that missed the keyboard empty fails rather than waits for ever. Only the
// waiting thread's pauses count: the layer's other threads sleep on the same clock.
struct KeyWaitHands {
    static inline int pauses = 0;
    static inline std::thread::id waiting;
    static void Act(std::uint64_t) {
        if (std::this_thread::get_id() != waiting)
            return;
        switch (++pauses) {
            case 1:
                test::PushKey(SDL_SCANCODE_Z, false);
                break;
            case 2:
                test::PushKey(SDL_SCANCODE_RETURN, true);
                break;
            case 10: {
                platform::Message close;
                close.kind = platform::MessageKind::kClose;
                platform::PostWindowMessage(close);
                break;
            }
            default:
                break;
        }
    }
};

TEST_F(WindowEntries, KeyWaitWantsAHeldKeyReleasedAndANewPress) {
    ASSERT_EQ(layer::InitializeLayer(), 0);
    const test::AutoConfirmScope keys(false);
    test::PushKey(SDL_SCANCODE_Z, true);
    const test::FakeClockScope clock;
    KeyWaitHands::pauses = 0;
    KeyWaitHands::waiting = std::this_thread::get_id();
    platform::SetFakeClockListener(&KeyWaitHands::Act);
    // Z is down when the wait begins, so the wait needs exactly two pauses. It sees the release
    // first, then answers Enter's 0x1C.
    const int key = layer::WaitForAnyKey();
    platform::SetFakeClockListener(nullptr);
    EXPECT_EQ(key, 0x1C);
    EXPECT_EQ(KeyWaitHands::pauses, 2) << "the held key let go, then Enter pressed";
    // Enter is let go so it is not left held for later tests.
    test::PushKey(SDL_SCANCODE_RETURN, false);
}

TEST_F(WindowEntries, ConfirmedKeyWaitAnswersEnter) {
    const test::AutoConfirmScope confirmed(true);
    // 28 is 0x1C, the same code the real key wait returns for Enter, and this answer comes without
    // the layer being started.
    EXPECT_EQ(layer::WaitForAnyKey(), 28);
}

TEST_F(WindowEntries, KeyWaitEndsWithTheWindow) {
    ASSERT_EQ(layer::InitializeLayer(), 0);
    const test::AutoConfirmScope keys(false);
    platform::Message close;
    close.kind = platform::MessageKind::kClose;
    // The close is queued before the wait begins, so the wait returns 0 instead of waiting for a
    // key.
    platform::PostWindowMessage(close);
    EXPECT_EQ(layer::WaitForAnyKey(), 0);
}

TEST_F(WindowEntries, WheelNotchesAreTakenOnce) {
    layer::window_state.wheel_count = -3;
    // Taking the count resets it to 0, so a second take right after gets nothing.
    EXPECT_EQ(layer::TakeMouseWheelDelta(), -3);
    EXPECT_EQ(layer::TakeMouseWheelDelta(), 0);
}

TEST_F(WindowEntries, LongCaptionIsCutBeforeASplitCharacter) {
    // The caption is 254 single bytes, then a two-byte character, then 'b'. Only the 254 bytes are
    // stored, so the cut never lands between the character's two bytes.
    const std::string caption = std::string(254, 'a') + Sjis(u8"表") + "b";
    EXPECT_EQ(layer::SetWindowCaption(caption.c_str()), 0);
    EXPECT_EQ(layer::window_state.window_text, std::string(254, 'a'));
    ASSERT_EQ(layer::InitializeLayer(), 0);
    // Once the window exists, the caption reaches its SDL title, where it reads back in UTF-8.
    layer::SetWindowCaption(Sjis(u8"表示").c_str());
    EXPECT_STREQ(SDL_GetWindowTitle(platform::CurrentSdlWindow()), "表示");
}

TEST_F(WindowEntries, FlaggedGraphLoadsCarryModeWordOne) {
    ASSERT_EQ(layer::InitializeLayer(), 0);
    tree.write("a.bmp", test::Bmp24(4, 4, [](int, int) { return 0xFFFFFFu; }));
    // The mode word 7 set for new graphs does not reach a flagged load, which records Mode 1. The
    // load also leaves the set word at 7.
    layer::SetNewGraphModeWord(7);
    const int graph = layer::LoadGraphFileFlagged("a.bmp");
    ASSERT_GE(graph, 0);
    EXPECT_EQ(layer::GetGraphRecord(graph)->Mode, 1);
    EXPECT_EQ(layer::GetNewGraphModeWord(), 7);
}

TEST_F(WindowEntries, RefusingDirectDrawTurnsTheHardwareOff) {
    layer::SetTextureDrawing(1);
    layer::SetGraphsInVideoMemory(1);
    ASSERT_EQ(layer::draw_settings.new_graph.system_memory, 0);
    // Refusing DirectDraw turns on software drawing, turns off texture drawing, and sends new
    // graphs to system memory.
    EXPECT_EQ(layer::AllowDirectDraw(0), 0);
    EXPECT_EQ(layer::IsDirectDrawMode(), 0);
    EXPECT_EQ(layer::IsSoftwareDrawMode(), 1);
    EXPECT_EQ(layer::draw_settings.new_graph.texture_drawing, 0);
    EXPECT_EQ(layer::draw_settings.new_graph.system_memory, 1);

    // Allowing DirectDraw again brings it back, but the software flag stays set and texture
    // drawing stays off.
    EXPECT_EQ(layer::AllowDirectDraw(1), 0);
    EXPECT_EQ(layer::IsDirectDrawMode(), 1);
    EXPECT_EQ(layer::IsSoftwareDrawMode(), 1);
    EXPECT_EQ(layer::draw_settings.new_graph.texture_drawing, 0);
}

// A black blend picture with the border parameter at its top hides the whole draw; the next
// plain draw of the same graph shows.
TEST_F(WindowEntries, BlendGraphIsInForceForOneDraw) {
    ASSERT_EQ(layer::InitializeLayer(), 0);
    tree.write("white.bmp", test::Bmp24(8, 8, [](int, int) { return 0xFFFFFFu; }));
    tree.write("black.bmp", test::Bmp24(8, 8, [](int, int) { return 0u; }));
    const int white = layer::OpenGraphFile("white.bmp", 1, 0, 0);
    const int blend = layer::LoadGraphFileFlagged("black.bmp");
    ASSERT_GE(white, 0);
    ASSERT_GE(blend, 0);
    layer::ChangeDrawTarget(layer::kDrawTargetBack);
    // Shows the back screen, then reads one pixel of the retained frame with its top byte masked
    // off.
    auto pixel_after_show = [](int x, int y) {
        layer::ShowFrame();
        std::uint32_t pixel = 0;
        EXPECT_EQ(platform::ReadRetainedFrame({x, y, x + 1, y + 1}, &pixel, 4), 0);
        return pixel & 0xFFFFFF;
    };

    // The white graph is drawn at 10, 20, so 13, 23 lies inside its 8 x 8 area. The black blend
    // with border 255 leaves that pixel black.
    EXPECT_EQ(layer::DrawBlendGraph(10, 20, white, 0, blend, 255, 0), 0);
    EXPECT_EQ(pixel_after_show(13, 23), 0u);
    int graph = 0;
    int parameter1 = 0;
    int parameter2 = 0;
    layer::GetBlendImage(&graph, &parameter1, &parameter2);
    // After that one draw, the blend graph reads as -1.
    EXPECT_EQ(graph, -1);
    EXPECT_EQ(layer::PaintGraph(10, 20, white, 0), 0);
    EXPECT_EQ(pixel_after_show(13, 23), 0xFFFFFFu);
}

}  // namespace
