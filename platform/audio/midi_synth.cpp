#include "platform/audio/midi_synth.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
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

// One load of the synthesiser, shared by its worker and, while it is the load under way, the
// state. An end abandons it and never waits for it: the worker stops at its next step, or, in
// the library's own steps, runs them to their end, and frees what it made itself.
struct SynthLoad {
    std::string soundfont_path;
    std::atomic<bool> abandoned{false};
    // Held over the making of the settings, which asks the audio subsystem for its devices: an
    // end waits for that step alone, so that the audio output's end may quit the subsystem.
    std::mutex settings_step;
};

// Under the mixer's mutex. The stage is also read without it; the worker makes the settings and
// the synthesiser on its own and hands them over under the mutex.
struct SynthState {
    std::atomic<MidiSynthStage> stage{MidiSynthStage::kNotLoaded};
    std::shared_ptr<SynthLoad> load;
    std::condition_variable_any load_ended;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    std::optional<WaitingFile> waiting;
    double tempo_factor = 1.0;
    std::uint64_t frames_rendered = 0;
    // Held by a worker for its whole load: one that was abandoned ends its step and frees what
    // it made before the next begins, so that no two loads run in the library at once.
    std::mutex load_turn;
};

// Never destroyed: a worker the program did not end may hand its synthesiser over while the
// program ends.
SynthState& state = *new SynthState;

std::atomic<int> workers_running{0};

// Frames rendered at once: the synthesiser's own block, in which its player moves on once.
constexpr int kSynthBlock = 64;
// Starts of the file a block may take: one to loop, one more when blocks fall out of step.
constexpr int kLoadsPerBlock = 2;
constexpr int kErrorLinesPerFile = 3;

// Below half of the output's least step, whatever the gain (at most 1).
constexpr float kQuietLevel = 1.0f / 65536.0f;
constexpr int kSustainPedal = 64;
constexpr int kSostenutoPedal = 66;

bool PlayerPlays() {
    return state.player != nullptr &&
           Fluid().fluid_player_get_status(state.player) == FLUID_PLAYER_PLAYING;
}

bool IsQuiet(const float* left, const float* right, int frames) {
    for (int i = 0; i < frames; ++i) {
        if (std::fabs(left[i]) >= kQuietLevel || std::fabs(right[i]) >= kQuietLevel) {
            return false;
        }
    }
    return true;
}

// Before each block the player is let start its file over once more, and no more: it loops a
// file it reads, and one it cannot read (or one that ends where it begins) is loaded twice at
// most, then the player stops. No render runs without a bound, whatever the file holds. Once no
// file plays, no note sounds and the reverb has died away below the output's least step, the
// synthesiser goes quiet: the mixer calls it no more until a file plays.
bool RenderSynth(void* context, float* left, float* right, int frames) {
    auto* synth = static_cast<fluid_synth_t*>(context);
    for (int done = 0; done < frames; done += kSynthBlock) {
        if (state.player != nullptr) {
            Fluid().fluid_player_set_loop(state.player, kLoadsPerBlock);
        }
        Fluid().fluid_synth_write_float(synth, std::min(kSynthBlock, frames - done), left + done, 0,
                                        1, right + done, 0, 1);
    }
    state.frames_rendered += static_cast<std::uint64_t>(frames);
    return PlayerPlays() || Fluid().fluid_synth_get_active_voice_count(synth) > 0 ||
           !IsQuiet(left, right, frames);
}

// The voice sounds again when a file plays.
void Sound() {
    TheAudioMixer().SetExtraVoice(RenderSynth, state.synth);
}

// Every note goes into its release, those the sustain or sostenuto pedal holds too, which would
// otherwise ring on for good.
void ReleaseEveryNote() {
    const int channels = Fluid().fluid_synth_count_midi_channels(state.synth);
    for (int channel = 0; channel < channels; ++channel) {
        Fluid().fluid_synth_cc(state.synth, channel, kSustainPedal, 0);
        Fluid().fluid_synth_cc(state.synth, channel, kSostenutoPedal, 0);
    }
    Fluid().fluid_synth_all_notes_off(state.synth, -1);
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

// The worker's steps: the library, the settings, the synthesiser, the soundfont. An end between
// two steps ends the load there; the library's load, the synthesiser's making and the
// soundfont's load run to their own ends.
std::optional<MadeSynth> MakeSynth(SynthLoad& load) {
    const char* soundfont_path = load.soundfont_path.c_str();
    if (!CanOpenSoundFont(soundfont_path) || load.abandoned || !LoadSynthLibrary() ||
        load.abandoned) {
        return std::nullopt;
    }
    QuietLogs();
    MadeSynth made;
    {
        const std::lock_guard step(load.settings_step);
        if (load.abandoned) {
            return std::nullopt;
        }
        made.settings = Fluid().new_fluid_settings();
    }
    if (made.settings == nullptr) {
        return std::nullopt;
    }
    Fluid().fluid_settings_setnum(made.settings, "synth.sample-rate", kMixRate);
    Fluid().fluid_settings_setstr(made.settings, "player.timing-source", "sample");
    made.synth = Fluid().new_fluid_synth(made.settings);
    if (made.synth == nullptr || load.abandoned ||
        Fluid().fluid_synth_sfload(made.synth, soundfont_path, 1) == FLUID_FAILED ||
        load.abandoned) {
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
        ReleaseEveryNote();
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
    Sound();
    return true;
}

// Under the mutex, with the synthesiser loaded.
void StartWaitingFile() {
    const WaitingFile file = std::move(*state.waiting);
    state.waiting.reset();
    StartPlayer(file.bytes.data(), file.bytes.size(), file.tick);
}

// Under the mutex, for the load under way: what it made becomes the synthesiser, and a file
// waiting for it starts.
void TakeLoad(const std::optional<MadeSynth>& made) {
    state.load.reset();
    if (!made) {
        state.waiting.reset();
        state.stage = MidiSynthStage::kFailed;
    } else {
        state.settings = made->settings;
        state.synth = made->synth;
        state.stage = MidiSynthStage::kLoaded;
        if (state.waiting && !state.waiting->paused) {
            StartWaitingFile();
        }
    }
    state.load_ended.notify_all();
}

// The worker, never waited for. A load that was abandoned frees what it made.
void LoadSynth(std::shared_ptr<SynthLoad> load) {
    {
        const std::lock_guard turn(state.load_turn);
        const std::optional<MadeSynth> made = MakeSynth(*load);
        bool taken = false;
        {
            const std::lock_guard lock(TheAudioMixer().Mutex());
            if (state.load == load) {
                TakeLoad(made);
                taken = true;
            }
        }
        if (!taken && made) {
            FreeSynth(*made);
        }
    }
    load.reset();
    --workers_running;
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
    auto load = std::make_shared<SynthLoad>();
    load->soundfont_path = soundfont_path;
    {
        const std::lock_guard lock(TheAudioMixer().Mutex());
        if (state.stage != MidiSynthStage::kNotLoaded) {
            return;
        }
        state.stage = MidiSynthStage::kLoading;
        state.load = load;
    }
    ++workers_running;
    try {
        std::thread(LoadSynth, load).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the load fails, as one that cannot be made does.
        --workers_running;
        const std::lock_guard lock(TheAudioMixer().Mutex());
        if (state.load == load) {
            TakeLoad(std::nullopt);
        }
    }
}

MidiSynthStage GetMidiSynthStage() {
    return state.stage;
}

bool WaitForMidiSynth() {
    std::unique_lock lock(TheAudioMixer().Mutex());
    state.load_ended.wait(lock, [] { return state.stage != MidiSynthStage::kLoading; });
    return state.stage == MidiSynthStage::kLoaded;
}

int MidiSynthWorkersRunning() {
    return workers_running;
}

std::uint64_t MidiSynthFramesRendered() {
    const std::lock_guard lock(TheAudioMixer().Mutex());
    return state.frames_rendered;
}

void EndMidiSynth() {
    std::shared_ptr<SynthLoad> abandoned;
    {
        const std::lock_guard lock(TheAudioMixer().Mutex());
        abandoned = std::move(state.load);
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
        state.load_ended.notify_all();
    }
    if (abandoned) {
        const std::lock_guard step(abandoned->settings_step);
        abandoned->abandoned = true;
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
        ReleaseEveryNote();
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
    Sound();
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
