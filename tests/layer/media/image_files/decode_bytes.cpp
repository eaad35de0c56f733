/*
 * Test helpers for decoding. DecodeBytes wraps a byte vector in a memory stream and runs a loader
 * over it. DecodedImage decodes at construction, owns the resulting image until destruction, and
 * reads pixels back either as colours or as raw stored values.
 */
#include "tests/layer/media/image_files/decode_bytes.h"

#include "layer/core/files/stream_functions.h"
#include "layer/media/images/image_creation.h"
#include "layer/media/images/image_pixels.h"
#include "layer/softrender/pixels/pixel_bytes.h"

namespace test {

int DecodeBytes(const Bytes& bytes, layer::GraphImage* image, layer::ImageLoader loader) {
    layer::BoundStream stream{
        *layer::GetMemoryStreamFunctions(),
        layer::OpenMemoryStream(bytes.data(), static_cast<std::int64_t>(bytes.size()))};
    *image = layer::GraphImage{};
    // The image is reset to empty before the loader runs, so no fields from an earlier decode
    // survive a failure.
    const int result = loader(stream, image);
    // The stream is closed once the loader returns, whether it succeeded or failed.
    layer::CloseMemoryStream(stream.stream);
    return result;
}

// image_ is declared before result_, so it is already constructed when its address is passed to
// DecodeBytes.
DecodedImage::DecodedImage(const Bytes& bytes, layer::ImageLoader loader)
    : result_(DecodeBytes(bytes, &image_, loader)) {}

DecodedImage::~DecodedImage() {
    // Frees the image whether or not the decode succeeded.
    layer::FreeGraphImage(&image_);
}

Rgba DecodedImage::at(int x, int y) {
    int red = 0, green = 0, blue = 0, alpha = 0;
    layer::FetchImagePixel(&image_, x, y, &red, &green, &blue, &alpha);
    // FetchImagePixel returns the channels as ints whatever the decoded format, and they are
    // narrowed to bytes here.
    return Rgba{static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(alpha)};
}

std::uint32_t DecodedImage::value(int x, int y) const {
    // The pixel starts at y * pitch + x * bytes_per_pixel, and x and y must lie inside the image.
    return layer::LoadPixelValue(
        image_.pixels + y * image_.pitch + x * image_.format.bytes_per_pixel,
        image_.format.bytes_per_pixel);
}

}  // namespace test
