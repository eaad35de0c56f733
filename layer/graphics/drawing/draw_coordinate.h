#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace layer {

// A drawing coordinate in whole pixels, toward zero. Past a billion pixels it stands at a
// billion: off every screen, and still clear of overflow when a route moves it by the screen's
// origin. A coordinate that is no number stands at 0.
inline std::int32_t DrawCoordinate(double value) {
    constexpr double kFarOff = 1 << 30;
    return std::isnan(value) ? 0 : static_cast<std::int32_t>(std::clamp(value, -kFarOff, kFarOff));
}

}  // namespace layer
