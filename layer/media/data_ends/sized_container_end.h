#pragma once

#include <cstdint>

#include "layer/media/data_ends/container_kind.h"
#include "layer/media/data_ends/file_bytes.h"

namespace layer {

// Where the top-level units of a container that states their sizes end: the end of the last
// one before what is no unit of it (zeros, junk) or the file's end, at most the file's size;
// -1 when the container leaves its extent open (a unit of unknown size that is not last).
std::int64_t FindSizedContainerEnd(ContainerKind kind, const FileBytes& file);

}  // namespace layer
