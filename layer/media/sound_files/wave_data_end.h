#pragma once

#include <cstdint>

#include "layer/media/bound_stream.h"
#include "layer/media/sound_files/wave_chunks.h"

namespace layer {

// Where the data of a RIFF/WAVE stream ends: with its "data" chunk as its size states it, or with
// its "fmt " chunk where that follows. A size the writer never came back to write runs to the
// stream's end, less the zeros that end it when they last five seconds of the sound or more (a
// download's unfilled part, the room a recorder set aside): no sound is taken to hold a silence
// that long, and shorter ones are its own. The sound's own silence just before such zeros goes with
// them. A gigabyte of them costs a few looks of five seconds each.
std::int64_t FindWaveDataEnd(const BoundStream& stream, const WaveChunks& chunks);

}  // namespace layer
