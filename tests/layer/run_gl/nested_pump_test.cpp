// Activations, display changes and closes that a pump nested in a layer routine takes (inside
// the window procedure, a wait on the display) are acted on by the next pump that is not nested,
// in the order they came, never under the routine that holds the display. The rebuilds are those
// of the GL route's full screen coming back to a 3D object that is gone.
#include <gtest/gtest.h>

#include "layer/core/layer_api.h"
#include "layer/core/window/window_state.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "tests/layer/run/window/nested_pump_fixture.h"

namespace {

using test::Activation;
using test::Close;
using test::NestedPump;
using test::Post;

// The rebuild of a full-screen activation presents its first frame on the front screen, whose
// wait for the blank pumps. A deactivation taken there, and the focus that comes back to a
// minimised window, which rebuilds nothing, wait for the rebuild's end; the window restored
// rebuilds nothing more, as the deactivation gave nothing up.
TEST_F(NestedPump, ADeactivationTakenInTheRebuildOfAnActivationIsActedOnAfterIt) {
    Start(0, false);
    LoseDirect3DObject();
    Post({Activation(0), Activation(1), Activation(0), Activation(1, 1)});
    EXPECT_EQ(layer::PumpMessages(), 0);
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(layer::window_state.active, 1);
    Post({Activation(1)});
    EXPECT_EQ(layer::PumpMessages(), 0);
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(layer::HasDirect3DObject(), 1);
    EXPECT_NE(layer::direct_draw.object, nullptr);
}

// Away and back while a present on the front screen waits for the blank, the 3D object gone:
// within the wait the window stays as it was, and the next pump acts on both changes and rebuilds.
// A mode change pumps once its screens are made, as the pump that is not nested it then is: it
// acts on them at once, and as it made the 3D object anew nothing is rebuilt.
TEST_F(NestedPump, WhatAWaitOnTheDisplayTakesWaitsForTheNextPump) {
    const struct {
        const char* routine;
        int (*run)();
        std::size_t suspends_within;
        int restores;
    } routines[] = {
        {"a present on the front screen", [] { return layer::ShowFrame(); }, 0, 1},
        {"a mode change", [] { return layer::SelectSoftwareRendering(1); }, 1, 0},
    };
    Start(0, false);
    for (const auto& routine : routines) {
        SCOPED_TRACE(routine.routine);
        LoseDirect3DObject();
        test::FakeCalls().clear();
        Post({Activation(0), Activation(1)});
        restores = 0;
        routine.run();
        EXPECT_EQ(test::FakeCallsNamed({"SuspendAllMovies"}).size(), routine.suspends_within);
        EXPECT_EQ(restores, 0);
        EXPECT_EQ(layer::window_state.active, 1);
        EXPECT_NE(layer::direct_draw.object, nullptr);
        EXPECT_EQ(layer::PumpMessages(), 0);
        EXPECT_EQ(test::FakeCallsNamed({"SuspendAllMovies"}).size(), 1u);
        EXPECT_EQ(restores, routine.restores);
        EXPECT_EQ(layer::HasDirect3DObject(), 1);
        EXPECT_NE(layer::direct_draw.object, nullptr);
    }
}

// The game's restore handler may wait in a box of its own, pumping inside the window procedure:
// the focus going away again (which suspends the movies) and back to the minimised window
// meanwhile is acted on once the activation's rebuild is over. It gave nothing up: the window
// restored rebuilds nothing more.
TEST_F(NestedPump, AFocusChangeTakenByABoxInTheRestoreHandlerWaitsForTheRebuildsEnd) {
    Start(0, false);
    test::FakeCalls().clear();
    on_restore = [] {
        if (restores > 1)
            return;
        Post({Activation(0), Activation(1, 1)});
        EXPECT_EQ(layer::PumpMessages(), 0);
        EXPECT_EQ(layer::window_state.active, 1);
        EXPECT_NE(layer::direct_draw.object, nullptr);
        EXPECT_EQ(test::FakeCallsNamed({"SuspendAllMovies"}).size(), 1u);
    };
    LoseDirect3DObject();
    Post({Activation(0), Activation(1)});
    EXPECT_EQ(layer::PumpMessages(), 0);
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(test::FakeCallsNamed({"SuspendAllMovies"}).size(), 2u);
    Post({Activation(1)});
    EXPECT_EQ(layer::PumpMessages(), 0);
    EXPECT_EQ(restores, 1);
    EXPECT_NE(layer::direct_draw.object, nullptr);
}

// A close ends the routine's wait at once; the window goes at the next pump.
TEST_F(NestedPump, ACloseTakenInAWaitOnTheDisplayEndsItAndClosesAtTheNextPump) {
    Start(0, true);
    Post({Close()});
    EXPECT_EQ(layer::ShowFrame(), -1);
    EXPECT_EQ(layer::window_state.quit, 0);
    EXPECT_EQ(layer::IsCloseWaiting(), 1);
    EXPECT_EQ(layer::PumpMessages(), -1);
    EXPECT_EQ(layer::window_state.quit, 1);
}

}  // namespace
