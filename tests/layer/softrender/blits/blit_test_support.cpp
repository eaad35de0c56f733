/*
 * Owns one MEMIMG record for a test: the constructor sets it up and throws if setup fails, and the
 * destructor releases it. Get, Set and SetPaletteEntry copy pixel and palette values in and out of
 * the record's memory at its byte width, while Bytes and FillRandom work on the whole store,
 * padding included.
 */
#include "tests/layer/softrender/blits/blit_test_support.h"

#include <cstring>
#include <stdexcept>

namespace layer::test_support {

Image::Image(int width, int height, int color_type, int palette_flag, int alpha_flag,
             std::uint32_t trans_color, int derived_buffers) {
    if (SetupMemImg(&image_, width, height, -1, trans_color, color_type, palette_flag, alpha_flag,
                    derived_buffers, nullptr) != 0) {
        throw std::runtime_error("SetupMemImg failed");
    }
    FillMemImgRaw(&image_, nullptr, 0);
}

std::uint32_t Image::Get(int x, int y) const {
    const int bytes = MemImgBytesPerPixel(image_);
    std::uint32_t value = 0;
    // Only the first bytes-per-pixel bytes of value are filled and the rest stay zero, so a 2-byte
    // pixel comes back with its upper half clear.
    std::memcpy(&value, image_.Pixels + y * image_.Body->Pitch + x * bytes, bytes);
    return value;
}

void Image::Set(int x, int y, std::uint32_t value) {
    const int bytes = MemImgBytesPerPixel(image_);
    // Copies only the first bytes-per-pixel bytes of value; x and y must lie inside the image
    // because the offset is not checked.
    std::memcpy(image_.Pixels + y * image_.Body->Pitch + x * bytes, &value, bytes);
}

void Image::SetPaletteEntry(int index, std::uint32_t value) {
    // Any colour type other than 1 is given 2-byte entries.
    const int bytes = image_.Body->ColorType == 1 ? 4 : 2;
    std::memcpy(image_.Body->Palette + index * bytes, &value, bytes);
}

std::vector<std::uint8_t> Image::Bytes() const {
    const std::uint8_t* store = image_.Body->PixelStore;
    // Reads from PixelStore rather than Pixels, covering Pitch times Height bytes.
    return {store, store + static_cast<std::size_t>(image_.Body->Pitch) * image_.Body->Height};
}

void Image::FillRandom(std::mt19937& rng) {
    std::uint8_t* store = image_.Body->PixelStore;
    const std::size_t size = static_cast<std::size_t>(image_.Body->Pitch) * image_.Body->Height;
    for (std::size_t i = 0; i < size; ++i) {
        // Each byte takes the low eight bits of one draw, so the same seed fills the same bytes.
        store[i] = static_cast<std::uint8_t>(rng());
    }
}

}  // namespace layer::test_support
