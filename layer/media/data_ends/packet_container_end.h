#pragma once

#include <cstdint>

#include "layer/media/data_ends/container_kind.h"
#include "layer/media/data_ends/file_bytes.h"

namespace layer {

// Where the packets or pages of a container that states no size end, with whatever follows
// them (zeros, junk) left out: to the byte for Ogg pages, transport packets and Flash video
// tags, which chain; for an MPEG program or video stream, at the last bytes other than zeros of
// its last block.
std::int64_t FindPacketContainerEnd(ContainerKind kind, const FileBytes& file);

}  // namespace layer
