// F5 pressed while the demo plays on its map: each press changes the frame-skip level and keeps
// it in "Game.ini" at once. Frames of the real frame loop on the fake clock, F5 pressed three
// times in every twelve frames (15 presses a second at 60 frames), so that the level goes round
// and back to smooth; the peer, press:0, changes the level at the same frames without a key, so
// that both draw the same frames and differ by the writes alone. flush_ms makes every flush to
// the disk take that much longer, as a busy disk does (6 to 11 ms a write were seen, up to
// 176). An iteration is 120 frames: its real time is what the frames took, its CPU time the
// game thread's. Goal: the presses cost no frames, the writes' flushes none of the game
// thread's time.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "bench/game/map/demo_game_session.h"
#include "bench/game/program/scene_frames.h"
#include "game/interpreter/running/frame_skip.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/program/frame_loop.h"
#include "game/program/map_scene.h"
#include "game/program/program_entry.h"
#include "game/program/reset_loop.h"
#include "platform/system/clock.h"

namespace {

std::atomic<int> extra_flush_milliseconds{0};

}  // namespace

// The disk as slow as the benchmark makes it: every flush of a file or a folder waits first.
extern "C" int fsync(int descriptor) {
    static const auto flush = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (const int wait = extra_flush_milliseconds.load(); wait > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    return flush(descriptor);
}

namespace {

constexpr long kGroupFrames = 12;
constexpr long kGroupsPerIteration = 10;
constexpr long kWarmUpFrames = 120;

void PushF5(bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = SDL_SCANCODE_F5;
    event.key.keysym.sym = SDLK_F5;
    SDL_PushEvent(&event);
}

void RunFrames(game::MapScene& scene, long frames) {
    game::FrameLimit = game::FramesRun + frames;
    game::RunMapSceneLoop(scene);
}

// Three changes of the level, a frame held and a frame let go each, then frames at smooth.
void RunGroup(game::MapScene& scene, bool byKey) {
    for (int change = 0; change < 3; ++change) {
        if (byKey)
            PushF5(true);
        else
            game::SetFrameSkip((game::TheMainInterpreter.FrameSkipLevel + 1) % 3);
        RunFrames(scene, 1);
        if (byKey)
            PushF5(false);
        RunFrames(scene, 1);
    }
    RunFrames(scene, kGroupFrames - 6);
}

void BM_DemoFramesWhileF5IsPressed(benchmark::State& state) {
    const bool byKey = state.range(0) != 0;
    const DemoGameSession session(state, "qvarn-f5-bench");
    if (!session.started())
        return;
    platform::InstallFakeClock(0);
    {
        game::MapScene scene;
        RunSceneFrames(scene, kWarmUpFrames);
        extra_flush_milliseconds.store(static_cast<int>(state.range(1)));
        RunCountedFrames(state, kGroupFrames * kGroupsPerIteration, [&] {
            for (long group = 0; group < kGroupsPerIteration; ++group)
                RunGroup(scene, byKey);
        });
        // The last level kept, after any write still on its way, before the folder goes.
        game::WriteRunningSettings();
        extra_flush_milliseconds.store(0);
        if (game::TheMainInterpreter.FrameSkipLevel != 0)
            state.SkipWithError("the level did not go round");
    }
    game::FrameLimit = -1;
    platform::RemoveFakeClock();
}
BENCHMARK(BM_DemoFramesWhileF5IsPressed)
    ->ArgNames({"press", "flush_ms"})
    ->ArgsProduct({{0, 1}, {0, 10}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
