// What the first MIDI play of the built-in player costs: the device set up as the game's start
// sets it, then a list read and played at once, as a game whose title plays MIDI does. The play
// starts the synthesiser's load on its worker and returns; the music starts when the load is
// done. Each iteration frees the player, so that the next play is a first play again (the
// synthesiser's library, once loaded, stays: BM_FirstMidiPlayFrames in bench_game_program runs
// each first play in a fresh process). Counters: `set_device_ms` and `first_play_ms`, the wall
// time of each call; `play_cpu_ms`, the calling thread's processor time in the play;
// `loaded_ms`, the wall time from the play until the synthesiser is loaded; `cpu_ms`, the
// processor time of the whole process (every thread) from the device's set-up to the load's end.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "layer/media/midi/builtin_midi_player.h"
#include "platform/audio/midi_synth.h"
#include "tools/lib/media_writers/smf_writer.h"

namespace {

double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_FirstMidiPlay(benchmark::State& state) {
    tools::MidiTrack track{tools::ProgramChange(0, 0, 0)};
    for (std::uint32_t beat = 0; beat < 8; ++beat) {
        track.push_back(tools::NoteOn(beat * 480, 0, 60, 100));
        track.push_back(tools::NoteOff(beat * 480 + 240, 0, 60));
    }
    const std::vector<std::uint8_t> song = tools::WriteSmf(0, 480, {track});
    double set_device_ms = 0;
    double play_ms = 0;
    double play_cpu_ms = 0;
    double loaded_ms = 0;
    double cpu_ms = 0;
    for (auto _ : state) {
        const double cpu_before = ProcessCpuMs();
        const auto start = std::chrono::steady_clock::now();
        if (GGSSetDevice(-1, 0) != 0) {
            state.SkipWithError("the soundfont cannot be opened");
            break;
        }
        set_device_ms += MsSince(start);
        GGSReadList(song.data(), static_cast<std::int32_t>(song.size()), 0, 1);
        const auto play = std::chrono::steady_clock::now();
        const double play_cpu_before = ThreadCpuMs();
        const bool played = GGSPlay(0, 1, 0) == 0;
        play_cpu_ms += ThreadCpuMs() - play_cpu_before;
        play_ms += MsSince(play);
        const bool loaded = platform::WaitForMidiSynth();
        loaded_ms += MsSince(play);
        cpu_ms += ProcessCpuMs() - cpu_before;
        state.PauseTiming();
        GGSFree();
        state.ResumeTiming();
        if (!played || !loaded) {
            state.SkipWithError("the list does not play");
            break;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["set_device_ms"] = set_device_ms / runs;
    state.counters["first_play_ms"] = play_ms / runs;
    state.counters["play_cpu_ms"] = play_cpu_ms / runs;
    state.counters["loaded_ms"] = loaded_ms / runs;
    state.counters["cpu_ms"] = cpu_ms / runs;
}
BENCHMARK(BM_FirstMidiPlay)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
