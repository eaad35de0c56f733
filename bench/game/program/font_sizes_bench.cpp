// A game whose one text picture switches through N font sizes, drawn in every frame through the
// real frame loop: up to 35 sizes the game's font cache keeps every font it made; from 36 on the
// cache, and every font of the layer with it, is emptied in every frame (the next font asked for
// after 36 were made), so each frame makes its fonts and draws their glyphs again. Arguments:
// sizes, and the route of the offscreen driver (1 GL, 0 software; every GL case first, since the
// switch to software lasts for the process). The process's CPU time of a frame is "per_frame".
#include <benchmark/benchmark.h>

#include "bench/game/map/demo_game_session.h"
#include "bench/game/program/scene_frames.h"
#include "game/program/frame_loop.h"
#include "game/program/map_scene.h"
#include "game/program/reset_loop.h"
#include "platform/system/clock.h"
#include "tools/lib/demo/demo_pictures.h"

namespace {

constexpr long kFrames = 60;
constexpr long kWarmUpFrames = 5;
constexpr int kFirstSize = 8;

void BM_FontSizesFrames(benchmark::State& state) {
    const auto sizes = static_cast<int>(state.range(0));
    const DemoGameSession session(
        state, "qvarn-font-sizes-bench",
        state.range(1) == 1 ? DrawRoute::kGlOffscreen : DrawRoute::kSoftwareOffscreen,
        {tools::FontSizesTitleEvent(kFirstSize, sizes)}, EventPlace::kInPlaceOfTheDemos);
    if (!session.started())
        return;
    platform::InstallFakeClock(0);
    {
        game::MapScene scene;
        RunSceneFrames(scene, kWarmUpFrames);
        RunTimedSceneFrames(state, scene, kFrames);
    }
    platform::RemoveFakeClock();
}
BENCHMARK(BM_FontSizesFrames)
    ->ArgNames({"sizes", "gl"})
    ->Args({35, 1})
    ->Args({36, 1})
    ->Args({41, 1})
    ->Args({35, 0})
    ->Args({36, 0})
    ->Args({41, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(2);

}  // namespace
