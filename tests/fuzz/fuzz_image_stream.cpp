// Bytes through a memory stream into the image decoders; every decoded pixel is read back.
#include <cstdint>

#include "layer/core/files/stream_functions.h"
#include "layer/media/image_files/image_loaders.h"
#include "layer/media/images/image_creation.h"
#include "layer/media/images/image_pixels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const layer::StreamValue stream =
        layer::OpenMemoryStream(data, static_cast<std::int64_t>(size));
    // Binds the memory stream functions to the stream, so the decoders read the input through the
    // same interface they use for files.
    const layer::BoundStream bound{*layer::GetMemoryStreamFunctions(), stream};
    layer::GraphImage image;
    // Zero means decoded. Each pixel in the reported width and height is then fetched, so a size
    // larger than the decoded data shows up as a bad read.
    if (layer::DecodeImageFromStream(bound, &image) == 0) {
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                layer::FetchImagePixel(&image, x, y, nullptr, nullptr, nullptr, nullptr);
            }
        }
    }
    // The image is freed and the stream closed whether decoding succeeded or not.
    layer::FreeGraphImage(&image);
    layer::CloseMemoryStream(stream);
    return 0;
}
