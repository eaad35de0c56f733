#pragma once

// Standard MIDI files of our own making.

#include <cstdint>
#include <vector>

namespace tools {

struct MidiEvent {
    std::uint32_t tick = 0;  // absolute
    std::vector<std::uint8_t> bytes;
};

using MidiTrack = std::vector<MidiEvent>;

MidiEvent NoteOn(std::uint32_t tick, int channel, int key, int velocity);
MidiEvent NoteOff(std::uint32_t tick, int channel, int key);
MidiEvent ProgramChange(std::uint32_t tick, int channel, int program);
MidiEvent ControlChange(std::uint32_t tick, int channel, int controller, int value);
// Microseconds per quarter note.
MidiEvent TempoChange(std::uint32_t tick, std::uint32_t microseconds);

// Type 0 with one track, or type 1 with any number; events are sorted by tick (stable), and
// each track ends with its end-of-track event after its last event.
std::vector<std::uint8_t> WriteSmf(int type, int division, const std::vector<MidiTrack>& tracks);

// The file with its `track`th track's chunk stating `fewer` bytes fewer than the track holds, as
// some writers leave it.
std::vector<std::uint8_t> StateTrackShort(std::vector<std::uint8_t> smf, int track, int fewer);
// The file with its `track`th track's chunk stating `more` bytes more than the track holds.
std::vector<std::uint8_t> StateTrackLong(const std::vector<std::uint8_t>& smf, int track, int more);

// A standard MIDI file wrapped in a RIFF "RMID" file as its "data" chunk.
std::vector<std::uint8_t> WrapInRmid(const std::vector<std::uint8_t>& smf);

}  // namespace tools
