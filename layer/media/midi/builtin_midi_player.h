#pragma once

// The layer's own MIDI player, standing in for the outside MIDI library when the game folder
// has none: the library's entries of the same names and types, playing lists of standard
// MIDI files through the MIDI synthesiser (platform/audio). It outlives the sound system: the
// game frees it after the layer ended.

#include <cstdint>

// The synthesiser and its soundfont load on a worker (platform/audio/midi_synth.h), never on the
// caller's thread: from the first list read once the game's first frame is over, or from the
// first play if that comes sooner. A play asked for during the load returns at once and its
// music starts when the load ends, so that no frame waits for it. Without the soundfont nothing
// loads, and the log names it once.
extern "C" {
// Device -1 or -1000 (the volume scale); 0 when the soundfont opens, else -1.
std::int32_t GGSSetDevice(std::int32_t device, std::int32_t flags);
// Keeps a MIDI file under a list number, made whole (bare or from an RMID file); -1 for one that
// cannot be, which leaves the number without a list.
std::int32_t GGSReadList(const void* image, std::int32_t size, std::int32_t option,
                         std::int32_t list);
std::int32_t GGSDeleteList(std::int32_t list);
// Plays a list from a time in milliseconds, looping.
std::int32_t GGSPlay(std::int32_t option, std::int32_t list, std::int32_t start_milliseconds);
std::int32_t GGSStop();
// Each call toggles pause and resume.
std::int32_t GGSPause();
// Device -1: -127 (silence) to 0; device -1000: hundredths of a decibel, -10000 silence.
std::int32_t GGSMasterVolume(std::int32_t volume);
// 0 the file's tempo; the inverse of the game's tempo depth (100 + 2d percent above 0,
// (200 + d) / 2 below).
std::int32_t GGSTempoDepth(std::int32_t depth);
std::int32_t GGSFree();
}

namespace layer {

inline constexpr const char* kBuiltInMidiLibrary = "GuruGuruSMF";
inline constexpr const char* kGeneralMidiSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// The soundfont the player opens: the General MIDI one; a test may name another.
extern const char* midi_sound_font;

// The built-in player's entry of that name, or null.
void* FindBuiltInMidiEntry(const char* name);

// Told of each frame the game shows. A load that a list read asks for waits for the second, so
// that the game's first frame pays nothing for MIDI.
void NoteFrameShownToMidiPlayer();

}  // namespace layer
