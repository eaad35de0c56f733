// Starting and stopping the music, the background sound and the sound effects by list number.
#include <cstddef>
#include <string>

#include "game/core/state/screen_state.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/presentation/sound/sound_entries.h"
#include "game/presentation/sound/sound_layer_calls.h"
#include "game/presentation/sound/sound_manager.h"

namespace game {
namespace {

// The stop number; PlaySoundByNumber turns the wide form 65535 into it.
constexpr int kStopNumber = -1;
constexpr int kWideStopNumber = 65535;
// The MIDI master volume sent when a MIDI song starts, so that the fade raises it from silence.
constexpr int kMidiSilence = -10000;
// After this many updates UpdateMusicFade sends the MIDI tempo depth once more.
constexpr int kMidiTempoResendUpdates = 6;
constexpr int kLoopPlay = 3;

// A fade below 0 counts as 0: -1 would make a fade of no steps, which the update divides by.
int FadeSteps(int fade) {
    // A fade of 30 gives 31 steps; 0 and any negative fade give 1.
    return (fade > 0 ? fade : 0) + 1;
}

// Starts a stream sound looping: from startMs when it is 1 or more, else from the start.
void StartLooping(int handle, int startMs) {
    if (startMs >= 1) {
        TheSoundLayerCalls.SetSoundHandlePositionMs(startMs, handle);
        TheSoundLayerCalls.StartSound(handle, kLoopPlay, 0);
    } else {
        TheSoundLayerCalls.StartSound(handle, kLoopPlay, 1);
    }
}

// The fields that starting a looping stream sets: the music's or the background sound's.
struct LoopingStream {
    int kind;
    // These refer to the manager's fields, so StartLoopingStream writes the music's or the
    // background sound's own state.
    int& handle;
    int& volume;
    int& outgoingVolume;
    int& fadeFrom;
    int& fadeLeft;
    int& fadeLength;
    int& speed;
    // Taken by value: the interpreter's master volume at the moment the stream starts.
    int masterVolume;
    // The interpreter's record of the current sound's name, raw volume, speed and loop point, and
    // the volume shown on screen; all are set at the end of StartLoopingStream.
    std::string& currentName;
    int& currentVolume;
    int& currentSpeed;
    int& currentLoopMs;
    int& shownVolume;
};

// How the entry's speed (the music's tempo, the background sound's frequency) is kept and sent
// to the layer.
struct StreamSpeedRule {
    // `kept` gives the value stored as the stream's speed and current speed; `sent` gives the
    // percent passed to SetFrequencyPercent.
    int (*kept)(int entrySpeed);
    int (*sent)(int entrySpeed);
};

// The music keeps a tempo of 0 or less as 100 and sends it as 0.
constexpr StreamSpeedRule kMusicTempo{
    [](int tempo) { return tempo > 0 ? tempo : 100; },
    [](int tempo) { return tempo > 0 ? tempo : 0; },
};
// The background sound keeps only 0 as 100 and sends the entry's value as it is.
constexpr StreamSpeedRule kBgsFrequency{
    EntryPercent,
    [](int frequency) { return frequency; },
};

// Starts entry `number` of the stream's list, loaded as `handle`, silent and looping at the
// entry's volume, speed and loop point, to rise over the fade. A handle equal to playingHandle
// (0 for none) is still playing as the outgoing one: it goes on unless startMs moves it.
void StartLoopingStream(const LoopingStream& stream, const StreamSpeedRule& speedRule, int number,
                        int handle, int fade, int startMs, int playingHandle) {
    // The caller has already moved the old handle to the outgoing field, so the new handle simply
    // replaces it here.
    stream.handle = handle;
    // The old volume becomes the outgoing volume that the fade runs down from.
    stream.outgoingVolume = stream.volume;
    const int volume = SoundEntryValue(stream.kind, number, kEntryVolume);
    const int speed = SoundEntryValue(stream.kind, number, kEntryTempo);
    const int loopMs = SoundEntryValue(stream.kind, number, kEntryFourth);
    // Entry volume 80 with a master volume of 50 gives 40; an entry volume of 0 counts as 100.
    stream.volume = EntryPercent(volume) * stream.masterVolume / 100;
    // The new stream's fade starts from silence.
    stream.fadeFrom = 0;
    stream.fadeLeft = stream.fadeLength = FadeSteps(fade);
    // The entry's fourth value is the loop point, given to the layer before any start.
    TheSoundLayerCalls.SetSoundPositionMs(loopMs, handle);
    stream.speed = speedRule.kept(speed);
    SetFrequencyPercent(handle, speedRule.sent(speed));
    // The same handle as the outgoing one means the entry that is fading out was chosen again. The
    // background sound passes 0, and its handle is never 0 here, so it is always started.
    const bool playing = handle == playingHandle;
    // A startMs of 1 or more restarts even a playing handle at that position.
    if (startMs >= 1 || !playing)
        StartLooping(handle, startMs);
    // A handle started anew is silenced at once, so the fade raises it from 0; a handle still
    // playing keeps its volume.
    if (!playing)
        TheSoundLayerCalls.SetSoundHandleVolume(0, handle);
    stream.currentName = SoundEntryName(stream.kind, number);
    stream.currentVolume = volume;
    stream.currentSpeed = stream.speed;
    stream.currentLoopMs = loopMs;
    // The screen shows the entry's raw volume, not the volume scaled by the master volume.
    stream.shownVolume = stream.currentVolume;
}

}  // namespace

void SoundManager::PlaySoundByNumber(int kind, int number, int fade, int startMs) {
    // Kinds outside 0 to 2 are ignored.
    if (kind < kMusicKind || kind > kSoundEffectKind)
        return;
    MainInterpreter& interpreter = TheMainInterpreter;
    // With the kind turned off nothing plays, but the music and background sound numbers (-1
    // included) are still recorded as current; numbers below -1 are not.
    if (!SoundKindEnabled(kind)) {
        if (kind == kMusicKind && number >= -1)
            interpreter.CurrentMusicNumber = number;
        else if (kind == kBgsKind && number >= -1)
            interpreter.CurrentBgsNumber = number;
        return;
    }
    if (number == kWideStopNumber)
        number = kStopNumber;
    // The MIDI list is loaded before the first play because PlayMusic reads MidiFlags.
    if (!MidiListLoaded)
        PreloadMidiList();
    if (kind == kMusicKind)
        PlayMusic(number, fade, startMs);
    else if (kind == kBgsKind)
        PlayBackgroundSound(number, fade, startMs);
    else if (kind == kSoundEffectKind)
        QueueSoundEffect(number, fade);
}

void SoundManager::PlayMusic(int number, int fade, int startMs) {
    MainInterpreter& interpreter = TheMainInterpreter;
    // Asking for the current number does nothing, which makes a repeated stop harmless.
    if (number == interpreter.CurrentMusicNumber)
        return;
    // A handle still fading out from an earlier change is silenced and released, so only one
    // outgoing handle exists at a time.
    if (OutgoingMusicHandle != 0) {
        TheSoundLayerCalls.SetSoundHandleVolume(0, OutgoingMusicHandle);
        ReleaseSoundHandle(kMusicKind, OutgoingMusicHandle);
    }
    // A MIDI song fading out under a stream is stopped at once when the music changes again.
    if (OutgoingMusicIsMidi && !MusicIsMidi)
        TheSoundLayerCalls.GGSStop();
    // The current music becomes the outgoing one whose fade the update runs.
    OutgoingMusicIsMidi = MusicIsMidi;
    OutgoingMusicHandle = MusicHandle;
    if (number == kStopNumber) {
        MusicIsMidi = false;
        OutgoingMusicVolume = MusicVolume;
        MusicVolume = 0;
        // Without a fade, the stopped entry's handle is dropped from the number map, and for a
        // number below the list size it is removed at once.
        if (fade <= 0) {
            const int current = interpreter.CurrentMusicNumber;
            Handles[kMusicKind][current] = 0;
            // The handle goes at once and is not faded: forgetting it keeps the update from
            // touching a handle number the layer may give out again.
            if (current < SoundListSize(kMusicKind) && OutgoingMusicHandle != 0) {
                TheSoundLayerCalls.RemoveSound(OutgoingMusicHandle, 0);
                OutgoingMusicHandle = 0;
            }
        }
        interpreter.CurrentMusicNumber = kStopNumber;
        MusicHandle = 0;
        // The stop still sets a fade of at least one step, so the update finishes the outgoing
        // music and then releases it.
        MusicFadeLeft = MusicFadeLength = FadeSteps(fade);
        MusicFadeFrom = 0;
        interpreter.CurrentMusicName.clear();
        return;
    }
    interpreter.CurrentMusicNumber = number;
    // Numbers below -1 are recorded but start nothing.
    if (number < kStopNumber)
        return;
    const int midiFlag = FlagAt(MidiFlags, number);
    // A MIDI song following a MIDI song stops the old one at once, with no fade out; the fade-out
    // runs only when a stream or silence follows MIDI.
    if (OutgoingMusicIsMidi && midiFlag == 1)
        TheSoundLayerCalls.GGSStop();
    // A flag of 1 starts MIDI and 0 a stream; any other flag value starts neither.
    if (midiFlag == 1)
        StartMidiMusic(number, fade, startMs);
    else if (midiFlag == 0)
        StartStreamMusic(number, fade, startMs);
}

void SoundManager::StartMidiMusic(int number, int fade, int startMs) {
    MainInterpreter& interpreter = TheMainInterpreter;
    MusicIsMidi = true;
    MusicHandle = 0;
    OutgoingMusicVolume = MusicVolume;
    TheSoundLayerCalls.GGSMasterVolume(kMidiSilence);
    const int tempo = SoundEntryValue(kMusicKind, number, kEntryTempo);
    MusicTempo = EntryPercent(tempo);
    // The tempo depth is sent now and once more when the countdown in UpdateMusicFade reaches 0.
    TheSoundLayerCalls.GGSTempoDepth(TempoDepth(MusicTempo));
    TempoResendCountdown = kMidiTempoResendUpdates;
    const int volume = SoundEntryValue(kMusicKind, number, kEntryVolume);
    MusicVolume = EntryPercent(volume) * interpreter.MusicMasterVolume / 100;
    MusicFadeFrom = 0;
    MusicFadeLeft = MusicFadeLength = FadeSteps(fade);
    // The MIDI player is given the entry number plus one.
    TheSoundLayerCalls.GGSPlay(1, number + 1, startMs);
    // At a volume of 0 the song is paused straight away, and soundFlag records the pause that
    // UpdateMusicFade later undoes.
    if (MusicVolume != 0) {
        TheScreenState.soundFlag = 0;
    } else {
        TheSoundLayerCalls.GGSPause();
        TheScreenState.soundFlag = 1;
    }
    interpreter.CurrentMusicName = SoundEntryName(kMusicKind, number);
    interpreter.CurrentMusicVolume = volume;
    interpreter.CurrentMusicTempo = MusicTempo;
    // MIDI music has no loop point, so 0 is recorded.
    interpreter.CurrentMusicLoopMs = 0;
    TheScreenState.soundSystemValues[0] = interpreter.CurrentMusicVolume;
}

void SoundManager::StartStreamMusic(int number, int fade, int startMs) {
    MainInterpreter& interpreter = TheMainInterpreter;
    MusicIsMidi = false;
    LoadSoundByNumber(kMusicKind, number);
    const int handle = Handles[kMusicKind][number];
    // A failed load is handled like a stop: no current number, and the old volume becomes the
    // outgoing one.
    if (handle == 0) {
        interpreter.CurrentMusicNumber = kStopNumber;
        OutgoingMusicVolume = MusicVolume;
        MusicVolume = 0;
        MusicHandle = 0;
        MusicFadeFrom = 0;
        TheScreenState.soundSystemValues[0] = 0;
        interpreter.CurrentMusicName.clear();
        return;
    }
    const LoopingStream music{kMusicKind,
                              MusicHandle,
                              MusicVolume,
                              OutgoingMusicVolume,
                              MusicFadeFrom,
                              MusicFadeLeft,
                              MusicFadeLength,
                              MusicTempo,
                              interpreter.MusicMasterVolume,
                              interpreter.CurrentMusicName,
                              interpreter.CurrentMusicVolume,
                              interpreter.CurrentMusicTempo,
                              interpreter.CurrentMusicLoopMs,
                              TheScreenState.soundSystemValues[0]};
    // The outgoing handle is passed so that re-choosing the music that is fading out keeps it
    // playing.
    StartLoopingStream(music, kMusicTempo, number, handle, fade, startMs, OutgoingMusicHandle);
}

void SoundManager::PlayBackgroundSound(int number, int fade, int startMs) {
    MainInterpreter& interpreter = TheMainInterpreter;
    // Asking for the current number does nothing.
    if (number == interpreter.CurrentBgsNumber)
        return;
    if (OutgoingBgsHandle != 0)
        ReleaseSoundHandle(kBgsKind, OutgoingBgsHandle);
    // Only numbers of 0 or more are loaded; any other number leads to the stop path below.
    if (number >= 0)
        LoadSoundByNumber(kBgsKind, number);
    // The current background sound becomes the outgoing one, even when the new one fails to load.
    OutgoingBgsHandle = BgsHandle;
    const int handle = number >= 0 ? Handles[kBgsKind][number] : 0;
    if (handle == 0) {
        interpreter.CurrentBgsNumber = kStopNumber;
        OutgoingBgsVolume = BgsVolume;
        BgsVolume = 0;
        BgsHandle = 0;
        BgsFadeLeft = BgsFadeLength = FadeSteps(fade);
        BgsFadeFrom = 0;
        // On a stop the screen keeps the interpreter's current background sound volume.
        TheScreenState.soundSystemValues[1] = interpreter.CurrentBgsVolume;
        interpreter.CurrentBgsName.clear();
        return;
    }
    interpreter.CurrentBgsNumber = number;
    const LoopingStream bgs{kBgsKind,
                            BgsHandle,
                            BgsVolume,
                            OutgoingBgsVolume,
                            BgsFadeFrom,
                            BgsFadeLeft,
                            BgsFadeLength,
                            BgsFrequency,
                            interpreter.BgsMasterVolume,
                            interpreter.CurrentBgsName,
                            interpreter.CurrentBgsVolume,
                            interpreter.CurrentBgsFrequency,
                            interpreter.CurrentBgsLoopMs,
                            TheScreenState.soundSystemValues[1]};
    StartLoopingStream(bgs, kBgsFrequency, number, handle, fade, startMs, 0);
}

void SoundManager::QueueSoundEffect(int number, int fade) {
    MainInterpreter& interpreter = TheMainInterpreter;
    // With the sound-effect master volume at 0 or below, nothing is queued.
    if (interpreter.SeMasterVolume <= 0)
        return;
    if (number >= 0)
        LoadSoundByNumber(kSoundEffectKind, number);
    // Stop (-1) queues the handle -1, which makes the queue halt every sound effect.
    const int handle = number == kStopNumber ? -1 : Handles[kSoundEffectKind][number];
    EffectQueue.QueuedHandle.push_back(handle);
    // The fade acts as a delay in update frames; a negative delay counts as 0, which starts the
    // effect on the next queue update.
    EffectQueue.QueuedDelay.push_back(fade > 0 ? fade : 0);
    // The entry's fourth value is the release flag: above 0, the queue keeps the entry after
    // starting it and releases the handle once the sound has finished.
    EffectQueue.QueuedRelease.push_back(SoundEntryValue(kSoundEffectKind, number, kEntryFourth));
    if (number < 0)
        return;
    const int volume = SoundEntryValue(kSoundEffectKind, number, kEntryVolume);
    // Entry volume 80 with a sound-effect master volume of 50 gives 40; an entry volume of 0
    // counts as 100.
    TheSoundLayerCalls.SetSoundHandleVolume(EntryPercent(volume) * interpreter.SeMasterVolume / 100,
                                            handle);
    SetFrequencyPercent(handle, SoundEntryValue(kSoundEffectKind, number, kEntryTempo));
}

}  // namespace game
