#include "platform/audio/midi_synth.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/synth_library.h"

namespace platform {
namespace {

// A file asked to play while the synthesiser loads; it starts when the load ends, unless paused.
struct WaitingFile {
    std::vector<std::uint8_t> bytes;
    int tick = 0;
    bool paused = false;
};

// Under the mixer's mutex. The stage is also read without it; the worker makes the settings and
// the synthesiser on its own and hands them over under the mutex.
struct SynthState {
    std::atomic<MidiSynthStage> stage{MidiSynthStage::kNotLoaded};
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    std::optional<WaitingFile> waiting;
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

struct MadeSynth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
};

void FreeSynth(MadeSynth made) {
    if (made.synth != nullptr) {
        Fluid().delete_fluid_synth(made.synth);
    }
    if (made.settings != nullptr) {
        Fluid().delete_fluid_settings(made.settings);
    }
}

// The worker's steps: the library, the synthesiser, the soundfont. A stop asked for between two
// steps ends the load there; the soundfont's own load runs to its end.
std::optional<MadeSynth> MakeSynth(const std::string& soundfont_path, const std::stop_token& stop) {
    if (!CanOpenSoundFont(soundfont_path.c_str()) || stop.stop_requested() || !LoadSynthLibrary() ||
        stop.stop_requested()) {
        return std::nullopt;
    }
    QuietLogs();
    MadeSynth made;
    made.settings = Fluid().new_fluid_settings();
    if (made.settings == nullptr) {
        return std::nullopt;
    }
    Fluid().fluid_settings_setnum(made.settings, "synth.sample-rate", kMixRate);
    Fluid().fluid_settings_setstr(made.settings, "player.timing-source", "sample");
    made.synth = Fluid().new_fluid_synth(made.settings);
    if (made.synth == nullptr || stop.stop_requested() ||
        Fluid().fluid_synth_sfload(made.synth, soundfont_path.c_str(), 1) == FLUID_FAILED ||
        stop.stop_requested()) {
        FreeSynth(made);
        return std::nullopt;
    }
    return made;
}

void DeletePlayer() {
    if (state.player != nullptr) {
        Fluid().fluid_player_stop(state.player);
        Fluid().delete_fluid_player(state.player);
        state.player = nullptr;
        Fluid().fluid_synth_all_notes_off(state.synth, -1);
    }
}

// Under the mutex, with the synthesiser loaded.
bool StartPlayer(const void* data, std::size_t size, int start_tick) {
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

// Under the mutex, with the synthesiser loaded.
void StartWaitingFile() {
    const WaitingFile file = std::move(*state.waiting);
    state.waiting.reset();
    StartPlayer(file.bytes.data(), file.bytes.size(), file.tick);
}

// The worker. What it made becomes the synthesiser, and a file waiting for it starts; a load
// that was stopped leaves the state to EndMidiSynth.
void LoadSynth(const std::stop_token& stop, const std::string& soundfont_path) {
    const std::optional<MadeSynth> made = MakeSynth(soundfont_path, stop);
    if (stop.stop_requested()) {
        if (made) {
            FreeSynth(*made);
        }
        return;
    }
    const std::lock_guard lock(TheAudioMixer().Mutex());
    if (!made) {
        state.waiting.reset();
        state.stage = MidiSynthStage::kFailed;
        return;
    }
    state.settings = made->settings;
    state.synth = made->synth;
    state.stage = MidiSynthStage::kLoaded;
    TheAudioMixer().SetExtraVoice(RenderSynth, state.synth);
    if (state.waiting && !state.waiting->paused) {
        StartWaitingFile();
    }
}

// Made at the first load, after `state`: a program that ends without EndMidiSynth stops and joins
// the worker before `state`, which the worker writes, is destroyed.
std::jthread& LoadWorker() {
    static std::jthread worker;
    return worker;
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

void StartMidiSynthLoading(const char* soundfont_path) {
    {
        const std::lock_guard lock(TheAudioMixer().Mutex());
        if (state.stage != MidiSynthStage::kNotLoaded) {
            return;
        }
        state.stage = MidiSynthStage::kLoading;
    }
    LoadWorker() = std::jthread(LoadSynth, std::string(soundfont_path));
}

MidiSynthStage GetMidiSynthStage() {
    return state.stage;
}

bool WaitForMidiSynth() {
    std::jthread& worker = LoadWorker();
    if (worker.joinable()) {
        worker.join();
    }
    return state.stage == MidiSynthStage::kLoaded;
}

void EndMidiSynth() {
    std::jthread& worker = LoadWorker();
    if (worker.joinable()) {
        worker.request_stop();
        worker.join();
    }
    {
        const std::lock_guard lock(TheAudioMixer().Mutex());
        if (state.stage == MidiSynthStage::kLoaded) {
            DeletePlayer();
            TheAudioMixer().SetExtraVoice(nullptr, nullptr);
        }
        FreeSynth({state.settings, state.synth});
        state.settings = nullptr;
        state.synth = nullptr;
        state.waiting.reset();
        state.tempo_factor = 1.0;
        state.stage = MidiSynthStage::kNotLoaded;
    }
}

bool PlayMidiFile(const void* data, std::size_t size, int start_tick) {
    const std::lock_guard lock(TheAudioMixer().Mutex());
    if (state.stage == MidiSynthStage::kLoading) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        state.waiting = WaitingFile{{bytes, bytes + size}, start_tick, false};
        return true;
    }
    return state.stage == MidiSynthStage::kLoaded && StartPlayer(data, size, start_tick);
}

void PauseMidiFile() {
    const std::lock_guard lock(TheAudioMixer().Mutex());
    if (state.waiting) {
        state.waiting->paused = true;
    } else if (state.player != nullptr) {
        Fluid().fluid_player_stop(state.player);
        Fluid().fluid_synth_all_notes_off(state.synth, -1);
    }
}

bool ResumeMidiFile(int tick) {
    const std::lock_guard lock(TheAudioMixer().Mutex());
    if (state.waiting) {
        state.waiting->paused = false;
        state.waiting->tick = tick;
        if (state.stage == MidiSynthStage::kLoaded) {
            StartWaitingFile();
        }
        return true;
    }
    if (state.player == nullptr) {
        return false;
    }
    Fluid().fluid_player_play(state.player);
    Fluid().fluid_player_seek(state.player, tick);
    return true;
}

void StopMidiFile() {
    const std::lock_guard lock(TheAudioMixer().Mutex());
    state.waiting.reset();
    if (state.stage == MidiSynthStage::kLoaded) {
        DeletePlayer();
    }
}

int GetMidiFileTick() {
    const std::lock_guard lock(TheAudioMixer().Mutex());
    if (state.waiting) {
        return state.waiting->tick;
    }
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
