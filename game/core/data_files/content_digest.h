#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace game {

// Bytes told from others by their size and a 64-bit hash of them, so that a file can be compared
// with what was read or written before without keeping those bytes.
struct ContentDigest {
    std::size_t size = 0;
    std::uint64_t hash = 0;
    bool operator==(const ContentDigest&) const = default;
};

ContentDigest DigestOf(std::span<const std::uint8_t> bytes);

}  // namespace game
