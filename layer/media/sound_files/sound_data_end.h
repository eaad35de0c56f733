#pragma once

// Where the data of a sound or MIDI file ends. A file can go on past its sound: zeros that a
// download set aside, junk, another file. Readers and loaders take a file only as far as its
// own data goes, found from its headers, pages or frames with a bounded look past the end.

#include <cstdint>

#include "layer/media/bound_stream.h"

namespace layer {

// From offset 0: a RIFF/WAVE file to the end of its "data" chunk, an Ogg file to the end of its
// last page, a standard MIDI file (bare or in an RMID file) to the end of the last track its
// header counts, each read to its end-of-track event, MPEG audio to the end of its last frame;
// any other file to where the zeros that end it begin, when they fill a block. The stream's end
// cuts each; -1 when the stream cannot tell its size. The position is left anywhere.
std::int64_t FindSoundDataEnd(const BoundStream& stream);

// The end of an Ogg stream's data (FindOggPagesEnd), as a movie's is found, when a page that
// begins a logical stream lies within its first 64 KiB; -1 when none does or the stream cannot
// tell its size.
std::int64_t FindOggDataEnd(const BoundStream& stream);

}  // namespace layer
