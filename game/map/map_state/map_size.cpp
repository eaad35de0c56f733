/*
 * Checks a map size read from a save against the side limit and the bytes left, before any layer
 * storage is made.
 */
#include "game/map/map_state/map_size.h"

namespace game {

bool StoredMapSizeFits(std::int32_t width, std::int32_t height, std::uint64_t bytesLeft) {
    if (width < 1 || height < 1 || width > kMaxMapSide || height > kMaxMapSide)
        return false;
    const std::uint64_t tiles =
        std::uint64_t{3} * static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    // Dividing bytesLeft by 4 tests 4 × tiles without multiplying. A 10 by 10 map has 300 tiles,
    // so it needs at least 1200 bytes.
    return tiles <= bytesLeft / 4;
}

}  // namespace game
