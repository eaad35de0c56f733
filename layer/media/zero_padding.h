#pragma once

// Files a download has set aside at their full size and not yet filled end in zero bytes. A
// reader that looks for a container's last page or packet from the end, or reads on to the end
// of the file, would go through every one of them: the movie readers take such a file to end
// where its zeros begin.

#include <cstdint>

#include "layer/core/files/file_operation_table.h"

namespace layer {

// Where the zero bytes that end a file read through `files` begin: its size when its last
// 64 KiB are not all zero, -1 when its size cannot be had. The run is found by blocks of
// 64 KiB probed back from the end, first by doubling steps, then by halving: a gigabyte of zeros
// costs under 2 MiB of reading. The position is left anywhere.
std::int64_t FindFileDataEnd(const FileOperationTable& files, FileHandle file);

}  // namespace layer
