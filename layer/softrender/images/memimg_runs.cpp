/*
 * Builds two derived buffers of a software image body from its pixels: a run table that sorts each
 * row's pixels into transparent, opaque and translucent runs, and a premultiplied copy of an alpha
 * image. Both builders walk PixelStore row by row through Pitch and set the body's valid flag only
 * after the whole buffer is written. MemImgRunRow finds a row's runs through the offsets the run
 * builder stores after the run bytes, so it may only be used once a table has been built.
 */
#include "layer/softrender/images/memimg_runs.h"

#include <cstring>

namespace layer {

namespace {

// Copies `bytes` bytes into a zeroed word, so the bytes it does not read stay 0 in the result.
std::uint32_t ReadStored(const std::uint8_t* at, int bytes) {
    std::uint32_t value = 0;
    std::memcpy(&value, at, bytes);
    return value;
}

// Class of one stored pixel: 0 transparent, 1 opaque, 2 translucent.
int ClassOf(const MemImgBody& body, std::uint32_t pixel) {
    // Alpha is read only for alpha images without a palette: colour type 1 keeps it in the top
    // byte, type 0 in bits 16 to 23; for example, pixel 0x80FF0000 of type 1 has alpha 128 and is
    // class 2.
    if (body.AlphaFlag != 0 && body.PaletteFlag == 0) {
        const std::uint32_t alpha = body.ColorType == 1 ? pixel >> 24 : (pixel >> 16) & 0xFF;
        return alpha == 0 ? 0 : alpha == 255 ? 1 : 2;
    }
    // Without alpha, only an exact match with TransColor is transparent, so these images never
    // give class 2.
    return pixel == body.TransColor ? 0 : 1;
}

// The index follows Height rows of Width + 1 bytes, the most a row can take; for example, width 10
// and height 4 put it at byte 44, and its 16 bytes end exactly at (10 + 5) x 4 = 60.
std::uint8_t* RowIndex(const MemImgBody& body) {
    return body.RunTable + (std::int64_t{body.Width} + 1) * body.Height;
}

}  // namespace

// Expects a built table and a row from 0 to Height - 1; the stored 4-byte offset is relative to
// RunTable.
const std::uint8_t* MemImgRunRow(const MemImgBody& body, int row) {
    std::uint32_t offset = 0;
    std::memcpy(&offset, RowIndex(body) + std::int64_t{row} * 4, 4);
    return body.RunTable + offset;
}

int BuildMemImgRunTable(MEMIMG* image) {
    if (TestMemImgValid(image) == 0) {
        return -1;
    }
    MemImgBody& body = *image->Body;
    if (body.RunTable == nullptr || (body.ColorType != 0 && body.ColorType != 1)) {
        return -1;
    }
    const int bytes = body.Format->bytes_per_pixel;
    std::uint8_t* out = body.RunTable;
    std::uint8_t* index = RowIndex(body);
    for (int y = 0; y < body.Height; ++y) {
        const auto offset = static_cast<std::uint32_t>(out - body.RunTable);
        std::memcpy(index + std::int64_t{y} * 4, &offset, 4);
        const std::uint8_t* row = body.PixelStore + std::int64_t{y} * body.Pitch;
        int x = 0;
        while (x < body.Width) {
            const int run_class = ClassOf(body, ReadStored(row + x * bytes, bytes));
            int length = 1;
            // A run ends at the row's end, after 64 pixels (the most six length bits hold), or
            // where the class changes; for example, 100 opaque pixels give 127 (63 + 64), then 99
            // (35 + 64), then the end byte.
            while (x + length < body.Width && length < 64 &&
                   ClassOf(body, ReadStored(row + (x + length) * bytes, bytes)) == run_class) {
                ++length;
            }
            *out++ = static_cast<std::uint8_t>(length - 1 + 64 * run_class);
            x += length;
        }
        *out++ = kRunRowEnd;
    }
    body.RunTableValid = 1;
    return 0;
}

int BuildMemImgPremulCopy(MEMIMG* image) {
    // Both colour types are read as 4 bytes a pixel, so the body must hold 4-byte pixels.
    if (TestMemImgValid(image) == 0 || image->Body->PremulStore == nullptr ||
        image->Body->AlphaFlag == 0) {
        return -1;
    }
    MemImgBody& body = *image->Body;
    for (int y = 0; y < body.Height; ++y) {
        const std::uint8_t* row = body.PixelStore + std::int64_t{y} * body.Pitch;
        std::uint8_t* premul = body.PremulStore + std::int64_t{y} * body.Pitch;
        for (int x = 0; x < body.Width; ++x) {
            const std::uint32_t pixel = ReadStored(row + x * 4, 4);
            std::uint32_t out = 0;
            if (body.ColorType == 1) {
                const std::uint32_t a = pixel >> 24;
                // Each colour byte is scaled by a >> 8 rather than divided by 255, so alpha 255
                // turns 200 into 199; alpha itself is copied unchanged.
                for (int shift = 0; shift < 24; shift += 8) {
                    out |= ((((pixel >> shift) & 0xFF) * a) >> 8) << shift;
                }
                out |= a << 24;
            } else {
                // Type 0 keeps an R5G6B5 colour in the low 16 bits and its alpha in bits 16 to 23;
                // each field stays within its width, for example green 63 at alpha 128 becomes 31.
                const std::uint32_t a = (pixel >> 16) & 0xFF;
                out = ((pixel & 0x1F) * a >> 8) | (((pixel >> 5) & 0x3F) * a >> 8) << 5 |
                      (((pixel >> 11) & 0x1F) * a >> 8) << 11 | a << 16;
            }
            std::memcpy(premul + x * 4, &out, 4);
        }
    }
    body.PremulValid = 1;
    return 0;
}

}  // namespace layer
