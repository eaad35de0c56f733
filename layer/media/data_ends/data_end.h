#pragma once

#include <cstdint>

#include "layer/media/data_ends/file_bytes.h"

namespace layer {

// How far a file's data reaches. Past the end nothing belongs to it: junk, or the zeros of a
// file a download has set aside at its full size and not yet filled. A container that states
// its sizes ends with its last top-level unit, and where its data ends in zeros they are data
// (the digital silence or the black pictures that end a movie) as far as its units' headers or
// its index leave room for them: no unit's header and no sample the zeros cannot code lies in
// them. A container of packets or pages ends after the last of them, and a file of no known
// container where the zeros that end it begin. A gigabyte of zeros or junk costs a few
// megabytes of reading.
std::int64_t FindDataEnd(const FileBytes& file);

}  // namespace layer
