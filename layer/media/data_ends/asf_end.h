#pragma once

#include <cstdint>

#include "layer/media/data_ends/file_bytes.h"

namespace layer {

// Where the data of an ASF file (WMV, WMA) ends: after its last object. The data object's
// packets, all of the size its header states, are followed where its stated size disagrees
// with them (a file written as a stream states only the object's own header). No packet is
// nothing but zeros: zeros that end the data end it at the first packet they fill.
std::int64_t AsfDataEnd(const FileBytes& file);

}  // namespace layer
