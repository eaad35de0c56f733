// The per-frame work of the sound manager: fades, the MIDI volume and tempo, the effect queue.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "game/core/settings/game_info.h"
#include "game/core/settings/play_settings.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/presentation/sound/sound_entries.h"
#include "game/presentation/sound/sound_layer_calls.h"
#include "game/presentation/sound/sound_manager.h"

namespace game {
namespace {

// Index of the game flag that picks the MIDI device's volume scale.
constexpr std::size_t kMidiDeviceFlag = 6;
constexpr int kPlayOnce = 1;

int MidiDevice() {
    const std::vector<std::int8_t>& flags = TheGameInfo.gameFlags;
    // Gives device 0 when the flags are too short to hold that index.
    return kMidiDeviceFlag < flags.size() ? flags[kMidiDeviceFlag] : 0;
}

// A fade's counter and length with the volumes it moves between.
struct FadeStep {
    // `left` counts down from `length` to 0: with length 31, left 31 gives Remaining 1 and Done 0,
    // and left 0 gives Done 1.
    int left;
    int length;
    int outgoing;
    int target;
    int from;

    // The share of the fade still to run, as a real number.
    double Remaining() const { return static_cast<double>(left) / length; }
    double Done() const { return static_cast<double>(length - left) / length; }
    int OutgoingVolume() const { return static_cast<int>(outgoing * Remaining()); }
    // Integer division: from 50, left 5 and length 10 give 25.
    int FromPart() const { return from * left / length; }
    // Target 40, from 0, length 10 and left 5 give 20.
    double Level() const { return target * Done() + FromPart(); }
};

FadeStep MakeStep(int left, int length, int outgoing, int target, int from) {
    // A fade of no steps would divide by zero; it counts as one.
    return {left, std::max(length, 1), outgoing, target, from};
}

// Device 0 maps level 100 to (100 - 110) * 1.27 = -12. Device 1 maps it to 0, truncating before
// the multiply. Any other device gets nothing.
void SendMidiFadeIn(const FadeStep& step) {
    const double level = step.Level();
    if (MidiDevice() == 0)
        TheSoundLayerCalls.GGSMasterVolume(static_cast<int>((level - 110) * 1.27));
    else if (MidiDevice() == 1)
        TheSoundLayerCalls.GGSMasterVolume(static_cast<int>(level - 100) * 50);
}

// The level falls in a straight line from the outgoing volume; on device 1 an outgoing volume of
// 100 reaches -5000 when done equals length. The player stops at the last step.
void RunMidiFadeOut(const FadeStep& step) {
    const double done = step.length - step.left;
    if (MidiDevice() == 0)
        TheSoundLayerCalls.GGSMasterVolume(
            static_cast<int>((step.outgoing - 110) * 1.0 - done * 127 / step.length));
    else if (MidiDevice() == 1)
        TheSoundLayerCalls.GGSMasterVolume(
            static_cast<int>((step.outgoing - 100) * 50 - done * 5000 / step.length));
    if (step.left == 0)
        TheSoundLayerCalls.GGSStop();
}

int CountDown(int counter) {
    // A counter of 0 or below becomes -1, which ends the fade. A counter above 0 drops by
    // FramesPerUpdate but stops at 0, so the final step at 0 always runs once.
    return counter <= 0 ? -1 : std::max(counter - FramesPerUpdate, 0);
}

}  // namespace

void SoundManager::UpdateSound() {
    UpdateMusicFade();
    UpdateBgsFade();
    UpdateEffectQueue();
}

void SoundManager::UpdateMusicFade() {
    // -1 means no music fade is running.
    if (MusicFadeLeft == -1)
        return;
    const FadeStep step =
        MakeStep(MusicFadeLeft, MusicFadeLength, OutgoingMusicVolume, MusicVolume, MusicFadeFrom);
    // With the music stopped, only the outgoing sound is faded.
    if (TheMainInterpreter.CurrentMusicNumber == -1) {
        if (OutgoingMusicIsMidi)
            RunMidiFadeOut(step);
        else if (OutgoingMusicHandle != 0)
            TheSoundLayerCalls.SetSoundHandleVolume(step.OutgoingVolume(), OutgoingMusicHandle);
    } else {
        if (OutgoingMusicIsMidi && !MusicIsMidi)
            RunMidiFadeOut(step);
        if (!OutgoingMusicIsMidi) {
            // The entry that was fading out has been chosen again: it stops being outgoing, so it
            // is neither faded out nor released.
            if (OutgoingMusicHandle == MusicHandle)
                OutgoingMusicHandle = 0;
            else if (OutgoingMusicHandle != 0)
                TheSoundLayerCalls.SetSoundHandleVolume(step.OutgoingVolume(), OutgoingMusicHandle);
        }
        if (MusicIsMidi) {
            std::uint8_t& paused = TheScreenState.soundFlag;
            // MIDI pauses only once the fade has finished at a volume of 0, and resumes as soon as
            // there is volume again; soundFlag makes each change send a single pause call.
            if ((MusicVolume == 0 || TheMainInterpreter.MusicMasterVolume == 0) &&
                MusicFadeLeft == 0) {
                if (paused == 0) {
                    TheSoundLayerCalls.GGSPause();
                    paused = 1;
                }
            } else {
                if (paused != 0) {
                    paused = 0;
                    TheSoundLayerCalls.GGSPause();
                }
                SendMidiFadeIn(step);
            }
            // The countdown reaches 0 once and sends the tempo again; at -1 it stays quiet.
            if (TempoResendCountdown >= 0 && --TempoResendCountdown == 0)
                TheSoundLayerCalls.GGSTempoDepth(TempoDepth(MusicTempo));
        } else if (MusicHandle != 0) {
            // The target's share is truncated before the fade-in start's share is added.
            TheSoundLayerCalls.SetSoundHandleVolume(
                static_cast<int>(step.target * step.Done()) + step.FromPart(), MusicHandle);
        }
    }
    // The outgoing handle is released only after the last step has set its volume.
    if (MusicFadeLeft == 0 && OutgoingMusicHandle != 0) {
        ReleaseSoundHandle(kMusicKind, OutgoingMusicHandle);
        OutgoingMusicHandle = 0;
    }
    MusicFadeLeft = CountDown(MusicFadeLeft);
}

void SoundManager::UpdateBgsFade() {
    if (BgsFadeLeft == -1)
        return;
    const FadeStep step =
        MakeStep(BgsFadeLeft, BgsFadeLength, OutgoingBgsVolume, BgsVolume, BgsFadeFrom);
    // As with the music, a re-chosen background sound stops being outgoing.
    if (OutgoingBgsHandle == BgsHandle)
        OutgoingBgsHandle = 0;
    else if (OutgoingBgsHandle != 0)
        TheSoundLayerCalls.SetSoundHandleVolume(step.OutgoingVolume(), OutgoingBgsHandle);
    if (BgsHandle != 0)
        TheSoundLayerCalls.SetSoundHandleVolume(static_cast<int>(step.Level()), BgsHandle);
    if (BgsFadeLeft == 0 && OutgoingBgsHandle != 0) {
        ReleaseSoundHandle(kBgsKind, OutgoingBgsHandle);
        OutgoingBgsHandle = 0;
    }
    BgsFadeLeft = CountDown(BgsFadeLeft);
}

void SoundManager::UpdateEffectQueue() {
    SoundEffectQueue& queue = EffectQueue;
    std::size_t i = 0;
    while (i < queue.QueuedHandle.size()) {
        const int handle = queue.QueuedHandle[i];
        int& delay = queue.QueuedDelay[i];
        bool remove = false;
        // A stop-all entry that is due clears the whole queue, later entries included, and halts
        // every held effect handle inside the list.
        if (delay == 0 && handle == -1) {
            queue = SoundEffectQueue();
            const int count = SoundListRecordCount(kSoundEffectKind);
            for (const auto& [number, held] : Handles[kSoundEffectKind])
                if (number >= 0 && number < count && held != 0)
                    TheSoundLayerCalls.HaltSound(held);
            return;
        }
        if (delay == 0) {
            TheSoundLayerCalls.StartSound(handle, kPlayOnce, 1);
            // An effect with a release flag stays queued; its delay then counts down to -1, so it
            // waits to be released.
            remove = queue.QueuedRelease[i] <= 0;
        } else if (delay < 0 && TheSoundLayerCalls.IsSoundPlaying(handle) <= 0) {
            ReleaseSoundHandle(kSoundEffectKind, handle);
            remove = true;
        }
        if (remove) {
            queue.QueuedHandle.erase(queue.QueuedHandle.begin() + static_cast<std::ptrdiff_t>(i));
            queue.QueuedDelay.erase(queue.QueuedDelay.begin() + static_cast<std::ptrdiff_t>(i));
            queue.QueuedRelease.erase(queue.QueuedRelease.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Delays above 0 count down by FramesPerUpdate; a delay of 0 is started above before the
        // counter moves on.
        delay = CountDown(delay);
        ++i;
    }
}

}  // namespace game
