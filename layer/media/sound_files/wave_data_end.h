#pragma once

#include <cstdint>

#include "layer/media/bound_stream.h"
#include "layer/media/sound_files/wave_chunks.h"

namespace layer {

// Where the data of a RIFF/WAVE stream ends: with its "data" chunk as its size states it, or
// with its "fmt " chunk where that follows. Data whose size the writer never came back to write
// runs on to the stream's end, and ends where the zeros that run to that end begin, however
// few, or where a minute or more of zeros begins (a download's unfilled part or the room a
// recorder set aside, and whatever follows it): a shorter silence that sound follows is the
// sound's own. The minute is reckoned from the sample format. The end is the same however many
// zeros follow the sound; they cost at most a minute of the sound's bytes to look through, and
// the sound a few KiB every half minute.
std::int64_t FindWaveDataEnd(const BoundStream& stream, const WaveChunks& chunks);

}  // namespace layer
