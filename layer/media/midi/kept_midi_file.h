#pragma once

// The MIDI file read last, kept made whole, told by the size and a fingerprint of the bytes it was
// made from. The game reads a MIDI file's bytes as far as its data goes, then has them checked,
// then reads them into a list, handing the same bytes each time: they are made whole once,
// for the data's end, and the check and the list take the file kept.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "layer/media/bound_stream.h"

namespace layer {

// Where the MIDI data of a stream ends (ReadMidiFile), -1 when it holds no MIDI file. The file
// made whole is kept for the bytes up to that end.
std::int64_t FindMidiDataEnd(const BoundStream& stream);

// Whether the bytes can be made whole: the kept file's answer when they are its bytes, else
// theirs, which is kept.
bool MakesWholeMidiFile(const std::uint8_t* data, std::size_t size);

// The bytes made whole, empty when they cannot be: the kept file, which is no longer kept, when
// they are its bytes, else made now.
std::vector<std::uint8_t> TakeWholeMidiFile(const std::uint8_t* data, std::size_t size);

}  // namespace layer
