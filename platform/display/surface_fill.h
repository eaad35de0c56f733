#pragma once

// Filling a rectangle of a surface's pixels with one raw value of its format.

#include <cstdint>

#include "platform/display/display_internal.h"

namespace platform {

void FillPixels(const SurfaceView& view, const DisplayRect& rect, std::uint32_t value);

}  // namespace platform
