#pragma once

// The layer started in full screen or in a window, on either route, for the tests of what a
// pump nested in a layer routine takes: the window's messages are posted as the window system
// posts them, and the restore handler counts the rebuilds of lost graphics.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "layer/core/core_settings.h"
#include "layer/core/layer_api.h"
#include "layer/core/window/message_pump.h"
#include "layer/core/window/window_state.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "layer/graphics/screen/graphics_services.h"
#include "platform/window/message_queue.h"
#include "tests/layer/core/layer_fixture.h"

namespace test {

inline platform::Message Activation(int active, int minimized = 0) {
    platform::Message message;
    message.kind = platform::MessageKind::kActivate;
    message.active = active;
    message.minimized = minimized;
    return message;
}

inline platform::Message Close() {
    platform::Message message;
    message.kind = platform::MessageKind::kClose;
    return message;
}

inline void Post(std::initializer_list<platform::Message> messages) {
    for (const platform::Message& message : messages)
        platform::PostWindowMessage(message);
}

class NestedPump : public LayerTest {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        layer::core_settings = {};
        platform::DiscardWindowMessages();
        layer::TestHooks hooks = layer::GetTestHooks();
        hooks.mode_change_wait = 0;
        kept_hooks_ = layer::SetTestHooks(hooks);
        restores = 0;
        on_restore = nullptr;
    }
    void TearDown() override {
        on_restore = nullptr;
        LayerTest::TearDown();
        layer::core_settings = {};
        platform::DiscardWindowMessages();
        layer::SetTestHooks(kept_hooks_);
    }

    // The layer started in full screen or in a window, on the software route or not, its
    // start's messages handled, drawing to the front screen as the start leaves it, with a
    // restore handler that counts the rebuilds and runs `on_restore`.
    static void Start(int window_mode, bool software) {
        layer::window_state.window_mode = window_mode;
        ASSERT_EQ(layer::InitializeLayer(), 0);
        if (software)
            layer::SelectSoftwareRendering(0);
        while (platform::HasWindowMessage())
            layer::PumpMessages();
        ASSERT_EQ(layer::InstallGraphRestoreHandler(CountRestore), 0);
        ASSERT_EQ(layer::GetDrawTarget(), layer::kDrawTargetFront);
    }
    // The 3D object gone, as when the GL context could not be kept: the next full-screen return
    // makes it again, with every graph restored. A focus change itself gives nothing up.
    static void LoseDirect3DObject() { ASSERT_EQ(layer::ReleaseDirect3DObject(), 0); }
    static void CountRestore(int) {
        ++restores;
        if (on_restore)
            on_restore();
    }

    static inline int restores = 0;
    static inline std::function<void()> on_restore;
    layer::TestHooks kept_hooks_;
};

}  // namespace test
