/*
 * Makes the demo's sound files in memory and lists them in the system database. Tune and Rain
 * build mono 16-bit PCM samples, and LoopTune builds a one-track MIDI file. DemoSoundFiles encodes
 * these with the Ogg, WAV and SMF writers and places them under Data/Sound/, except the chime,
 * which goes straight into Data/. AddDemoSoundLists then fills database types 1 to 3 with records
 * that name the same files by their list path. The order of entries in each list must match the
 * entry numbers declared in demo_sounds.h, for example the rain being entry 0 of type 2.
 */
#include "tools/lib/demo/demo_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>

#include "tools/lib/media_writers/ogg_writer.h"
#include "tools/lib/media_writers/smf_writer.h"
#include "tools/lib/media_writers/sound_tones.h"
#include "tools/lib/media_writers/wav_writer.h"

namespace tools {
namespace {

// Every generated PCM sound uses this rate, so 0.25 seconds is about 5512 frames and 0.02 seconds
// is 441.
constexpr int kRate = 22050;
constexpr double kFullScale = 32767.0;
// Content codes for a record's number fields count up from kNumberContent, and kTextContent marks
// its one text field; AddDemoSoundLists declares them in the same order that Entry stores the
// values.
constexpr std::int32_t kNumberContent = 1000;
constexpr std::int32_t kTextContent = 2000;

constexpr char kTuneFile[] = "Tune.ogg";
constexpr char kLoopTuneFile[] = "Loop.mid";
constexpr char kRainFile[] = "Rain.wav";
constexpr char kDecideFile[] = "Decide.wav";
constexpr char kCursorFile[] = "Cursor.wav";
constexpr char kStepFile[] = "Step.wav";

// A sound file on disk, and as the sound lists name it.
DemoFile SoundFile(const char* name, std::vector<std::uint8_t> bytes) {
    // On disk the path uses forward slashes under Data/Sound/, while the lists name the same file
    // with a backslash under Sound (see ListedName); the two must stay in step.
    return {"Data/Sound/" + std::string(name), std::move(bytes)};
}
std::string ListedName(const char* name) {
    return "Sound\\" + std::string(name);
}

// Only the samples are copied, so the part is assumed to have the same channel count and rate as
// the sound.
void Append(PcmSound& sound, const PcmSound& part) {
    sound.samples.insert(sound.samples.end(), part.samples.begin(), part.samples.end());
}

// Eight notes of a major scale, a quarter second each, softened at both ends of each note.
PcmSound Tune() {
    constexpr int kSteps[] = {0, 2, 4, 5, 7, 5, 4, 2};
    PcmSound tune{1, kRate, {}};
    for (int step : kSteps) {
        // Each step counts semitones above 440 Hz: step 7 gives 440 * 2^(7/12), about 659 Hz, and
        // step 0 gives 440 Hz.
        PcmSound note = SineTone(1, kRate, 440.0 * std::pow(2.0, step / 12.0), 0.25, 0.3);
        const std::size_t frames = note.samples.size();
        for (std::size_t i = 0; i < frames; ++i) {
            // This is a linear fade over the first and last 441 frames of each note. For example,
            // frame 100 is scaled by 100/441, about 0.23, and frames 441 or more from both ends
            // keep full level, which avoids clicks where notes join.
            const double edge = std::min(i, frames - 1 - i) / (0.02 * kRate);
            note.samples[i] = static_cast<std::int16_t>(note.samples[i] * std::min(edge, 1.0));
        }
        Append(tune, note);
    }
    return tune;
}

// Two seconds of soft noise whose level swells, from a fixed seed.
PcmSound Rain() {
    PcmSound rain{1, kRate, {}};
    std::uint32_t state = 12345;
    const int frames = 2 * kRate;
    for (int i = 0; i < frames; ++i) {
        // A fixed linear congruential step from a fixed seed, so the rain's bytes are the same on
        // every run.
        state = state * 1664525u + 1013904223u;
        // The top 16 bits, from 0 to 65535, map onto about -1.0 to just under 1.0.
        const double noise = static_cast<int>(state >> 16) / 32768.0 - 1.0;
        // The level swings between 0.04 and 0.12 over the two seconds. It starts at 0.08 and peaks
        // at 0.12 half a second in.
        const double swell = 0.08 + 0.04 * std::sin(2 * std::numbers::pi * i / frames);
        rain.samples.push_back(static_cast<std::int16_t>(noise * swell * kFullScale));
    }
    return rain;
}

// Six notes a quarter note apart (96 ticks each) on channel 0. Each note is released 8 ticks
// early: the first plays from tick 0 to 88, the second from 96 to 184.
std::vector<std::uint8_t> LoopTune() {
    constexpr int kDivision = 96;
    constexpr int kKeys[] = {60, 64, 67, 72, 67, 64};
    MidiTrack track = {ProgramChange(0, 0, 0)};
    for (std::size_t n = 0; n < std::size(kKeys); ++n) {
        const auto tick = static_cast<std::uint32_t>(n * kDivision);
        track.push_back(NoteOn(tick, 0, kKeys[n], 90));
        track.push_back(NoteOff(tick + kDivision - 8, 0, kKeys[n]));
    }
    // Format 0 with the single track.
    return WriteSmf(0, kDivision, {track});
}

// A list record holds three numbers (volume, tempo or frequency, and the fourth field) followed by
// one text, the file's list path.
game::DataBaseRecord Entry(const char* file, int volume, int tempo, int fourth) {
    return {{volume, tempo, fourth}, {ListedName(file)}};
}

}  // namespace

std::vector<DemoFile> DemoSoundFiles() {
    // The rain is coded as IMA ADPCM in 512-byte blocks and the cursor effect as mu-law. The other
    // WAV files use the writer's default options.
    WavOptions rain;
    rain.coding = WavCoding::kImaAdpcm;
    rain.block_align = 512;
    WavOptions cursor;
    cursor.coding = WavCoding::kMuLaw;
    return {
        SoundFile(kTuneFile, WriteOggVorbis(Tune())),
        SoundFile(kLoopTuneFile, LoopTune()),
        SoundFile(kRainFile, WriteWav(Rain(), rain)),
        SoundFile(kDecideFile, WriteWav(SineTone(1, kRate, 880, 0.12, 0.4))),
        SoundFile(kCursorFile, WriteWav(SineTone(1, kRate, 660, 0.05, 0.3), cursor)),
        SoundFile(kStepFile, WriteWav(SineTone(1, kRate, 220, 0.06, 0.3))),
        {"Data/" + std::string(kDemoChimeFile), WriteWav(SineTone(1, kRate, 1320, 0.4, 0.3))},
    };
}

// Precondition: db.types and db.typeDescs must already have at least four entries, since
// lists[0..2] are written to types 1 to 3.
void AddDemoSoundLists(game::DataBase& db) {
    const std::vector<std::vector<game::DataBaseRecord>> lists = {
        {Entry(kTuneFile, 80, 0, kDemoTuneLoopMs), Entry(kLoopTuneFile, 0, 0, 0)},
        {Entry(kRainFile, 60, 0, 0)},
        {Entry(kDecideFile, 0, 0, 0), Entry(kCursorFile, 70, 0, 0), Entry(kStepFile, 60, 0, 0)},
    };
    for (std::size_t kind = 0; kind < lists.size(); ++kind) {
        // The lists start at database type 1, so list index 0 (music) goes into type 1.
        game::DataBaseType& type = db.types[kind + 1];
        // One text content followed by three number contents, matching the layout of each record
        // built by Entry.
        type.contentCodes = {kTextContent, kNumberContent, kNumberContent + 1, kNumberContent + 2};
        type.records.assign(lists[kind].begin(), lists[kind].end());
        game::DataBaseTypeDesc& desc = db.typeDescs[kind + 1];
        // Data names, content names and defaults are sized to the records and the four contents
        // but left empty or zero.
        desc.dataNames.assign(lists[kind].size(), std::string());
        desc.contentNames.assign(4, std::string());
        desc.contentDefaults.assign(4, 0);
    }
}

}  // namespace tools
