#pragma once

// A movie file opened once through the layer's file functions (so that files inside resource
// archives are read in place, and FIFOs and devices are refused as everywhere else) and read
// by each demuxer of the multimedia streams at a position of its own.

#include "layer/core/files/file_operation_table.h"
#include "platform/media_streams/media_stream_graph.h"
#include "platform/media_streams/movie_byte_source.h"

namespace layer {

// Sources on `file`, which they close once the last one and the opener are gone.
platform::MovieSourceOpener MovieFileSources(const FileOperationTable& files, FileHandle file);

// The images' decode budget, for movie pictures.
platform::FrameBudget MovieDecodeBudget();

}  // namespace layer
