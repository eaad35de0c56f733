#pragma once

#include <cstdint>

#include "layer/media/bound_stream.h"

namespace layer {

// The chunks of a RIFF/WAVE stream that the readers use.
struct WaveChunks {
    int format_position = 0;
    // The "fmt " chunk's size, cut to the bytes the stream holds.
    int format_size = 0;
    int data_offset = 0;
    // The "data" chunk's size, cut to the bytes the stream holds; a size past them, or one never
    // written, runs to the stream's end.
    int data_size = 0;
    // The writer never came back to write the data's size: 0xFFFFFFFF (a file written to a
    // pipe), or 0 where the file's own size was not written either.
    bool data_size_unwritten = false;
};

// True when the stream begins as a WAV file: "RIFF" or "RF64", a size, then "WAVE". The
// position is left anywhere.
bool BeginsAsWaveFile(const BoundStream& stream);

// From offset 0: "RIFF", "WAVE", then the chunks in any order (odd sizes skipped rounded up to
// even) until both "fmt " and "data" are found: a "JUNK" or "bext" chunk may stand first, and
// "fmt " after data of a stated size. The stream is left at the data. False when the stream is
// no such file, a size that counts exceeds 2^31 - 1, it ends or turns to zeros before both are
// found, or data of no stated size comes before "fmt ".
bool WalkWaveChunks(const BoundStream& stream, WaveChunks* chunks);

}  // namespace layer
