#pragma once

// A standard MIDI file made whole for the synthesiser, which plays none but a well-formed one:
// read from the bytes as a game folder holds them, bare or wrapped in a RIFF "RMID" file.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "layer/media/midi/midi_bytes.h"

namespace layer {

struct MidiFileReading {
    // -1 when the bytes begin neither a standard MIDI file nor an RMID file; else where the MIDI
    // data ends (after the last track its header counts), or where a damaged file could be read
    // no further.
    std::int64_t end = -1;
    // The file made whole, empty when it cannot be: the header, then each track the header
    // counts as one "MTrk" chunk of its events' own length, ending with its end-of-track event.
    std::vector<std::uint8_t> whole;
};

// Reads a standard MIDI file as a player does, in one walk through its events. A track is read
// to its end-of-track event, past the length its chunk states if need be (up to 64 KiB past
// it), or to that length when its events fill it and a chunk or the file's end follows. A track
// whose chunk states more than its events take goes on where the chunk states it ends when a
// chunk begins there, else where its end-of-track event ends when a chunk or the file's end
// follows that. Chunks of other kinds and whatever follows the last track are left out, and so
// are events no player reads (escaped bytes, a meta event of another length than its kind's, a
// tempo of 0), their time kept; running status is written out. It cannot be made whole without
// a header of format 0 to 2 that counts a track or more and a division in ticks per quarter
// note, and every track whole with events of known statuses. Tracks past the most the
// synthesiser plays are merged into its last (MergeTracksFrom).
MidiFileReading ReadMidiFile(MidiBytes& bytes);

// A MIDI file in memory made whole; empty when it cannot be.
std::vector<std::uint8_t> MakeWholeMidiFile(const std::uint8_t* data, std::size_t size);

}  // namespace layer
