#pragma once

// The frames of a movie played through the multimedia streams.

#include "layer/media/movies/movie_handles.h"

namespace layer {

// Brings a stream movie's sample to the frame due and hands it on; without `synchronous` only
// while it plays, and at most once per presented frame or 17 milliseconds.
void SyncStreamFrame(MovieRecord* movie, int synchronous);

// Copies the sample's picture into a frame copy of its size and format.
void CopySampleToFrame(const platform::StreamSample& sample, GraphImage* frame);

}  // namespace layer
