#pragma once

// Files a download has set aside at their full size and not yet filled end in zero bytes, and
// files may come with junk after them. A reader that looks for a container's last page or
// packet from the end, or reads on to the end of the file, would go through every byte of it:
// the media readers take a file to end where its container's data ends. Zeros before that end
// are data (the digital silence or the black pictures that end a movie); the search for the
// end alone tells them from a download's unfilled part.

#include <cstdint>

#include "layer/core/files/file_operation_table.h"

namespace layer {

// Where the data of a file read through `files` ends (see FindDataEnd); -1 when its size
// cannot be had. A gigabyte of zeros or junk after the data costs a few megabytes of reading.
// The position is left anywhere.
std::int64_t FindFileDataEnd(const FileOperationTable& files, FileHandle file);

}  // namespace layer
