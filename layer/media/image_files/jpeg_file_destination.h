#pragma once

#include "layer/media/image_files/jpeg_library.h"
#include "platform/files/file.h"

namespace layer {

// Points the compressor's destination at an open file: 4,096 bytes at a time, a failed write
// an error of the library's (its error exit). The manager lives in the compressor's permanent
// pool; the file stays the caller's.
void SetJpegFileDestination(j_compress_ptr info, platform::File* file);

}  // namespace layer
