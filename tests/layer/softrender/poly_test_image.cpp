/*
 * GuardedImage's constructor allocates a body kGuard pixels larger on every side, floods all of it
 * with a marker byte, shares the inner rectangle as the view that tests draw into, and zeroes that
 * view. Get, Set, Fill and Pixels address the view through the body's pitch. GuardIntact later
 * scans the whole body for any changed byte outside the view. State and UseIdentityWeights prepare
 * the draw state and blend weights that the polygon tests pass to the renderers.
 */
#include "tests/layer/softrender/poly_test_image.h"

#include <cstring>

#include "layer/softrender/blits/blend_tables.h"

namespace polytest {
namespace {

constexpr std::uint8_t kMarker = 0xA5;

}  // namespace

GuardedImage::GuardedImage(int width, int height, int colour_type, int palette_flag,
                           int alpha_flag) {
    // For a 9 by 7 image the body is 17 by 15 pixels.
    layer::SetupMemImg(&whole_, width + 2 * kGuard, height + 2 * kGuard, -1, 0, colour_type,
                       palette_flag, alpha_flag, 0, nullptr);
    const layer::MemImgBody& body = *whole_.Body;
    // Pitch times height covers any row padding too, so GuardIntact checks those bytes as well.
    std::memset(body.PixelStore, kMarker, static_cast<std::size_t>(body.Pitch) * body.Height);
    layer::ShareMemImgRect(&view_, &whole_, kGuard, kGuard, width, height);
    bytes_per_pixel_ = body.Format->bytes_per_pixel;
    // Zeroing the view leaves the marker only outside it, and lets tests treat any non-zero pixel
    // as drawn.
    Fill(0);
}

GuardedImage::~GuardedImage() {
    // The view is released before the body it was shared from.
    layer::ReleaseMemImg(&view_);
    layer::ReleaseMemImg(&whole_);
}

std::uint32_t GuardedImage::Get(int x, int y) const {
    const std::uint8_t* at =
        view_.Pixels + static_cast<std::ptrdiff_t>(y) * view_.Body->Pitch + x * bytes_per_pixel_;
    std::uint32_t value = 0;
    // Only bytes_per_pixel_ bytes are copied into a zeroed value, so the remaining bytes read as 0
    // for narrower pixels.
    std::memcpy(&value, at, bytes_per_pixel_);
    return value;
}

void GuardedImage::Set(int x, int y, std::uint32_t value) {
    std::uint8_t* at =
        view_.Pixels + static_cast<std::ptrdiff_t>(y) * view_.Body->Pitch + x * bytes_per_pixel_;
    std::memcpy(at, &value, bytes_per_pixel_);
}

void GuardedImage::Fill(std::uint32_t value) {
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            Set(x, y, value);
        }
    }
}

void GuardedImage::SetPalette(int index, std::uint32_t entry) {
    // Palette entries take 4 bytes for colour type 1 and 2 bytes otherwise, at offset index *
    // size.
    const int size = view_.Body->ColorType == 1 ? 4 : 2;
    std::memcpy(view_.Body->Palette + index * size, &entry, size);
}

std::vector<std::uint32_t> GuardedImage::Pixels() const {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            pixels.push_back(Get(x, y));
        }
    }
    return pixels;
}

bool GuardedImage::GuardIntact() const {
    const layer::MemImgBody& body = *whole_.Body;
    for (int y = 0; y < body.Height; ++y) {
        for (int x = 0; x < body.Pitch; ++x) {
            // Columns are counted in bytes here: for 32-bit pixels the view spans bytes 16 up to
            // 16 + 4 * width of each guarded row.
            const bool inside = y >= kGuard && y < kGuard + height() &&
                                x >= kGuard * bytes_per_pixel_ &&
                                x < (kGuard + width()) * bytes_per_pixel_;
            if (!inside &&
                body.PixelStore[static_cast<std::ptrdiff_t>(y) * body.Pitch + x] != kMarker) {
                return false;
            }
        }
    }
    return true;
}

layer::SoftDrawState State(int code, int p, std::uint32_t bright) {
    layer::SoftDrawState state;
    // The bounds lie far beyond any test image, so clipping comes only from the image unless a
    // test narrows draw_area.
    state.draw_area = layer::Rect{-100000, -100000, 100000, 100000};
    state.blend_mode = code;
    state.blend_parameter = p;
    state.bright_color = bright;
    return state;
}

void UseIdentityWeights() {
    layer::BuildBlendGraphWeightTable(128, 255);
}

}  // namespace polytest
