#pragma once

#include <cstdint>

#include "layer/media/data_ends/file_bytes.h"

namespace layer {

// Where the data of a QuickTime or MP4 file ends: after its last top-level box. Where the media
// data that ends it ends in zeros, they are data up to the first chunk the index places in them
// of a track whose samples zeros cannot code (past it, a download's unfilled part); a chunk of
// such a track that holds data is data with all before it, so that zeros count only after the
// last of them. With no index before them, the zeros are none.
std::int64_t QuickTimeDataEnd(const FileBytes& file);

}  // namespace layer
