#pragma once

#include <string>

#include "game/core/data_files/content_digest.h"
#include "layer/core/layer_api.h"

namespace game {

// Replaces a file whole through the layer (layer::WriteWholeFile, and its answer), as the game's
// own file commands write, and notes the file written: a save's store that finds it at a slot's
// name then knows it for the game's own and not another program's. The last 64 are noted.
int WriteOwnWholeFile(const std::string& path, const void* data, int size);

// Whether a file is one the game wrote with its own commands, told by its stamp, or holds the
// bytes of one.
bool IsOwnWrite(const layer::FileStamp& stamp);
bool HoldsOwnWrite(const ContentDigest& bytes);

}  // namespace game
