#include "game/core/data_files/content_digest.h"

#include <cstring>

namespace game {
namespace {

constexpr std::uint64_t kMultiplier = 0xc6a4a7935bd1e995ULL;
constexpr int kShift = 47;

std::uint64_t Mixed(std::uint64_t word) {
    word *= kMultiplier;
    word ^= word >> kShift;
    return word * kMultiplier;
}

}  // namespace

// Eight bytes a step, each word mixed before it is folded in, so that a save's many runs of
// zeros and small numbers still spread over the whole hash.
ContentDigest DigestOf(std::span<const std::uint8_t> bytes) {
    std::uint64_t hash = 0x9e3779b97f4a7c15ULL ^ (bytes.size() * kMultiplier);
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, 8);
        hash = (hash ^ Mixed(word)) * kMultiplier;
    }
    if (at < bytes.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, bytes.size() - at);
        hash = (hash ^ Mixed(word)) * kMultiplier;
    }
    hash ^= hash >> kShift;
    hash *= kMultiplier;
    hash ^= hash >> kShift;
    return {bytes.size(), hash};
}

}  // namespace game
