#pragma once

// Where data that holds runs of zeros of its own (the silences of a sound) ends, when zeros that
// a download set aside or a recorder's room may follow it, and anything after those.

#include <cstdint>

#include "layer/media/data_ends/file_bytes.h"

namespace layer {

// The start of the first run of zero bytes in [begin, end) that reaches `end` or lasts
// `ending_length` bytes or more; shorter runs that data follows are the data's own. `end` when
// the last byte is no zero. The answer is the same however many zeros follow such a run. The
// bytes are taken in tiles of half `ending_length`, each looked at back from its end to its last
// byte other than zero: only a tile of zeros is read whole, with as many bytes after it as tell
// whether its run lasts. Music costs a few KiB a tile, zeros that end it `ending_length` at most.
std::int64_t FindEndingZeroRun(const FileBytes& file, std::int64_t begin, std::int64_t end,
                               std::int64_t ending_length);

}  // namespace layer
