#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

// Reads a whole data file through the layer's file functions (archives and case-insensitive
// names included); nothing when it cannot be opened or read whole.
std::optional<std::vector<std::uint8_t>> ReadWholeDataFile(const std::string& path);

// A data file read whole only when it holds at most `largest` bytes: a larger one is told by
// its size alone, before any of it is read.
struct BoundedDataFile {
    std::optional<std::vector<std::uint8_t>> bytes;
    bool tooLarge = false;
};
BoundedDataFile ReadDataFileUpTo(const std::string& path, std::size_t largest);

// A sound or MIDI file read only as far as its own data goes, as the layer finds it: zeros or
// junk after it are not read. Nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadSoundDataFile(const std::string& path);

}  // namespace game
