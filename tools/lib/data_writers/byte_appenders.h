#pragma once

// Numbers and tags appended to a file image as the data writers lay them out.

#include <cstdint>
#include <vector>

namespace tools {

// Little-endian, as RIFF files keep their numbers.
void PutU16(std::vector<std::uint8_t>& out, unsigned value);
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value);
// The value's low `bytes` bytes, most significant first, as MIDI and TrueType files keep theirs.
void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes);
// A four-character tag.
void PutTag(std::vector<std::uint8_t>& out, const char* tag);

}  // namespace tools
