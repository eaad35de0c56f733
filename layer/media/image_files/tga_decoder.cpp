// TGA files of types 1 and 9 (colour-mapped, plain and run-length) and 2 and 10 (true colour,
// plain and run-length) in 16, 24 or 32 bits, stored in any row and column order.
#include <cstdint>
#include <cstring>

#include "layer/media/image_files/image_loaders.h"
#include "layer/media/little_endian.h"
#include "layer/media/tracked_block.h"
#include "layer/softrender/pixels/pixel_format_presets.h"

namespace layer {

namespace {

// The fixed header is 18 bytes; HasFooter checks only the 4-byte extension offset at footer byte 0
// and the 16-byte signature at byte 8 of the last 26 bytes.
constexpr int kHeaderSize = 18;
constexpr int kFooterSize = 26;
// Largest width or height accepted, checked in DecodeTga before any allocation.
constexpr int kMaxSide = 8192;

struct TgaHeader {
    int id_length = 0;
    int colour_map_type = 0;
    int image_type = 0;
    int map_first = 0;
    int map_length = 0;
    int map_entry_bits = 0;
    int x_origin = 0;
    int y_origin = 0;
    int width = 0;
    int height = 0;
    int pixel_bits = 0;
    int descriptor = 0;
};

// Byte offsets: 0 ID length, 1 map type, 2 image type, 3 and 5 first map entry and map length, 7
// entry bits, 8 and 10 origin, 12 and 14 width and height, 16 pixel bits, 17 descriptor; 16-bit
// fields are little-endian.
TgaHeader ParseHeader(const std::uint8_t* at) {
    return TgaHeader{at[0],
                     at[1],
                     at[2],
                     ReadLe16(at + 3),
                     ReadLe16(at + 5),
                     at[7],
                     ReadLe16(at + 8),
                     ReadLe16(at + 10),
                     ReadLe16(at + 12),
                     ReadLe16(at + 14),
                     at[16],
                     at[17]};
}

bool IsColourMapped(const TgaHeader& header) {
    return header.image_type == 1 || header.image_type == 9;
}

bool IsRunLength(const TgaHeader& header) {
    return header.image_type == 9 || header.image_type == 10;
}

// A footer counts only with extension offset 0 and the signature in place.
bool HasFooter(const BoundStream& stream) {
    std::uint8_t footer[kFooterSize];
    // Seeks with origin 2 to the last 26 bytes; any failed seek or read counts as no footer.
    return StreamSeek(stream, -kFooterSize, 2) && StreamReadBytes(stream, footer, sizeof footer) &&
           std::memcmp(footer + 8, "TRUEVISION-XFILE", 16) == 0 && ReadLe32(footer) == 0;
}

// Reads the colour map into a zeroed table of 256 entries.
bool ReadColourMap(const BoundStream& stream, const TgaHeader& header, int pixel_bytes,
                   std::uint8_t* table) {
    // Keeps the copy inside the 256-entry table, e.g. map_first 250 with map_length 10 gives 260
    // and is refused; entries outside the loaded range stay zero, so indices pointing there give
    // zero pixels.
    if (header.map_first + header.map_length > 256) {
        return false;
    }
    // Entries sit at index times pixel_bytes, the same entry size the output pixels use, since
    // map_entry_bits sets both.
    return StreamReadBytes(stream, table + header.map_first * pixel_bytes,
                           static_cast<std::size_t>(header.map_length) * pixel_bytes);
}

// Expands packets of `value_bytes`-byte values (indices or pixels) until `count` values are
// written; false when a packet runs past the image or the data.
bool ExpandPackets(const std::uint8_t* data, std::size_t size, int value_bytes, std::int64_t count,
                   std::uint8_t* out) {
    std::size_t at = 0;
    std::int64_t written = 0;
    // The header byte's low 7 bits plus one give the run (1..128); the top bit set means one value
    // repeated, clear means run literal values follow. For 3-byte values, 0x83 writes one value 4
    // times from 3 data bytes, and 0x02 copies 3 values from 9 bytes.
    while (written < count) {
        if (at >= size) {
            return false;
        }
        const int header = data[at++];
        const int run = (header & 0x7F) + 1;
        const bool repeated = (header & 0x80) != 0;
        const std::size_t needed = static_cast<std::size_t>(repeated ? 1 : run) * value_bytes;
        // A run overshooting count is refused rather than clipped, so out never gets more than
        // count values; bytes after the last needed packet are ignored.
        if (written + run > count || at + needed > size) {
            return false;
        }
        for (int i = 0; i < run; ++i) {
            std::memcpy(out + (written + i) * value_bytes,
                        data + at + (repeated ? 0 : i * value_bytes), value_bytes);
        }
        at += needed;
        written += run;
    }
    return true;
}

// The stored values (pixels, or indices of a colour-mapped image), one after another.
bool ReadValues(const BoundStream& stream, const TgaHeader& header, bool footer, int value_bytes,
                std::uint8_t* out) {
    const std::int64_t count = std::int64_t{header.width} * header.height;
    const std::int64_t start = StreamTell(stream);
    // Counts what the stream holds from the current position, which is past the header, ID and
    // colour map; a negative answer is a failure.
    std::int64_t available = StreamBytesFrom(stream, start);
    if (available < 0) {
        return false;
    }
    if (!IsRunLength(header)) {
        // Plain data must hold all count values; trailing bytes, a footer included, are never
        // read.
        return count * value_bytes <= available &&
               StreamReadBytes(stream, out, static_cast<std::size_t>(count * value_bytes));
    }
    // Run-length data has no stored length, so everything up to the footer is read into one block
    // and ExpandPackets stops once count values are made.
    if (footer) {
        available -= kFooterSize;
    }
    if (available <= 0) {
        return false;
    }
    TrackedBlock data = TrackedBlock::Allocate(static_cast<std::size_t>(available));
    return data && StreamReadBytes(stream, data.get(), static_cast<std::size_t>(available)) &&
           ExpandPackets(data.get(), static_cast<std::size_t>(available), value_bytes, count, out);
}

// Rows into top-to-bottom, left-to-right order.
TrackedBlock Reorient(TrackedBlock stored, const TgaHeader& header, int pixel_bytes) {
    // Descriptor bit 0x20 clear means the first stored row is the bottom one; bit 0x10 set means
    // each row starts at its right edge. Data already top-down and left-to-right is returned
    // without a copy.
    const bool bottom_up = (header.descriptor & 0x20) == 0;
    const bool right_to_left = (header.descriptor & 0x10) != 0;
    if (!bottom_up && !right_to_left) {
        return stored;
    }
    const std::size_t pitch = static_cast<std::size_t>(header.width) * pixel_bytes;
    TrackedBlock turned = TrackedBlock::Allocate(pitch * header.height);
    if (!turned) {
        return turned;
    }
    for (int y = 0; y < header.height; ++y) {
        // With bottom_up and height 3, output row 0 takes stored row 2 and output row 2 takes
        // stored row 0.
        const std::uint8_t* in = stored.get() + (bottom_up ? header.height - 1 - y : y) * pitch;
        std::uint8_t* out = turned.get() + y * pitch;
        for (int x = 0; x < header.width; ++x) {
            const int from = right_to_left ? header.width - 1 - x : x;
            std::memcpy(out + x * pixel_bytes, in + from * pixel_bytes, pixel_bytes);
        }
    }
    return turned;
}

void FillTgaFormat(int depth, PixelFormat* format) {
    if (depth == 16) {
        // 16-bit pixels get 5-5-5 red, green and blue masks and no alpha mask; only depth 32
        // reaches the last branch, since DecodeTga accepts just 16, 24 and 32.
        FillFormatFromMasks(format, 16, 0x7C00, 0x3E0, 0x1F, 0);
    } else if (depth == 24) {
        FillRgb24Format(format);
    } else {
        FillArgb32Format(format);
    }
}

}  // namespace

int DecodeTga(const BoundStream& stream, GraphImage* image) {
    // The footer is looked for first because it moves the end of run-length data; HasFooter leaves
    // the stream near its end, hence the seek back to 0.
    const bool footer = HasFooter(stream);
    std::uint8_t bytes[kHeaderSize];
    if (!StreamSeek(stream, 0, 0) || !StreamReadBytes(stream, bytes, sizeof bytes)) {
        return -1;
    }
    const TgaHeader header = ParseHeader(bytes);
    const bool mapped = IsColourMapped(header);
    // For colour-mapped types the output depth is the map's entry size, because every index is
    // replaced by a map entry.
    const int depth = mapped ? header.map_entry_bits : header.pixel_bits;
    if ((header.image_type != 1 && header.image_type != 2 && header.image_type != 9 &&
         header.image_type != 10) ||
        header.x_origin != 0 || header.y_origin != 0 || header.width > kMaxSide ||
        header.height > kMaxSide || !FitsDecodeBudget(header.width, header.height) ||
        (depth != 16 && depth != 24 && depth != 32)) {
        return -1;
    }
    const int pixel_bytes = depth / 8;
    const std::size_t count = static_cast<std::size_t>(header.width) * header.height;
    // Skips the header and the image ID field of id_length bytes.
    if (!StreamSeek(stream, kHeaderSize + header.id_length, 0)) {
        return -1;
    }
    TrackedBlock pixels = TrackedBlock::Allocate(count * pixel_bytes);
    if (!pixels) {
        return -1;
    }
    if (mapped) {
        // 256 entries of up to 4 bytes, zeroed so unloaded entries read as zero; a one-byte index
        // times at most 4 stays inside the 1024 bytes.
        std::uint8_t table[256 * 4] = {};
        TrackedBlock indices = TrackedBlock::Allocate(count);
        if (!indices || !ReadColourMap(stream, header, pixel_bytes, table) ||
            !ReadValues(stream, header, footer, 1, indices.get())) {
            return -1;
        }
        for (std::size_t i = 0; i < count; ++i) {
            std::memcpy(pixels.get() + i * pixel_bytes, table + indices.get()[i] * pixel_bytes,
                        pixel_bytes);
        }
    } else {
        // A colour map that a true-colour file carries anyway lies before the pixels.
        const int map_bytes =
            header.colour_map_type == 1 ? header.map_length * ((header.map_entry_bits + 7) / 8) : 0;
        // The map size is counted in whole bytes per entry, e.g. 256 entries of 24 bits skip 768
        // bytes; origin 1 seeks from the current position, just past the ID field.
        if (!StreamSeek(stream, map_bytes, 1) ||
            !ReadValues(stream, header, footer, pixel_bytes, pixels.get())) {
            return -1;
        }
    }
    // Reorient hands back either the same block or a new one; an empty result means its allocation
    // failed.
    pixels = Reorient(std::move(pixels), header, pixel_bytes);
    if (!pixels) {
        return -1;
    }
    FillTgaFormat(depth, &image->format);
    image->width = header.width;
    image->height = header.height;
    // Rows are packed without padding, so the pitch is exactly width times bytes per pixel.
    image->pitch = header.width * pixel_bytes;
    // The image takes the pixels here; every earlier failure leaves the image untouched.
    image->pixels = pixels.Release();
    return 0;
}

}  // namespace layer
