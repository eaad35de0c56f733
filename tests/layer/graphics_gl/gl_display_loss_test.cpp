// What the OpenGL route keeps when the display goes and comes back: a lost display scrambles
// the GPU copies with the surfaces, a switch to full screen and back releases every surface and
// graph; either way the rebuild (graphs loaded again, their textures and framebuffers made
// again) draws the same picture as before, on the same context with its programmes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>

#include "layer/core/layer_api.h"
#include "layer/core/window/window_state.h"
#include "layer/graphics/devices_3d/direct3d_texts.h"
#include "layer/graphics/graphs/graph_record.h"
#include "layer/graphics/graphs/graph_restore.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/run/window/run_window_drivers.h"
#include "layer/run/window/window_mode.h"
#include "platform/display/display_hooks.h"
#include "platform/files/game_path.h"
#include "platform/gfx3d/gl_combiner.h"
#include "tests/layer/graphics/draw_call_scenes.h"
#include "tests/layer/graphics_gl/gl_fixture.h"
#include "tests/support/temp_tree.h"

namespace {

class GlDisplayLoss : public test::GlScreens {
  protected:
    void SetUp() override {
        test::GlScreens::SetUp();
        layer::direct_draw.flags.started = 1;
        layer::SetGraphRestoreHandler(nullptr);
        tree_.write("ramp.bmp", test::Bmp24(32, 24, test::Ramp));
        LoadRamp();
    }

    void LoadRamp() {
        const std::string path = platform::DiskPathToGamePath((tree_.root() / "ramp.bmp").string());
        ramp_ = layer::OpenGraphFile(path.c_str(), 0, 0, 0);
        ASSERT_GE(ramp_, 0);
    }

    void DrawScene() const {
        test::DrawBackdrop();
        layer::PutGraph(8, 8, ramp_, 1);
        layer::PutGraphStretched(48, 8, 112, 56, ramp_, 0);
        layer::SetBlendMode(1, 128);
        layer::PutGraphRotated(150, 30, 1.5, 0.5, ramp_, 1, 0);
        layer::SetBlendMode(0, 0);
    }

    test::TempTree tree_;
    int ramp_ = -1;
};

TEST_F(GlDisplayLoss, TheRebuildDrawsTheSamePicture) {
    DrawScene();
    const test::RgbaImage before = Shown(200, 64);
    platform::SimulateDisplayLoss();
    EXPECT_EQ(layer::RecreateGraphicsAfterLoss(), 0);
    EXPECT_EQ(layer::RestoreAllGraphs(), 0);
    EXPECT_EQ(layer::GetGraphRecord(ramp_)->LostFlag, 0);
    EXPECT_TRUE(platform::HasGlContext());
    DrawScene();
    EXPECT_EQ(Shown(200, 64).pixels, before.pixels);
}

// However deep the folder and long the name a graph was loaded under, the rebuild loads it
// again: once named by the whole path, once by its name within the current folder.
TEST_F(GlDisplayLoss, AGraphFromADeepFolderIsLoadedAgain) {
    const std::string deep = std::string(60, 'd') + "/" + std::string(60, 'e') + "/" +
                             std::string(60, 'f') + "/ramp.bmp";
    const std::filesystem::path file = tree_.write(deep, test::Bmp24(32, 24, test::Ramp));
    const std::string whole = platform::DiskPathToGamePath(file.string());
    const int by_path = layer::OpenGraphFile(whole.c_str(), 0, 0, 0);
    const std::string kept_folder = platform::CurrentDiskFolder();
    ASSERT_EQ(layer::ChangeCurrentFolder(
                  platform::DiskPathToGamePath(file.parent_path().string()).c_str()),
              0);
    const int by_name = layer::OpenGraphFile(file.filename().string().c_str(), 0, 0, 0);
    platform::SetCurrentDiskFolder(kept_folder);
    ASSERT_GE(by_path, 0);
    ASSERT_GE(by_name, 0);
    const auto draw = [&] {
        test::DrawBackdrop();
        layer::PutGraph(8, 8, by_path, 1);
        layer::PutGraph(48, 8, by_name, 1);
        return Shown(88, 40);
    };
    const test::RgbaImage before = draw();
    platform::SimulateDisplayLoss();
    EXPECT_EQ(layer::RecreateGraphicsAfterLoss(), 0);
    EXPECT_EQ(layer::RestoreAllGraphs(), 0);
    EXPECT_EQ(platform::CurrentDiskFolder(), kept_folder);
    const test::RgbaImage after = draw();
    EXPECT_EQ(Crop(after, 8, 8, 32, 24).pixels, Crop(before, 8, 8, 32, 24).pixels) << "by path";
    EXPECT_EQ(Crop(after, 48, 8, 32, 24).pixels, Crop(before, 48, 8, 32, 24).pixels) << "by name";
}

// The window-mode switch on the window the context was made on. The fixture's clock stands
// still between sleeps, and the frame measure after each mode change busy-waits on the display's
// vertical blank, so the display gets a time source of its own that moves on every reading.
class GlModeToggle : public GlDisplayLoss {
  protected:
    void SetUp() override {
        GlDisplayLoss::SetUp();
        platform::InstallSteppingDisplayClock(0, kMillisecond);
        layer::window_state.window = test::SharedGlWindow();
        // No start-up runs here: the window code reaches the graphics through the drivers the
        // start-up would install.
        layer::InstallWindowDrivers();
    }
    void TearDown() override {
        layer::window_state.window = nullptr;
        platform::RemoveSteppingDisplayClock();
        GlDisplayLoss::TearDown();
    }

    // How often the log holds the line (its line feed left out).
    int TimesLogged(std::string text) const {
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        const std::string log = ReadLog();
        int count = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++count;
        }
        return count;
    }

    static constexpr std::uint64_t kMillisecond = 1'000'000;
};

TEST_F(GlModeToggle, FullScreenAndBackKeepTheContextAndThePicture) {
    DrawScene();
    const test::RgbaImage before = Shown(200, 64);
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    platform::CombinerKey key;
    key.stage_count = 1;
    key.stages[0].colour_op = platform::kOpSelectArg1;
    key.stages[0].alpha_op = platform::kOpSelectArg1;
    const platform::CombinerProgram* programme = platform::CombinerFor(key);
    ASSERT_NE(programme, nullptr);
    const GLuint programme_name = programme->pipeline;
    int starts = TimesLogged(layer::kDirect3DStartedText);

    for (const int window_mode : {0, 1}) {
        SCOPED_TRACE(window_mode == 0 ? "full screen" : "window");
        ASSERT_EQ(layer::ChangeWindowMode(window_mode), 0);
        EXPECT_EQ(TimesLogged(layer::kDirect3DStartedText), ++starts);
        EXPECT_EQ(layer::IsTextureDrawingActive(), 1);
        EXPECT_EQ(SDL_GL_GetCurrentContext(), context);
        const platform::CombinerProgram* kept = platform::CombinerFor(key);
        ASSERT_EQ(kept, programme);
        EXPECT_EQ(kept->pipeline, programme_name);
        LoadRamp();
        DrawScene();
        EXPECT_EQ(Shown(200, 64).pixels, before.pixels);
    }
}

}  // namespace
