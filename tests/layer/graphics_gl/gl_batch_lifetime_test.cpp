// Random sequences of font makes, string draws, font frees and clears, graph draws, fills and
// frees, played on the OpenGL route and on the software route in turn and compared picture by
// picture: a draw batched on the GL route is drawn from what it was given, however soon after it
// its font, graph or texture is freed or filled. The picture holds on every pixel within 2 per
// channel; nothing may differ beyond. Seeds 1 to QVARN_BATCH_SEEDS (else 4); under ASan `make
// test-batch-lifetime` runs many, where a read of a freed surface is reported.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "layer/core/core_settings.h"
#include "layer/graphics/graphs/graph_lifecycle.h"
#include "layer/media/media_services.h"
#include "tests/layer/graphics/software_screen_fixture.h"
#include "tests/layer/graphics/text_scene.h"
#include "tests/layer/graphics_gl/gl_text_fixture.h"

namespace {

enum class Action {
    kMakeFont,
    kDrawText,
    kFreeFont,
    kClearFonts,
    kMakeGraph,
    kDrawGraph,
    kFillGraph,
    kFreeGraph
};

// One step; `pick` chooses among the live fonts or graphs, the other values as each action reads
// them.
struct Step {
    Action action;
    int pick;
    int x;
    int y;
    int red;
    int green;
    int blue;

    std::uint32_t Colour() const {
        return static_cast<std::uint32_t>(red << 16 | green << 8 | blue);
    }
};

constexpr Action kActions[] = {
    Action::kMakeFont,  Action::kDrawText,   Action::kDrawText,  Action::kDrawText,
    Action::kFreeFont,  Action::kClearFonts, Action::kMakeGraph, Action::kDrawGraph,
    Action::kDrawGraph, Action::kFillGraph,  Action::kFreeGraph,
};

std::vector<Step> Script(unsigned seed, int length) {
    std::mt19937 random(seed);
    auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<Step> steps;
    for (int i = 0; i < length; ++i) {
        steps.push_back({kActions[below(std::size(kActions))], below(64), below(600), below(460),
                         below(256), below(256), below(256)});
    }
    return steps;
}

// The live fonts and graphs of one route's play, by the order they were made.
struct Live {
    std::vector<int> fonts;
    std::vector<int> graphs;
};

int Take(std::vector<int>& handles, int pick) {
    const std::size_t at = static_cast<std::size_t>(pick) % handles.size();
    const int handle = handles[at];
    handles.erase(handles.begin() + static_cast<std::ptrdiff_t>(at));
    return handle;
}

void Play(const Step& step, Live& live) {
    const char* const kTexts[] = {"Ab", "\x8e\x9a\x82\xa0", "Batch 7", "x"};
    switch (step.action) {
        case Action::kMakeFont: {
            // Plain or edged, never anti-aliased: the routes keep bitmap glyphs alike.
            const int font = layer::CreateFontToHandle(
                nullptr, 8 + step.pick % 24, -1, step.pick % 2, -1, 1 + step.pick % 2, 0, -1, -1);
            if (font >= 0) {
                live.fonts.push_back(font);
            }
            break;
        }
        case Action::kDrawText: {
            const int font =
                live.fonts.empty()
                    ? layer::GetStandardFont()
                    : live.fonts[static_cast<std::size_t>(step.pick) % live.fonts.size()];
            layer::PrintTextWithFont(step.x, step.y, kTexts[step.pick % 4],
                                     layer::RgbToPixel(step.red, step.green, step.blue), font,
                                     layer::RgbToPixel(0, 0, 0), 0);
            break;
        }
        case Action::kFreeFont:
            if (!live.fonts.empty()) {
                layer::FreeFontHandle(Take(live.fonts, step.pick));
            }
            break;
        case Action::kClearFonts:
            layer::ResetFontSystem();
            live.fonts.clear();
            break;
        case Action::kMakeGraph: {
            const std::uint32_t colour = step.Colour();
            const std::string file =
                test::Bmp24(16 + step.pick, 8 + step.pick / 2, [colour](int x, int y) {
                    return (x / 4 + y / 4) % 2 == 0 ? colour : colour ^ 0x808080;
                });
            const int graph = layer::CreateGraphFromMemory(
                file.data(), static_cast<int>(file.size()), nullptr, 0, 1, 0);
            if (graph >= 0) {
                live.graphs.push_back(graph);
            }
            break;
        }
        case Action::kDrawGraph:
            if (!live.graphs.empty()) {
                layer::PutGraph(
                    step.x, step.y,
                    live.graphs[static_cast<std::size_t>(step.pick) % live.graphs.size()], 1);
            }
            break;
        case Action::kFillGraph:
            if (!live.graphs.empty()) {
                layer::FillGraphColour(
                    live.graphs[static_cast<std::size_t>(step.pick) % live.graphs.size()], step.red,
                    step.green, step.blue, 255);
            }
            break;
        case Action::kFreeGraph:
            if (!live.graphs.empty()) {
                layer::DisposeGraph(Take(live.graphs, step.pick), 0);
            }
            break;
    }
}

// The back screen after the script on a grey backdrop.
test::RgbaImage Played(const std::vector<Step>& steps) {
    layer::PutBox(0, 0, 640, 480, layer::RgbToPixel(90, 90, 90), 1);
    Live live;
    for (const Step& step : steps) {
        Play(step, live);
    }
    return test::BackScreenPicture(640, 480);
}

class BatchLifetime : public test::GlTextScreens {
  protected:
    // The script on the software route, between two plays on the GL route.
    static test::RgbaImage PlayedInSoftware(const std::vector<Step>& steps) {
        test::StopDirect3DScreens();
        layer::core_settings.started = 1;
        layer::window_state.window_mode = 1;
        layer::window_state.client_rect = {0, 0, 640, 480};
        test::StartSoftwareGraphics(32);
        layer::BuildBlendTables();
        layer::CreateMainSurfaces();
        layer::SelectDrawTarget(layer::kDrawTargetBack);
        layer::SetDrawClipRect(0, 0, 640, 480);
        test::RgbaImage picture = Played(steps);
        layer::ReleaseMainSurfaces();
        test::StopGraphics();
        layer::core_settings.started = 0;
        return picture;
    }

    void RestartGl() {
        test::StartDisplayObject(forced_);
        ASSERT_EQ(layer::StartDirect3D(), 0);
        layer::StartGraphicsManagement();
        layer::SelectDrawTarget(layer::kDrawTargetBack);
        layer::SetDrawClipRect(0, 0, 640, 480);
    }
};

int SeedCount() {
    const char* seeds = std::getenv("QVARN_BATCH_SEEDS");
    return seeds != nullptr && std::atoi(seeds) > 0 ? std::atoi(seeds) : 4;
}

TEST_F(BatchLifetime, RandomSequencesDrawAsTheSoftwareRouteDraws) {
    const int seeds = SeedCount();
    for (int seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<Step> steps = Script(static_cast<unsigned>(seed), 120);
        const test::RgbaImage gl = Played(steps);
        EXPECT_EQ(platform::TakeGlErrors(), 0);
        const test::RgbaImage software = PlayedInSoftware(steps);
        ASSERT_NO_FATAL_FAILURE(RestartGl());
        EXPECT_TRUE(test::MatchesPictureOnOtherRoute(
            gl, software, "layer/graphics_gl/batch-lifetime-" + std::to_string(seed),
            {test::AreaRule({0, 0, 640, 480}, 2, 0.0, "every pixel within 2")}));
    }
}

}  // namespace
