#pragma once

// Frames of the real frame loop timed as a benchmark: each iteration runs a fixed number of
// frames of the map scene, and the CPU time of one frame becomes the counter "per_frame".
#include <benchmark/benchmark.h>

#include "bench/game/map/demo_game_session.h"
#include "game/program/frame_loop.h"
#include "game/program/map_scene.h"
#include "game/program/reset_loop.h"

// The scene's next frames, untimed (the start and the first loads before the timed ones).
inline void RunSceneFrames(game::MapScene& scene, long frames) {
    game::FrameLimit = game::FramesRun + frames;
    game::RunScenes(scene);
}

inline void RunTimedSceneFrames(benchmark::State& state, game::MapScene& scene,
                                long framesPerIteration) {
    RunCountedFrames(state, framesPerIteration, [&] { RunSceneFrames(scene, framesPerIteration); });
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations() * framesPerIteration),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
