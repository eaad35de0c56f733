#pragma once

#include <cstddef>
#include <string_view>

namespace game {

// True for the first byte of a two-byte Shift-JIS character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsShiftJisLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// True for a byte that may follow a lead byte in a two-byte Shift-JIS character (0x40-0xFC
// but 0x7F).
constexpr bool IsShiftJisTrailByte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

enum ShiftJisByteKind { kSingleByte = 0, kLeadByte = 1, kTrailByte = 2 };

// The kind of byte n (from 0) of a Shift-JIS text: 0 a one-byte character, 1 the lead byte
// of a two-byte character, 2 its trail byte. 0 when the text (or its first NUL) ends before
// byte n.
int GetShiftJisByteKind(std::string_view text, std::size_t n);

}  // namespace game
