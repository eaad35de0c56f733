#pragma once

#include <cstdint>

#include "layer/media/data_ends/file_bytes.h"

namespace layer {

// Where the data of a Matroska or WebM file ends: after its segment, or after the segment's last
// child of known size when the segment's own size is unknown; where a child of unknown size
// leaves it open, where the zeros that end the file begin. Where the data ends in zeros, they
// are data only inside the element that holds their start (a block of silence or of a black
// picture): no element begins with a zero byte, so that zeros past it are a download's unfilled
// part.
std::int64_t MatroskaDataEnd(const FileBytes& file);

}  // namespace layer
