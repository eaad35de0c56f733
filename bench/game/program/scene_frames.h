#pragma once

// Frames of the real frame loop timed as a benchmark: each iteration runs a fixed number of
// frames of the map scene, and the CPU time of one frame becomes the counter "per_frame". The
// MIDI synthesiser's load, which the first frames ask for, is waited for before the timed ones.
#include <benchmark/benchmark.h>

#include "bench/game/map/demo_game_session.h"
#include "game/program/frame_loop.h"
#include "game/program/map_scene.h"
#include "game/program/reset_loop.h"
#include "platform/audio/midi_synth.h"

// The scene's next frames, untimed (the start and the first loads before the timed ones).
inline void RunSceneFrames(game::MapScene& scene, long frames) {
    game::FrameLimit = game::FramesRun + frames;
    game::RunScenes(scene);
}

// The scene's next frames, untimed, until the MIDI synthesiser's load has begun: the demo reads
// its MIDI list in its first frame and asks for the load once that frame is over. At most a few,
// for a game that reads none.
inline void RunSceneFramesUntilTheMidiLoad(game::MapScene& scene) {
    constexpr int kMostFrames = 3;
    for (int frame = 0; frame < kMostFrames &&
                        platform::GetMidiSynthStage() == platform::MidiSynthStage::kNotLoaded;
         ++frame) {
        RunSceneFrames(scene, 1);
    }
}

inline void RunTimedSceneFrames(benchmark::State& state, game::MapScene& scene,
                                long framesPerIteration) {
    RunSceneFramesUntilTheMidiLoad(scene);
    RunCountedFrames(state, framesPerIteration, [&] { RunSceneFrames(scene, framesPerIteration); });
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations() * framesPerIteration),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
