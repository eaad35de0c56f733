#include "platform/display/surface_fill.h"

#include <cstring>

#include "platform/display/pixel_fields.h"

namespace platform {

// The first row a pixel at a time, the others copied from it.
void FillPixels(const SurfaceView& view, const DisplayRect& rect, std::uint32_t value) {
    if (RectEmpty(rect)) {
        return;
    }
    for (int x = rect.left; x < rect.right; ++x) {
        StorePixel(view.At(x, rect.top), view.bytes_per_pixel, value);
    }
    const std::uint8_t* first = view.At(rect.left, rect.top);
    const std::size_t row = static_cast<std::size_t>(rect.right - rect.left) * view.bytes_per_pixel;
    for (int y = rect.top + 1; y < rect.bottom; ++y) {
        std::memcpy(view.At(rect.left, y), first, row);
    }
}

}  // namespace platform
