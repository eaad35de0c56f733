// Goal: the first MIDI play of the built-in player misses at most one frame. Each run is a fresh
// process (this program started again for that run alone), so that the play finds the
// synthesiser's library, the synthesiser and its soundfont unloaded, as a player's first play
// does. The demo starts on the dummy drivers and runs on the real clock; its MIDI tune is asked
// for before frame `play_frame` (2: before the load that the start's list read asks for has
// begun; 60: a later map's tune), and frames run on until the tune plays. The game thread's
// time in the MIDI calls of each frame is taken apart from the rest of the frame (the demo's
// title has frames of its own that take longer than a frame period): a frame misses one frame
// for each whole frame period (1/60 s) of processor time in them. Counters: `missed_frames`,
// the most that the play's frame and those after it until the tune plays missed in any run;
// `midi_cpu_ms` and `midi_wall_ms`, the medians of the most processor and wall time in the
// MIDI calls of one frame (the wall time, which also counts waits, is the machine's load's as
// much as the player's); `play_frame_cpu_ms`, the median processor time of the play's whole
// frame (also each iteration's time); `frames_to_sound`, the median count of frames from the
// play until the tune plays.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/game/map/demo_game_session.h"
#include "game/presentation/sound/sound_layer_calls.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/program/frame_loop.h"
#include "game/program/map_scene.h"
#include "game/program/reset_loop.h"
#include "layer/media/midi/builtin_midi_player.h"
#include "platform/audio/midi_synth.h"
#include "tools/lib/demo/demo_sounds.h"

extern char** environ;

namespace {

// Set in the process a run starts: the play's frame, and the file the run's figures go to.
constexpr const char* kPlayFrameVariable = "QVARN_FIRST_MIDI_PLAY_FRAME";
constexpr const char* kResultVariable = "QVARN_FIRST_MIDI_PLAY_RESULT";
constexpr const char* kRunName = "FirstMidiPlayRun";
constexpr double kFramePeriodMs = 1000.0 / 60.0;
// Frames a run waits for the tune before it counts as failed.
constexpr long kMostFramesToSound = 1200;

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The game thread's time in the MIDI calls of the frame that runs.
struct MidiCallTime {
    double cpu_ms = 0;
    double wall_ms = 0;
};
MidiCallTime frame_midi_time;
game::SoundLayerCalls real_calls;

template <typename Call, typename... Arguments>
int Timed(Call call, Arguments... arguments) {
    const double cpu_before = ThreadCpuMs();
    const auto wall_before = std::chrono::steady_clock::now();
    const int result = call(arguments...);
    frame_midi_time.cpu_ms += ThreadCpuMs() - cpu_before;
    frame_midi_time.wall_ms +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_before)
            .count();
    return result;
}

// The sound manager's MIDI calls, each timed.
void TimeMidiCalls() {
    real_calls = game::TheSoundLayerCalls;
    game::SoundLayerCalls& calls = game::TheSoundLayerCalls;
    calls.GGSReadList = [](const void* image, int size, int option, int list) {
        return Timed(real_calls.GGSReadList, image, size, option, list);
    };
    calls.GGSDeleteList = [](int list) { return Timed(real_calls.GGSDeleteList, list); };
    calls.GGSPlay = [](int option, int list, int startMs) {
        return Timed(real_calls.GGSPlay, option, list, startMs);
    };
    calls.GGSStop = [] { return Timed(real_calls.GGSStop); };
    calls.GGSPause = [] { return Timed(real_calls.GGSPause); };
    calls.GGSMasterVolume = [](int volume) { return Timed(real_calls.GGSMasterVolume, volume); };
    calls.GGSTempoDepth = [](int depth) { return Timed(real_calls.GGSTempoDepth, depth); };
}

bool TunePlays() {
    return platform::GetMidiSynthStage() == platform::MidiSynthStage::kLoaded &&
           platform::GetMidiFileTick() > 0;
}

struct RunFigures {
    int missed_frames = 0;
    double midi_cpu_ms = 0;
    double midi_wall_ms = 0;
    double play_frame_cpu_ms = 0;
    long frames_to_sound = 0;
};

// The run itself, in the process started for it; its figures go to the result file.
void BM_FirstMidiPlayRun(benchmark::State& state) {
    const long play_frame = std::atol(std::getenv(kPlayFrameVariable));
    for (auto _ : state) {
        const DemoGameSession session(state, "qvarn-first-midi-play-bench");
        if (!session.started())
            return;
        TimeMidiCalls();
        game::MapScene scene;
        game::FrameLimit = game::FramesRun;
        game::RunScenes(scene);
        RunFigures figures;
        for (long frame = 1;; ++frame) {
            frame_midi_time = {};
            const double before = ThreadCpuMs();
            if (frame == play_frame)
                game::TheSoundManager.PlaySoundByNumber(0, tools::kDemoLoopMusic, 0, 0);
            game::FrameLimit = game::FramesRun + 1;
            game::RunMapSceneLoop(scene);
            if (frame < play_frame)
                continue;
            figures.missed_frames += static_cast<int>(frame_midi_time.cpu_ms / kFramePeriodMs);
            figures.midi_cpu_ms = std::max(figures.midi_cpu_ms, frame_midi_time.cpu_ms);
            figures.midi_wall_ms = std::max(figures.midi_wall_ms, frame_midi_time.wall_ms);
            if (frame == play_frame)
                figures.play_frame_cpu_ms = ThreadCpuMs() - before;
            if (TunePlays()) {
                figures.frames_to_sound = frame - play_frame;
                break;
            }
            if (frame - play_frame > kMostFramesToSound) {
                state.SkipWithError("the tune never played");
                return;
            }
        }
        std::ofstream(std::getenv(kResultVariable))
            << figures.missed_frames << ' ' << figures.midi_cpu_ms << ' ' << figures.midi_wall_ms
            << ' ' << figures.play_frame_cpu_ms << ' ' << figures.frames_to_sound << '\n';
    }
}

// Registered only in the process started for a run.
[[maybe_unused]] const bool run_registered =
    std::getenv(kPlayFrameVariable) != nullptr &&
    benchmark::RegisterBenchmark(kRunName, BM_FirstMidiPlayRun)->Iterations(1) != nullptr;

// This program started again for one run, its output thrown away: the run's figures, or
// nothing when it failed.
bool RunFresh(long play_frame, const std::filesystem::path& result, RunFigures* figures) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        environment.emplace_back(*entry);
    environment.push_back(std::string(kPlayFrameVariable) + "=" + std::to_string(play_frame));
    environment.push_back(std::string(kResultVariable) + "=" + result.string());
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = std::string("--benchmark_filter=^") + kRunName + "/";
    std::vector<char*> argv{const_cast<char*>(program.c_str()), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::filesystem::remove(result);
    pid_t child = -1;
    const bool spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (!spawned || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return false;
    std::ifstream in(result);
    return static_cast<bool>(in >> figures->missed_frames >> figures->midi_cpu_ms >>
                             figures->midi_wall_ms >> figures->play_frame_cpu_ms >>
                             figures->frames_to_sound);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void BM_FirstMidiPlayFrames(benchmark::State& state) {
    if (!platform::CanOpenSoundFont(layer::kGeneralMidiSoundFont)) {
        state.SkipWithError("the soundfont cannot be opened");
        return;
    }
    const std::filesystem::path result =
        std::filesystem::temp_directory_path() /
        ("qvarn-first-midi-play-" + std::to_string(getpid()) + ".txt");
    int missed = 0;
    std::vector<double> midi_cpu_ms;
    std::vector<double> midi_wall_ms;
    std::vector<double> play_ms;
    std::vector<double> to_sound;
    for (auto _ : state) {
        RunFigures figures;
        if (!RunFresh(state.range(0), result, &figures)) {
            state.SkipWithError("a run failed");
            break;
        }
        state.SetIterationTime(figures.play_frame_cpu_ms / 1e3);
        missed = std::max(missed, figures.missed_frames);
        midi_cpu_ms.push_back(figures.midi_cpu_ms);
        midi_wall_ms.push_back(figures.midi_wall_ms);
        play_ms.push_back(figures.play_frame_cpu_ms);
        to_sound.push_back(static_cast<double>(figures.frames_to_sound));
    }
    std::filesystem::remove(result);
    state.counters["missed_frames"] = missed;
    state.counters["midi_cpu_ms"] = Median(midi_cpu_ms);
    state.counters["midi_wall_ms"] = Median(midi_wall_ms);
    state.counters["play_frame_cpu_ms"] = Median(play_ms);
    state.counters["frames_to_sound"] = Median(to_sound);
}
BENCHMARK(BM_FirstMidiPlayFrames)
    ->ArgName("play_frame")
    ->Arg(2)
    ->Arg(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
