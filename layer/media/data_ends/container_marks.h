#pragma once

// The marks the searches for the end of a file's data know containers and their units by, for
// the search that tells a container by its first bytes and for the walks through its units.

#include <algorithm>
#include <cstdint>

namespace layer {

// An ASF file begins with its header object, told by this GUID.
inline constexpr std::uint8_t kAsfHeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                                    0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

// MPEG transport packets of 188 bytes begin with a sync byte. A Blu-ray transport stream puts
// four bytes of time before each (192), some streams sixteen of error correction after (204).
inline constexpr std::uint8_t kTransportSync = 0x47;
inline constexpr int kTransportPacket = 188;
inline constexpr int kTimedTransportPacket = 192;
inline constexpr int kCorrectedTransportPacket = 204;

// A chunk's or box's type of four printable characters: zeros and junk seldom are.
inline bool IsFourCharacterCode(const std::uint8_t* type) {
    return std::all_of(type, type + 4,
                       [](std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F; });
}

}  // namespace layer
