#pragma once

#include <cstdint>

#include "layer/media/data_ends/file_bytes.h"

namespace layer {

// Where the data of a RIFF file (AVI and its OpenDML extensions) ends: after its last "RIFF"
// chunk, or at the file's end for one whose writer never came back to state its size. Where
// its data ends in zeros, they are data only as the last part of a chunk that reaches the end
// (the silence or the black picture that ends the movie): every chunk's header holds bytes
// other than zeros, so that zeros past the last header's reach are a download's unfilled part.
std::int64_t RiffDataEnd(const FileBytes& file);

}  // namespace layer
