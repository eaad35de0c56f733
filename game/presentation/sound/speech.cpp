/*
 * Loads the speech library at run time and turns a text into a wave loaded into a spare
 * sound-effect entry. The library handle and its two entry pointers are file-wide state.
 * LoadAquesTalk fills them once and UnloadAquesTalk clears them. SynthesizeSpeech produces sound
 * only while the synthesis entry is set.
 */
#include "game/presentation/sound/speech.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "game/core/data_files/game_folder.h"
#include "game/core/messages/system_message_box.h"
#include "game/presentation/sound/sound_entries.h"
#include "game/presentation/sound/sound_layer_calls.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/presentation/sound/speech_texts.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

constexpr char kSpeechLibraryName[] = "AquesTalk";
constexpr int kNoLibrary = -1;
constexpr int kNothingSynthesized = -10;
// The frequency never goes below 20 before it divides the speed: speed 100 at frequency 50 asks
// the library for 200, and a frequency of 5 counts as 20, giving 500.
constexpr int kLowestFrequency = 20;
constexpr int kClipBuffers = 1;
constexpr int kWholeLoadMode = 0;
// The queue deletes a clip's handle once it has played.
constexpr int kReleaseAfterPlay = 1;

using SyntheEntry = unsigned char* (*)(const char* text, int speed, int* size);
using FreeWaveEntry = void (*)(unsigned char* wave);

int speechLibrary = kNoLibrary;
SyntheEntry synthe = nullptr;
FreeWaveEntry freeWave = nullptr;

}  // namespace

void LoadAquesTalk() {
    if (speechLibrary != kNoLibrary)
        return;
    speechLibrary = layer::LoadOutsideLibrary(GameFolder.c_str(), kSpeechLibraryName);
    if (speechLibrary == kNoLibrary)
        return;
    synthe = reinterpret_cast<SyntheEntry>(
        layer::FindOutsideLibraryEntry(speechLibrary, "AquesTalk_Synthe"));
    freeWave = reinterpret_cast<FreeWaveEntry>(
        layer::FindOutsideLibraryEntry(speechLibrary, "AquesTalk_FreeWave"));
    if (synthe == nullptr)
        ShowSystemMessageBox(kSpeechEntryMissingText, kSpeechLibraryCaption);
}

void UnloadAquesTalk() {
    if (speechLibrary == kNoLibrary)
        return;
    layer::FreeOutsideLibrary(speechLibrary);
    speechLibrary = kNoLibrary;
    synthe = nullptr;
    freeWave = nullptr;
}

bool CanSynthesizeSpeech() {
    return synthe != nullptr;
}

int SoundManager::SynthesizeSpeech(const std::string& text, int speed, int volume, int frequency) {
    // The slot flags are sized once, to the sound-effect list size plus 10, on the first call,
    // even when the library is missing.
    if (!SpeechSlotsSized) {
        SpeechSlotsSized = true;
        SpeechSlotFlags.assign(static_cast<std::size_t>(SoundListSize(kSoundEffectKind)) + 10, 0);
    }
    if (synthe == nullptr)
        return kNothingSynthesized;
    const int spare = NextSpareSound(kSoundEffectKind);
    frequency = std::max(frequency, kLowestFrequency);
    int size = 0;
    unsigned char* wave = synthe(text.c_str(), speed * 100 / frequency, &size);
    if (wave == nullptr)
        return kNothingSynthesized;
    // A spare entry that still holds a handle is released before it is rewritten, so its old
    // handle is not lost.
    if (Handles[kSoundEffectKind][spare] > 0)
        ReleaseSoundByNumber(kSoundEffectKind, spare);
    WriteSoundEntry(kSoundEffectKind, spare, kSpeechClipName, volume, frequency, kReleaseAfterPlay);
    TheSoundLayerCalls.SetSoundLoadMode(kWholeLoadMode);
    Handles[kSoundEffectKind][spare] =
        TheSoundLayerCalls.LoadSoundFromMemory(wave, size, kClipBuffers, -1);
    SetFlagAt(SpeechSlotFlags, spare, 1);
    // The wave goes back to the library only after the layer has loaded it, and only when the
    // library has a free entry.
    if (freeWave != nullptr)
        freeWave(wave);
    // Moving on to the next spare entry makes the next spoken text take a different entry from
    // this one.
    AdvanceSpareSound(kSoundEffectKind);
    return spare;
}

}  // namespace game
