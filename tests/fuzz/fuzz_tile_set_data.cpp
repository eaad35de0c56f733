// Bytes as "BasicData\TileSetData.dat": read whole or refused, never past the image.
#include <cstdint>
#include <vector>

#include "game/map/tiles/tile_set.h"
#include "tests/fuzz/exit_throwing_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::RunUntilProgramEnd([&] {
        game::TileSetList list;
        list.ReadTileSetImage(std::vector<std::uint8_t>(data, data + size));
    });
    return 0;
}
