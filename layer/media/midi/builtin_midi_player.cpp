/*
 * Implements the GGS-named C entry points on top of the platform MIDI synthesiser;
 * FindBuiltInMidiEntry looks them up by name. One PlayerState holds the chosen device, the MIDI
 * files read into numbered lists, and the play and pause state, and GGSFree resets it. The
 * synthesiser's load starts lazily: once a list has been read and kFramesBeforeLoad frames have
 * been shown, or when GGSPlay needs it, and never when the soundfont fails to open.
 */
#include "layer/media/midi/builtin_midi_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "layer/core/log/layer_log.h"
#include "layer/media/midi/kept_midi_file.h"
#include "layer/media/midi/midi_texts.h"
#include "layer/media/midi/smf_tempo_map.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/midi_synth.h"

namespace layer {
namespace {

// This device value selects the squared linear gain curve in GainOf; any other device uses the
// decibel curve.
constexpr std::int32_t kGainDevice = -1;
constexpr int kLowestGainVolume = -127;
constexpr double kSlowestTempo = 0.01;
constexpr double kFastestTempo = 100.0;

// Frames the game shows before a list read starts the synthesiser's load: its first is over.
constexpr int kFramesBeforeLoad = 2;

struct PlayerState {
    std::int32_t device = kGainDevice;
    std::map<std::int32_t, std::vector<std::uint8_t>> lists;
    bool playing = false;
    bool paused = false;
    // The tick saved by GGSPause, where playback resumes.
    int paused_tick = 0;
    // Counts up to kFramesBeforeLoad and then stops.
    int frames_shown = 0;
    bool list_read = false;
    // The soundfont did not open: it is named and not looked for again until the player is freed.
    bool sound_font_missing = false;
};

PlayerState player;

bool SoundFontOpens() {
    if (player.sound_font_missing) {
        return false;
    }
    if (platform::CanOpenSoundFont(midi_sound_font)) {
        return true;
    }
    player.sound_font_missing = true;
    WriteLogFormat(kSoundFontMissingText, midi_sound_font);
    return false;
}

// Starts the synthesiser's load on its worker, once: not without the soundfont, where the
// library would load for a synthesiser that cannot sound.
bool StartSynthLoading() {
    // Any stage past kNotLoaded counts as started, so repeated calls start the load only once.
    if (platform::GetMidiSynthStage() != platform::MidiSynthStage::kNotLoaded) {
        return true;
    }
    if (!SoundFontOpens()) {
        return false;
    }
    platform::StartMidiSynthLoading(midi_sound_font);
    return true;
}

void StartLoadOfListRead() {
    // Called from both the frame side and the list side, so whichever condition is met second
    // starts the load.
    if (player.list_read && player.frames_shown >= kFramesBeforeLoad) {
        StartSynthLoading();
    }
}

float GainOf(std::int32_t volume) {
    if (player.device == kGainDevice) {
        // Volume is clamped to -127..0, mapped to 0..1 and squared: -127 gives 0, -64 gives about
        // 0.246, and 0 gives 1.
        const double level = (std::clamp(volume, kLowestGainVolume, 0) - kLowestGainVolume) /
                             static_cast<double>(-kLowestGainVolume);
        return static_cast<float>(level * level);
    }
    if (volume <= platform::kSilentVolume) {
        return 0.0f;
    }
    // The volume is read as hundredths of a decibel: -2000 gives 10^-1 = 0.1, and positive volumes
    // clamp to 1.
    return static_cast<float>(std::pow(10.0, std::min(volume, 0) / 2000.0));
}

struct NamedEntry {
    const char* name;
    void* entry;
};

// Each entry name maps to its function, cast to void* for the name lookup.
const NamedEntry kEntries[] = {
    {"GGSSetDevice", reinterpret_cast<void*>(GGSSetDevice)},
    {"GGSReadList", reinterpret_cast<void*>(GGSReadList)},
    {"GGSDeleteList", reinterpret_cast<void*>(GGSDeleteList)},
    {"GGSPlay", reinterpret_cast<void*>(GGSPlay)},
    {"GGSStop", reinterpret_cast<void*>(GGSStop)},
    {"GGSPause", reinterpret_cast<void*>(GGSPause)},
    {"GGSMasterVolume", reinterpret_cast<void*>(GGSMasterVolume)},
    {"GGSTempoDepth", reinterpret_cast<void*>(GGSTempoDepth)},
    {"GGSFree", reinterpret_cast<void*>(GGSFree)},
};

}  // namespace

// The soundfont that SoundFontOpens and StartSynthLoading use.
const char* midi_sound_font = kGeneralMidiSoundFont;

void NoteFrameShownToMidiPlayer() {
    // Counting stops at kFramesBeforeLoad, so later frames cost only this comparison.
    if (player.frames_shown < kFramesBeforeLoad) {
        ++player.frames_shown;
        StartLoadOfListRead();
    }
}

void* FindBuiltInMidiEntry(const char* name) {
    for (const NamedEntry& entry : kEntries) {
        // Names must match exactly, case included; an unknown name gives null.
        if (std::strcmp(entry.name, name) == 0) {
            return entry.entry;
        }
    }
    return nullptr;
}

}  // namespace layer

using layer::player;

extern "C" {

std::int32_t GGSSetDevice(std::int32_t device, std::int32_t) {
    // Without the soundfont the call fails and the earlier device stays.
    if (!layer::SoundFontOpens()) {
        return -1;
    }
    player.device = device;
    return 0;
}

std::int32_t GGSReadList(const void* image, std::int32_t size, std::int32_t, std::int32_t list) {
    if (image == nullptr || size <= 0) {
        return -1;
    }
    // The synthesiser is handed nothing but a well-formed file.
    std::vector<std::uint8_t> whole = layer::TakeWholeMidiFile(
        static_cast<const std::uint8_t*>(image), static_cast<std::size_t>(size));
    // A failed read also drops any earlier file under that list number, so a later GGSPlay of it
    // fails.
    if (whole.empty()) {
        player.lists.erase(list);
        return -1;
    }
    // A successful read replaces whatever the list held.
    player.lists[list] = std::move(whole);
    player.list_read = true;
    layer::StartLoadOfListRead();
    return 0;
}

std::int32_t GGSDeleteList(std::int32_t list) {
    player.lists.erase(list);
    return 0;
}

std::int32_t GGSPlay(std::int32_t, std::int32_t list, std::int32_t start_milliseconds) {
    const auto found = player.lists.find(list);
    if (found == player.lists.end()) {
        return -1;
    }
    const std::vector<std::uint8_t>& file = found->second;
    layer::SmfTempoMap map;
    int tick = 0;
    // The start position becomes a tick through the file's tempo map. If the map does not parse,
    // playback starts at tick 0.
    if (start_milliseconds > 0 && layer::ParseSmfTempoMap(file.data(), file.size(), &map)) {
        tick = layer::SmfTickAtMilliseconds(map, start_milliseconds);
    }
    player.paused = false;
    // StartSynthLoading comes first and short-circuits: without the soundfont nothing plays, and
    // the failure is logged with the list number.
    player.playing =
        layer::StartSynthLoading() && platform::PlayMidiFile(file.data(), file.size(), tick);
    if (!player.playing) {
        layer::WriteLogFormat(layer::kMidiPlayFailedText, list);
        return -1;
    }
    return 0;
}

std::int32_t GGSStop() {
    platform::StopMidiFile();
    player.playing = false;
    player.paused = false;
    return 0;
}

std::int32_t GGSPause() {
    if (!player.playing) {
        return 0;
    }
    if (player.paused) {
        platform::ResumeMidiFile(player.paused_tick);
    } else {
        // A negative tick is stored as 0, so resuming starts from the beginning.
        player.paused_tick = std::max(platform::GetMidiFileTick(), 0);
        platform::PauseMidiFile();
    }
    // Calls alternate: the first pauses and saves the tick, the next resumes from it.
    player.paused = !player.paused;
    return 0;
}

std::int32_t GGSMasterVolume(std::int32_t volume) {
    platform::SetMidiGain(layer::GainOf(volume));
    return 0;
}

std::int32_t GGSTempoDepth(std::int32_t depth) {
    // Positive depth speeds up by 2% per step and negative slows by 0.5% per step: 50 gives 2.0
    // and -100 gives 0.5. The factor is then clamped to 0.01..100, so -200 gives 0.01.
    const double factor = depth >= 0 ? 1.0 + depth / 50.0 : 1.0 + depth / 200.0;
    platform::SetMidiTempoFactor(std::clamp(factor, layer::kSlowestTempo, layer::kFastestTempo));
    return 0;
}

std::int32_t GGSFree() {
    platform::EndMidiSynth();
    // The reset also clears sound_font_missing, so the soundfont is looked for again, and drops
    // every list. The gain goes back to 1.
    player = layer::PlayerState{};
    platform::SetMidiGain(1.0f);
    return 0;
}

}  // extern "C"
