// The audio callback's mix of one device block (1,024 frames) with no sound playing and no MIDI
// tune, as in a game that reads its MIDI files and plays none: without the MIDI synthesiser
// (`synth:0`), with it loaded (`synth:1`), and with it loaded after a tune played and was stopped
// (`synth:2`, timed once what the tune played has died away). Goal: with the synthesiser loaded,
// within 30 % of the mix without it (counter `over_no_synth`, measured in the same process).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "layer/media/midi/builtin_midi_player.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/midi_synth.h"
#include "tools/lib/media_writers/smf_writer.h"

namespace {

constexpr int kDeviceFrames = 1024;
// Blocks rendered untimed: the tune's, and after its stop longer than what it played takes to
// die away.
constexpr int kTuneBlocks = 40;
constexpr int kDyingBlocks = 3 * platform::kMixRate / kDeviceFrames;

double no_synth_seconds = 0;

void PlayAndStopATune(std::vector<std::int16_t>& block) {
    tools::MidiTrack track{tools::ProgramChange(0, 0, 0)};
    for (std::uint32_t beat = 0; beat < 8; ++beat) {
        track.push_back(tools::NoteOn(beat * 480, 0, 60, 100));
        track.push_back(tools::NoteOff(beat * 480 + 240, 0, 60));
    }
    const std::vector<std::uint8_t> song = tools::WriteSmf(0, 480, {track});
    platform::PlayMidiFile(song.data(), song.size(), 0);
    for (int played = 0; played < kTuneBlocks; ++played) {
        platform::TheAudioMixer().Render(block.data(), kDeviceFrames);
    }
    platform::StopMidiFile();
    for (int dying = 0; dying < kDyingBlocks; ++dying) {
        platform::TheAudioMixer().Render(block.data(), kDeviceFrames);
    }
}

void BM_IdleMix(benchmark::State& state) {
    const auto synth = state.range(0);
    std::vector<std::int16_t> block(kDeviceFrames * platform::kMixChannels);
    if (synth > 0) {
        platform::StartMidiSynthLoading(layer::kGeneralMidiSoundFont);
        if (!platform::WaitForMidiSynth()) {
            state.SkipWithError("the synthesiser does not load");
            platform::EndMidiSynth();
            return;
        }
        if (synth == 2) {
            PlayAndStopATune(block);
        }
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        platform::TheAudioMixer().Render(block.data(), kDeviceFrames);
        benchmark::DoNotOptimize(block.data());
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(state.iterations());
    if (synth == 0) {
        no_synth_seconds = seconds;
    } else if (no_synth_seconds > 0) {
        state.counters["over_no_synth"] = seconds / no_synth_seconds;
    }
    platform::EndMidiSynth();
}
BENCHMARK(BM_IdleMix)->ArgName("synth")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
