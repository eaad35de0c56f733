/*
 * Converts integers to decimal text in ten rotating 256-byte static buffers, so a caller can hold
 * several results at once without owning any memory.
 */
#include "game/core/messages/ring_string.h"

#include <array>
#include <cstdio>

namespace game {
namespace {

std::array<std::array<char, 256>, 10> ring{};
int ring_index = 0;

}  // namespace

const char* IntToRingString(int n) {
    // The index advances before the write, so the first call fills buffer 1 and buffer 0 is used
    // tenth.
    ring_index = (ring_index + 1) % static_cast<int>(ring.size());
    auto& buffer = ring[static_cast<std::size_t>(ring_index)];
    std::snprintf(buffer.data(), buffer.size(), "%d", n);
    return buffer.data();
}

}  // namespace game
