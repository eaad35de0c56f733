#pragma once

#include <cstdint>

#include "layer/media/data_ends/file_bytes.h"

namespace layer {

// How far a file's data reaches. Past `end` nothing belongs to it: the zeros of a file a
// download has set aside at its full size and not yet filled, or junk. From `zeros_from` to
// `end` the data is all zeros: data of a container that states its sizes (the digital silence
// or the black pictures that end a movie), or the part of such a container a download has not
// yet filled; `zeros_from` is `end` when the data does not end in a block of zeros.
struct DataExtent {
    std::int64_t end = 0;
    std::int64_t zeros_from = 0;
};

// The end is where the container's last top-level unit ends when it states their sizes, after
// the last of its packets or pages otherwise, and where the zeros that end the file begin when
// no known container begins it. A gigabyte of zeros or junk costs a few megabytes of reading.
DataExtent FindDataExtent(const FileBytes& file);

}  // namespace layer
