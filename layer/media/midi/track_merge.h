#pragma once

// A whole MIDI file of more tracks than the synthesiser's player reads, whose file it then plays
// none of, brought to as many as it reads: the tracks past the last but one merged into one.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace layer {

// The most tracks of a file the synthesiser's player reads.
inline constexpr std::size_t kMostPlayedTracks = 127;

// Merges the tracks of a whole file (each event with its own status) whose chunks begin at
// `chunks[first]` and after, to the file's end, into one chunk in their place: their events in
// time order, at one time in the order of their tracks, ending when the last of them ends. The
// header counts the tracks left.
void MergeTracksFrom(std::vector<std::uint8_t>& whole, const std::vector<std::size_t>& chunks,
                     std::size_t first);

}  // namespace layer
