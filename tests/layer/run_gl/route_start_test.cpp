// The drawing route chosen before the layer starts, on a driver that offers GL, with Shift held
// so that the display's start asks for the card. The software route makes its window without GL
// and answers with the software display: no GL library is loaded. The GL route makes its window
// for GL and names the GL driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "layer/core/layer_api.h"
#include "layer/core/system/system_info.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "platform/window/input_events.h"
#include "platform/window/sdl_main_window.h"
#include "tests/layer/core/layer_fixture.h"
#include "tests/support/input_events.h"

namespace {

class RouteStart : public test::LayerTest {
  protected:
    static void StartWithShiftHeld() {
        platform::StartInputEvents();
        test::PushKey(SDL_SCANCODE_LSHIFT, true);
        ASSERT_EQ(layer::InitializeLayer(), 0);
        test::PushKey(SDL_SCANCODE_LSHIFT, false);
    }

    static bool WindowHasGl() {
        return (SDL_GetWindowFlags(platform::CurrentSdlWindow()) & SDL_WINDOW_OPENGL) != 0;
    }

    // The first line of this process's memory map that holds a library of OpenGL or of its
    // drivers, or "".
    static std::string GlLibraryMapped() {
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);) {
            for (const char* name :
                 {"/libGL.", "/libGLX", "/libGLdispatch", "/libEGL", "_dri.so"}) {
                if (line.find(name) != std::string::npos)
                    return line;
            }
        }
        return "";
    }
};

TEST_F(RouteStart, TheSoftwareRouteAnswersTheCardWithoutLoadingGl) {
    layer::EnableTextureDrawing(0);
    layer::SelectSoftwareRendering(0);
    StartWithShiftHeld();
    layer::ShowFrame();
    EXPECT_FALSE(WindowHasGl());
    EXPECT_EQ(layer::system_info.video_driver_name, "qvarn-display");
    EXPECT_EQ(layer::system_info.video_driver_description, "Software display");
    EXPECT_EQ(layer::system_info.total_video_memory, 0x1000000u);
    EXPECT_EQ(GlLibraryMapped(), "");
}

TEST_F(RouteStart, TheGlRouteMakesItsWindowForGlAndNamesTheGlDriver) {
    StartWithShiftHeld();
    EXPECT_TRUE(WindowHasGl());
    EXPECT_EQ(layer::HasDirect3DObject(), 1);
    EXPECT_NE(layer::system_info.video_driver_name, "");
    EXPECT_NE(layer::system_info.video_driver_name, "qvarn-display");
    EXPECT_NE(GlLibraryMapped(), "");
}

}  // namespace
