#pragma once

// The MIDI synthesiser: a software synthesiser with a General MIDI soundfont that plays
// standard MIDI files as the extra voice of TheAudioMixer(). Its clock is the samples it
// renders, so MIDI time follows the audio output (and the manual output in tests). One file
// plays at a time; once none plays and what it played has died away, the synthesiser is not
// rendered until a file plays again. Its library and soundfont load on a worker; everything
// else is called from the main thread.

#include <cstddef>
#include <cstdint>

namespace platform {

// True when the soundfont file can be opened for reading.
bool CanOpenSoundFont(const char* path);

enum class MidiSynthStage { kNotLoaded, kLoading, kLoaded, kFailed };

// Starts making the synthesiser and loading the soundfont into it on a worker, unless a load
// has started already: the caller does not wait. A soundfont that cannot be opened fails the
// load before the library is loaded. A load that failed is not tried again until EndMidiSynth.
void StartMidiSynthLoading(const char* soundfont_path);
MidiSynthStage GetMidiSynthStage();
// Waits for a load under way to end: true when the synthesiser is loaded.
bool WaitForMidiSynth();
// Stops playing, takes the voice out of the mixer and frees the synthesiser. A load under way is
// abandoned and not waited for (but while it makes the synthesiser's settings, which ask the
// audio subsystem for its devices: a moment): its worker stops at its next step, or ends the
// library's own step first, and frees what it made; a new load may be asked for meanwhile, and
// begins once that worker is done.
void EndMidiSynth();
// The load workers that have not ended, abandoned ones among them (tests).
int MidiSynthWorkersRunning();
// The frames the synthesiser has rendered (tests).
std::uint64_t MidiSynthFramesRendered();

// Plays a standard MIDI file from `start_tick`, looping; the file is copied. Asked for while
// the synthesiser loads, the file starts when the load ends. False when the synthesiser is
// neither loaded nor loading, or the file cannot be read.
bool PlayMidiFile(const void* data, std::size_t size, int start_tick);
// Stops the file and silences every note; the player is kept, so it can resume.
void PauseMidiFile();
// Plays the kept file on from `tick`.
bool ResumeMidiFile(int tick);
// Stops and forgets the file.
void StopMidiFile();
// The player's position in ticks (a file waiting for the load: where it will start); -1
// without a file.
int GetMidiFileTick();
// 1 is the file's own tempo.
void SetMidiTempoFactor(double factor);
// Linear gain of the voice.
void SetMidiGain(float gain);

}  // namespace platform
