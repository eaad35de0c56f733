#pragma once

// Whole pixels of a text's place or of a length stretched by its zoom.

#include <algorithm>
#include <cmath>

namespace layer {

// Toward zero. Past half a billion pixels a value stands at half a billion: off every screen,
// and the span between two such values, or one moved by a graph's size, still fits an int. A
// value that is no number stands at 0.
inline int TextPixels(double value) {
    constexpr double kFarOff = 1 << 29;
    return std::isnan(value) ? 0 : static_cast<int>(std::clamp(value, -kFarOff, kFarOff));
}

}  // namespace layer
