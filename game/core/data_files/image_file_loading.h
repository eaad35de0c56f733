#pragma once

#include <optional>
#include <string>

namespace game {

// The whole image of a data file as one graph, read through the layer's file functions (archives
// and case-insensitive names included): -1 when the bytes do not decode, the file then named on
// standard error; nothing when it cannot be read.
std::optional<int> LoadWholeImageGraph(const std::string& path);

}  // namespace game
