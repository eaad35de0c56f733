// The layer's own raw format: "BGRA", a channel-width word (8 or 16 bits per channel), width
// and height, then rows of B, G, R, A top to bottom without padding.
#include <cstdint>
#include <cstring>

#include "layer/media/image_files/image_loaders.h"
#include "layer/media/little_endian.h"
#include "layer/media/tracked_block.h"
#include "layer/softrender/pixels/pixel_format_presets.h"

namespace layer {

namespace {

// The only two channel-width words accepted; any other word fails the decode.
constexpr std::uint32_t kEightBitChannels = 0x08080808;
constexpr std::uint32_t kSixteenBitChannels = 0x10101010;

// Keeps the high byte of each 16-bit channel of a row.
void NarrowRow(const std::uint8_t* in, int width, std::uint8_t* out) {
    // The input holds width * 4 channels of two bytes each, low byte first, so in[i * 2 + 1] is
    // the high byte: a channel stored as 34 12 gives 0x12.
    for (int i = 0; i < width * 4; ++i) {
        out[i] = in[i * 2 + 1];
    }
}

}  // namespace

// Reads the 16-byte header and checks the size against the budget and the stream length before
// allocating. 8-bit data then goes straight into the block, and 16-bit data is narrowed row by
// row. Returns 0 with the image owning the pixels, or -1 with the image left unset.
int DecodeBgra(const BoundStream& stream, GraphImage* image) {
    std::uint8_t header[16];
    if (!StreamReadBytes(stream, header, sizeof header) || std::memcmp(header, "BGRA", 4) != 0) {
        return -1;
    }
    const std::uint32_t channels = ReadLe32(header + 4);
    const std::uint32_t width = ReadLe32(header + 8);
    const std::uint32_t height = ReadLe32(header + 12);
    if ((channels != kEightBitChannels && channels != kSixteenBitChannels) ||
        !FitsDecodeBudget(width, height)) {
        return -1;
    }
    // Output bytes at four 8-bit channels a pixel, computed in 64 bits so the product cannot wrap.
    // 16-bit input needs twice this in the stream: a 2x2 picture gives 16 output bytes and needs
    // 32 input bytes.
    const std::int64_t size = std::int64_t{width} * height * 4;
    const std::int64_t remaining = StreamBytesFrom(stream, 16);
    const int stored_bytes = channels == kEightBitChannels ? 1 : 2;
    if (remaining < size * stored_bytes) {
        return -1;
    }
    TrackedBlock pixels = TrackedBlock::Allocate(static_cast<std::size_t>(size));
    if (!pixels) {
        return -1;
    }
    if (channels == kEightBitChannels) {
        if (!StreamReadBytes(stream, pixels.get(), static_cast<std::size_t>(size))) {
            return -1;
        }
    } else {
        // One row buffer of width * 8 bytes, reused for every 16-bit row.
        TrackedBlock row = TrackedBlock::Allocate(std::size_t{width} * 8);
        if (!row) {
            return -1;
        }
        for (std::uint32_t y = 0; y < height; ++y) {
            if (!StreamReadBytes(stream, row.get(), std::size_t{width} * 8)) {
                return -1;
            }
            NarrowRow(row.get(), static_cast<int>(width),
                      pixels.get() + std::size_t{y} * width * 4);
        }
    }
    FillArgb32Format(&image->format);
    image->width = static_cast<int>(width);
    image->height = static_cast<int>(height);
    image->pitch = static_cast<int>(width * 4);
    // Ownership of the pixels passes to the image only here, after every read has succeeded.
    image->pixels = pixels.Release();
    return 0;
}

}  // namespace layer
