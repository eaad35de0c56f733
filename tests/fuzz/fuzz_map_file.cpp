// Bytes as a map file: read whole or refused; a check sum that does not match ends the
// program through the one exit function, which here throws instead.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/map/map_state/map_data.h"
#include "tests/fuzz/exit_throwing_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::RunUntilProgramEnd([&] {
        game::MapData map;
        if (!map.ReadMapImage(std::vector<std::uint8_t>(data, data + size), "fuzz.mps"))
            return;
        for (const auto& layer : map.tileLayers) {
            if (layer.size() != static_cast<std::size_t>(map.header.width))
                std::abort();
        }
        for (std::size_t i = 1; i < map.events.size(); ++i) {
            if (map.events[i - 1].eventId > map.events[i].eventId)
                std::abort();
        }
    });
    return 0;
}
