#include "platform/audio/midi_synth.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/synth_library.h"

namespace platform {
namespace {

struct SynthState {
    bool load_failed = false;
    bool ready = false;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    double tempo_factor = 1.0;
};

SynthState state;

// Frames rendered at once: the synthesiser's own block, in which its player moves on once.
constexpr int kSynthBlock = 64;
// Starts of the file a block may take: one to loop, one more when blocks fall out of step.
constexpr int kLoadsPerBlock = 2;
constexpr int kErrorLinesPerFile = 3;

// Before each block the player is let start its file over once more, and no more: it loops a
// file it reads, and one it cannot read (or one that ends where it begins) is loaded twice at
// most, then the player stops. No render runs without a bound, whatever the file holds.
void RenderSynth(void* context, float* left, float* right, int frames) {
    for (int done = 0; done < frames; done += kSynthBlock) {
        if (state.player != nullptr) {
            Fluid().fluid_player_set_loop(state.player, kLoadsPerBlock);
        }
        Fluid().fluid_synth_write_float(static_cast<fluid_synth_t*>(context),
                                        std::min(kSynthBlock, frames - done), left + done, 0, 1,
                                        right + done, 0, 1);
    }
}

// The synthesiser's errors, each file's first few only: one that fails over and over cannot
// flood standard error.
std::atomic<int> error_lines_left{0};

void WriteLimitedError(int, const char* message, void*) {
    if (error_lines_left <= 0) {
        return;
    }
    --error_lines_left;
    std::string line = message;
    for (char& c : line) {
        if (c >= 0 && c < 0x20) {
            c = '?';
        }
    }
    std::fprintf(stderr, "MIDI synthesiser: %s\n", line.c_str());
}

void QuietLogs() {
    for (const int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
        Fluid().fluid_set_log_function(level, nullptr, nullptr);
    }
    for (const int level : {FLUID_PANIC, FLUID_ERR}) {
        Fluid().fluid_set_log_function(level, WriteLimitedError, nullptr);
    }
    error_lines_left = kErrorLinesPerFile;
}

void FreeSynth() {
    if (state.synth != nullptr) {
        Fluid().delete_fluid_synth(state.synth);
    }
    if (state.settings != nullptr) {
        Fluid().delete_fluid_settings(state.settings);
    }
    state.synth = nullptr;
    state.settings = nullptr;
}

bool MakeSynth(const char* soundfont_path) {
    if (!LoadSynthLibrary()) {
        return false;
    }
    QuietLogs();
    state.settings = Fluid().new_fluid_settings();
    if (state.settings == nullptr) {
        return false;
    }
    Fluid().fluid_settings_setnum(state.settings, "synth.sample-rate", kMixRate);
    Fluid().fluid_settings_setstr(state.settings, "player.timing-source", "sample");
    state.synth = Fluid().new_fluid_synth(state.settings);
    if (state.synth == nullptr ||
        Fluid().fluid_synth_sfload(state.synth, soundfont_path, 1) == FLUID_FAILED) {
        FreeSynth();
        return false;
    }
    return true;
}

void DeletePlayer() {
    if (state.player != nullptr) {
        Fluid().fluid_player_stop(state.player);
        Fluid().delete_fluid_player(state.player);
        state.player = nullptr;
        Fluid().fluid_synth_all_notes_off(state.synth, -1);
    }
}

}  // namespace

bool CanOpenSoundFont(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}

bool LoadMidiSynth(const char* soundfont_path) {
    if (state.ready || state.load_failed) {
        return state.ready;
    }
    if (!MakeSynth(soundfont_path)) {
        state.load_failed = true;
        return false;
    }
    state.ready = true;
    TheAudioMixer().SetExtraVoice(RenderSynth, state.synth);
    return true;
}

bool IsMidiSynthLoaded() {
    return state.ready;
}

void EndMidiSynth() {
    if (state.ready) {
        {
            const std::lock_guard lock(TheAudioMixer().Mutex());
            DeletePlayer();
            TheAudioMixer().SetExtraVoice(nullptr, nullptr);
        }
        FreeSynth();
    }
    state = SynthState{};
}

bool PlayMidiFile(const void* data, std::size_t size, int start_tick) {
    if (!state.ready) {
        return false;
    }
    const std::lock_guard lock(TheAudioMixer().Mutex());
    DeletePlayer();
    state.player = Fluid().new_fluid_player(state.synth);
    if (state.player == nullptr) {
        return false;
    }
    if (Fluid().fluid_player_add_mem(state.player, data, size) != FLUID_OK) {
        DeletePlayer();
        return false;
    }
    Fluid().fluid_player_set_loop(state.player, kLoadsPerBlock);
    error_lines_left = kErrorLinesPerFile;
    Fluid().fluid_player_set_tempo(state.player, FLUID_PLAYER_TEMPO_INTERNAL, state.tempo_factor);
    // A seek while playing is refused until the file is loaded by the first render, so the
    // start position is set before the play.
    if (start_tick > 0) {
        Fluid().fluid_player_seek(state.player, start_tick);
    }
    Fluid().fluid_player_play(state.player);
    return true;
}

void PauseMidiFile() {
    const std::lock_guard lock(TheAudioMixer().Mutex());
    if (state.player != nullptr) {
        Fluid().fluid_player_stop(state.player);
        Fluid().fluid_synth_all_notes_off(state.synth, -1);
    }
}

bool ResumeMidiFile(int tick) {
    const std::lock_guard lock(TheAudioMixer().Mutex());
    if (state.player == nullptr) {
        return false;
    }
    Fluid().fluid_player_play(state.player);
    Fluid().fluid_player_seek(state.player, tick);
    return true;
}

void StopMidiFile() {
    if (!state.ready) {
        return;
    }
    const std::lock_guard lock(TheAudioMixer().Mutex());
    DeletePlayer();
}

int GetMidiFileTick() {
    const std::lock_guard lock(TheAudioMixer().Mutex());
    return state.player == nullptr ? -1 : Fluid().fluid_player_get_current_tick(state.player);
}

void SetMidiTempoFactor(double factor) {
    const std::lock_guard lock(TheAudioMixer().Mutex());
    state.tempo_factor = factor;
    if (state.player != nullptr) {
        Fluid().fluid_player_set_tempo(state.player, FLUID_PLAYER_TEMPO_INTERNAL, factor);
    }
}

void SetMidiGain(float gain) {
    TheAudioMixer().SetExtraVoiceGain(gain);
}

}  // namespace platform
