#pragma once

// The movie and sound containers the searches for the end of a file's data know, told by the
// bytes they begin with.

#include <cstdint>

#include "layer/media/data_ends/file_bytes.h"

namespace layer {

enum class ContainerKind {
    kUnknown,
    // Containers that state the size of each of their top-level units: the data ends with the
    // last of them.
    kQuickTime,
    kRiff,
    kAsf,
    kMatroska,
    // Containers of packets or pages that state no size: the data ends with the last block
    // that holds them.
    kOgg,
    kMpegTransport,
    kMpegProgram,
    kMpegVideo,
    kFlashVideo,
};

ContainerKind RecognizeContainer(const FileBytes& file);

}  // namespace layer
