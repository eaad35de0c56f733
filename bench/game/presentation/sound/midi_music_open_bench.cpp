// Goal: opening MIDI music as the game does (the game reads the file as far as its MIDI data
// goes, has the layer check that it can be made whole, and reads it into a list of the built-in
// player) costs within 1.5 times what it cost at 6468a00, when the data end was a walk through the
// chunks, the check one walk through the events and the list a copy, for 64 KiB and 3 MB. One
// open counted by callgrind: 0.86 M instructions for 64 KiB and 32.5 M for 3 MB at 6468a00;
// 30.6 M and 1,398 M at cc1bc62 (three walks, each event in a vector of its own); 0.95 M and
// 41.7 M since one walk makes the file whole as it finds the data's end and the check and the list
// take the file it made.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/game/core/data_files/temporary_sound_file.h"
#include "game/core/data_files/data_file_loading.h"
#include "game/presentation/sound/sound_layer_calls.h"
#include "layer/media/midi/builtin_midi_player.h"
#include "tools/lib/media_writers/smf_writer.h"

namespace {

constexpr int kTracks = 8;
constexpr int kList = 1;
// A note and its release, each 4 bytes: a one-byte delta time, a status and two data bytes.
constexpr std::size_t kNoteBytes = 8;
constexpr std::uint32_t kNoteTicks = 16;

// A format-1 file of eight tracks of notes, about `bytes` long, as a sequencer writes one.
std::vector<std::uint8_t> Song(std::size_t bytes) {
    std::mt19937 random(1);
    std::vector<tools::MidiTrack> tracks;
    for (int channel = 0; channel < kTracks; ++channel) {
        tools::MidiTrack track{tools::ProgramChange(0, channel, channel * 9 % 128)};
        std::uint32_t tick = 0;
        for (std::size_t note = 0; note < bytes / kTracks / kNoteBytes; ++note) {
            const int key = 40 + static_cast<int>(random() % 51);
            tick += kNoteTicks;
            track.push_back(tools::NoteOn(tick, channel, key, 90));
            tick += kNoteTicks;
            track.push_back(tools::NoteOff(tick, channel, key));
        }
        tracks.push_back(track);
    }
    return tools::WriteSmf(1, 480, tracks);
}

// One open: the game's read of the music, the layer's check, the built-in player's list read
// (which the game's binding reaches when no MIDI library is installed). Not inlined, so that an
// instruction count can be taken of it alone.
[[gnu::noinline]] bool OpenMidiMusic(const std::string& path) {
    const auto image = game::ReadSoundDataFile(path);
    if (!image)
        return false;
    game::NameUndecodableMidi(path, *image);
    return GGSReadList(image->data(), static_cast<int>(image->size()), 1, kList) == 0;
}

// range(0): the file's size in bytes.
void OpenMidiMusicOfSize(benchmark::State& state) {
    const bench::TemporarySoundFile file(Song(static_cast<std::size_t>(state.range(0))));
    const std::string path = file.GamePath();
    for (auto _ : state) {
        if (!OpenMidiMusic(path)) {
            state.SkipWithError("the music did not open");
            break;
        }
        GGSDeleteList(kList);
    }
}
BENCHMARK(OpenMidiMusicOfSize)->Arg(64 << 10)->Arg(3000000)->Unit(benchmark::kMillisecond);

}  // namespace
