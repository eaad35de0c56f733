#pragma once

namespace platform {

// A rectangle of a surface's pixels, right and bottom exclusive.
struct DisplayRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

}  // namespace platform
