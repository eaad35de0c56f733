/*
 * Builds image files as byte vectors for tests. BMP, TGA, the BGRA container and DDS are assembled
 * field by field with the little-endian Put16 and Put32 helpers, while PNG and JPEG go through
 * libpng's and libjpeg's writers into memory. A spec struct is filled by a Layout helper or by
 * hand. Its pixel payload comes from PackIndexRows, PackValueRows or TgaPackets, and a Make
 * function puts the header in front. Truncated and BitFlipped then damage a finished copy, and
 * WriteFile puts any result on disk.
 */
#include "tests/layer/media/images/image_fixtures.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "layer/media/image_files/jpeg_library.h"

namespace test {

namespace {

// Writes the low byte first and drops everything above bit 15, so 0x1234 becomes 0x34, 0x12.
void Put16(Bytes* out, std::uint32_t value) {
    out->push_back(static_cast<std::uint8_t>(value));
    out->push_back(static_cast<std::uint8_t>(value >> 8));
}

// Low half, then high half, so 0x11223344 is written as 44 33 22 11.
void Put32(Bytes* out, std::uint32_t value) {
    Put16(out, value);
    Put16(out, value >> 16);
}

void Append(Bytes* out, const Bytes& more) {
    out->insert(out->end(), more.begin(), more.end());
}

// Repeats the top three bits of a 5-bit value in the low bits, so 31 gives 255, 16 gives 132 and 1
// gives 8. Shifting the result right by 3 gives v back. v must lie in 0..31.
std::uint8_t Widen5(int v) {
    return static_cast<std::uint8_t>(v << 3 | v >> 2);
}

// Rounds the row's bit count up to whole bytes, then up to a multiple of 4. Width 5 at 4 bits is
// 20 bits, which is 3 bytes, padded to 4. Width 3 at 24 bits is 9 bytes, padded to 12.
int RowSize(int width, int bits) {
    return ((width * bits + 7) / 8 + 3) & ~3;
}

}  // namespace

// Each channel formula is taken modulo 32 before widening, so every component survives a 5-bit
// round trip. Pixels are pushed row by row from the top, matching Picture::at.
Picture SamplePicture(int width, int height) {
    Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.pixels.push_back(Rgba{Widen5((x * 7 + y * 3) % 32), Widen5((x * 5 + 11) % 32),
                                          Widen5((y * 9 + x + 4) % 32), 255});
        }
    }
    return picture;
}

BmpSpec BmpLayout(int width, int height, int bit_count, std::uint32_t compression) {
    BmpSpec recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.bit_count = bit_count;
    recipe.compression = compression;
    return recipe;
}

Bytes MakeBmp(const BmpSpec& recipe) {
    // Three 32-bit masks follow the 40-byte info header when asked for.
    const std::uint32_t extra = recipe.write_masks ? 12 : 0;
    // The 14-byte file header, the 40-byte info header, the masks and 4 bytes per palette entry.
    // With 16 entries and no masks this gives 14 + 40 + 64 = 118.
    const std::uint32_t offset =
        14 + 40 + extra + static_cast<std::uint32_t>(recipe.palette.size()) * 4;
    Bytes out = {'B', 'M'};
    Put32(&out, offset + static_cast<std::uint32_t>(recipe.data.size()));
    Put32(&out, 0);
    Put32(&out, offset);
    Put32(&out, 40);
    Put32(&out, static_cast<std::uint32_t>(recipe.width));
    // A negative height keeps its two's-complement bits through the cast, so a reader taking the
    // field as signed sees the top-down layout.
    Put32(&out, static_cast<std::uint32_t>(recipe.height));
    Put16(&out, 1);
    Put16(&out, static_cast<std::uint32_t>(recipe.bit_count));
    Put32(&out, recipe.compression);
    Put32(&out, static_cast<std::uint32_t>(recipe.data.size()));
    Put32(&out, 2835);
    Put32(&out, 2835);
    // Taken from the spec rather than from the palette size, so a test can make the two disagree.
    Put32(&out, recipe.colours_used);
    Put32(&out, 0);
    if (recipe.write_masks) {
        for (std::uint32_t mask : recipe.masks) {
            Put32(&out, mask);
        }
    }
    for (const Rgba& entry : recipe.palette) {
        // The Rgba alpha is not written; the fourth byte is always 0.
        out.insert(out.end(), {entry.blue, entry.green, entry.red, 0});
    }
    Append(&out, recipe.data);
    return out;
}

// indices must hold width times the absolute height entries, listed top to bottom, each small
// enough for bits.
Bytes PackIndexRows(const std::vector<std::uint8_t>& indices, int width, int height, int bits) {
    const int stored_height = height < 0 ? -height : height;
    const int row_size = RowSize(width, bits);
    // Zero-filled, so row padding stays 0 and the OR below only has to set bits.
    Bytes out(static_cast<std::size_t>(row_size) * stored_height, 0);
    for (int stored = 0; stored < stored_height; ++stored) {
        // A positive height stores the bottom row first (stored row 0 is y = height - 1); a
        // negative height stores rows top to bottom.
        const int y = height < 0 ? stored : stored_height - 1 - stored;
        std::uint8_t* row = out.data() + stored * row_size;
        for (int x = 0; x < width; ++x) {
            const int bit = x * bits;
            // Packs the most significant bits first. At 4 bits, x = 0 is shifted by 4 into the
            // high nibble and x = 1 by 0 into the low nibble of the same byte.
            row[bit / 8] |=
                static_cast<std::uint8_t>(indices[y * width + x] << (8 - bits - bit % 8));
        }
    }
    return out;
}

Bytes PackValueRows(const std::vector<std::uint32_t>& values, int width, int height, int bytes) {
    const int stored_height = height < 0 ? -height : height;
    // Rows are padded like BMP rows: width 3 at 2 bytes is 6 bytes, padded to 8.
    const int row_size = RowSize(width, bytes * 8);
    Bytes out(static_cast<std::size_t>(row_size) * stored_height, 0);
    for (int stored = 0; stored < stored_height; ++stored) {
        const int y = height < 0 ? stored : stored_height - 1 - stored;
        for (int x = 0; x < width; ++x) {
            for (int i = 0; i < bytes; ++i) {
                // Each value is split into bytes low byte first, and bits above 8 times bytes are
                // dropped.
                out[stored * row_size + x * bytes + i] =
                    static_cast<std::uint8_t>(values[y * width + x] >> (8 * i));
            }
        }
    }
    return out;
}

Bytes MakeTga(const TgaSpec& recipe) {
    // The 18-byte header starts with the id length, the colour map type and the image type. The
    // 16-bit fields that follow are little-endian.
    Bytes out = {static_cast<std::uint8_t>(recipe.id.size()),
                 static_cast<std::uint8_t>(recipe.colour_map_type),
                 static_cast<std::uint8_t>(recipe.image_type)};
    Put16(&out, static_cast<std::uint32_t>(recipe.map_first));
    Put16(&out, static_cast<std::uint32_t>(recipe.map_length));
    out.push_back(static_cast<std::uint8_t>(recipe.map_entry_bits));
    Put16(&out, static_cast<std::uint32_t>(recipe.x_origin));
    Put16(&out, static_cast<std::uint32_t>(recipe.y_origin));
    Put16(&out, static_cast<std::uint32_t>(recipe.width));
    Put16(&out, static_cast<std::uint32_t>(recipe.height));
    out.push_back(static_cast<std::uint8_t>(recipe.pixel_bits));
    out.push_back(static_cast<std::uint8_t>(recipe.descriptor));
    Append(&out, recipe.id);
    Append(&out, recipe.colour_map);
    Append(&out, recipe.data);
    // Adds the extension offset, a zero word and the signature. sizeof counts the signature's
    // terminating zero, so 18 bytes are added for it.
    if (recipe.footer) {
        Put32(&out, recipe.extension_offset);
        Put32(&out, 0);
        const char signature[] = "TRUEVISION-XFILE.";
        out.insert(out.end(), signature, signature + sizeof signature);
    }
    return out;
}

Bytes TgaPackets(const Bytes& values, int value_bytes) {
    // A trailing partial value, if any, is ignored.
    const std::size_t count = values.size() / value_bytes;
    auto same = [&](std::size_t a, std::size_t b) {
        return std::memcmp(&values[a * value_bytes], &values[b * value_bytes], value_bytes) == 0;
    };
    Bytes out;
    std::size_t i = 0;
    while (i < count) {
        std::size_t run = 1;
        // The repeat run grows while the next value equals the first, capped at 128 values per
        // packet.
        while (i + run < count && run < 128 && same(i, i + run)) {
            ++run;
        }
        if (run > 1) {
            // A repeat packet holds 0x80 | (count - 1) and one copy of the value, so three equal
            // values give 0x82 and the value.
            out.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
            out.insert(out.end(), &values[i * value_bytes], &values[(i + 1) * value_bytes]);
        } else {
            // The literal grows until the next two values are equal (where a run would start), the
            // data ends, or 128 values are reached. For A B C C, it stops after A B, giving header
            // 1, A, B, then 0x81 with C.
            std::size_t literal = 1;
            while (i + literal < count && literal < 128 &&
                   (i + literal + 1 >= count || !same(i + literal, i + literal + 1))) {
                ++literal;
            }
            out.push_back(static_cast<std::uint8_t>(literal - 1));
            out.insert(out.end(), &values[i * value_bytes], &values[(i + literal) * value_bytes]);
            // Lets the shared advance below skip the values the literal packet consumed.
            run = literal;
        }
        i += run;
    }
    return out;
}

Bytes MakeBgra8(const Picture& picture) {
    // Magic, a word with 0x08 in every byte, width and height, then each pixel as B, G, R, A in
    // Picture order.
    Bytes out = {'B', 'G', 'R', 'A'};
    Put32(&out, 0x08080808);
    Put32(&out, static_cast<std::uint32_t>(picture.width));
    Put32(&out, static_cast<std::uint32_t>(picture.height));
    for (const Rgba& pixel : picture.pixels) {
        out.insert(out.end(), {pixel.blue, pixel.green, pixel.red, pixel.alpha});
    }
    return out;
}

// Same layout as MakeBgra8, with 0x10 in each byte of the word and 16-bit little-endian channels.
// channels is written as given, without checking it against the size.
Bytes MakeBgra16(int width, int height, const std::vector<std::uint16_t>& channels) {
    Bytes out = {'B', 'G', 'R', 'A'};
    Put32(&out, 0x10101010);
    Put32(&out, static_cast<std::uint32_t>(width));
    Put32(&out, static_cast<std::uint32_t>(height));
    for (std::uint16_t channel : channels) {
        Put16(&out, channel);
    }
    return out;
}

// The first letter goes in the low byte, so Put32 writes the letters back in order. letters must
// have at least four characters.
std::uint32_t FourCc(const char* letters) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(letters[0])) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(letters[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(letters[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(letters[3])) << 24;
}

// After the magic, the words written add up to the 124 bytes declared: 7 header words, 11
// reserved, 8 for the 32-byte pixel format, then caps and 4 zeros. Height comes before width.
Bytes MakeDds(const DdsSpec& recipe) {
    Bytes out = {'D', 'D', 'S', ' '};
    Put32(&out, 124);
    Put32(&out, recipe.flags);
    Put32(&out, static_cast<std::uint32_t>(recipe.height));
    Put32(&out, static_cast<std::uint32_t>(recipe.width));
    Put32(&out, recipe.pitch);
    Put32(&out, 0);
    Put32(&out, recipe.mip_count);
    for (int i = 0; i < 11; ++i) {
        Put32(&out, 0);
    }
    Put32(&out, 32);
    Put32(&out, recipe.format_flags);
    Put32(&out, recipe.four_cc);
    Put32(&out, recipe.rgb_bits);
    for (std::uint32_t mask : recipe.masks) {
        Put32(&out, mask);
    }
    Put32(&out, recipe.caps);
    for (int i = 0; i < 4; ++i) {
        Put32(&out, 0);
    }
    Append(&out, recipe.data);
    return out;
}

// Gives 8 bytes: both end points little-endian, then a word with pixel i's index in bits 2i and 2i
// + 1. Pixel 0 is lowest. indices needs 16 entries, and only their low two bits are kept.
Bytes DxtColourBlock(std::uint16_t colour0, std::uint16_t colour1,
                     const std::vector<int>& indices) {
    Bytes out;
    Put16(&out, colour0);
    Put16(&out, colour1);
    std::uint32_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        bits |= static_cast<std::uint32_t>(indices[i] & 3) << (2 * i);
    }
    Put32(&out, bits);
    return out;
}

namespace {

// libpng's write callback. The io pointer is the Bytes registered in png_set_write_fn.
void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The output is in memory, so there is nothing to flush.
void FlushNothing(png_structp) {}

}  // namespace

PngSpec PngLayout(int width, int height, int bit_depth, int colour_type, bool interlaced) {
    PngSpec recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.bit_depth = bit_depth;
    recipe.colour_type = colour_type;
    recipe.interlaced = interlaced;
    return recipe;
}

Bytes MakePng(const PngSpec& recipe) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // No jump buffer: a fixture the library refuses aborts the test run.
    png_set_write_fn(png, &out, AppendPngBytes, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(recipe.width),
                 static_cast<png_uint_32>(recipe.height), recipe.bit_depth, recipe.colour_type,
                 recipe.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (const Rgba& entry : recipe.palette) {
        palette.push_back(png_color{entry.red, entry.green, entry.blue});
    }
    // A PLTE chunk is written only when a palette is given.
    if (!palette.empty()) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    png_color_16 grey_key{};
    if (!recipe.transparency.empty()) {
        if (recipe.colour_type == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, recipe.transparency.data(),
                         static_cast<int>(recipe.transparency.size()), nullptr);
        } else {
            // For non-palette types the first two transparency bytes form a big-endian 16-bit key,
            // so {0x01, 0x02} gives 0x0102. It is put in both gray and red.
            grey_key.gray =
                static_cast<png_uint_16>(recipe.transparency[0] << 8 | recipe.transparency[1]);
            grey_key.red = grey_key.gray;
            png_set_tRNS(png, info, nullptr, 0, &grey_key);
        }
    }
    png_write_info(png, info);
    // rows must hold exactly height rows of equal length, since the row size is derived by
    // division.
    const std::size_t row_size = recipe.rows.size() / recipe.height;
    std::vector<png_bytep> rows;
    for (int y = 0; y < recipe.height; ++y) {
        rows.push_back(const_cast<png_bytep>(recipe.rows.data() + y * row_size));
    }
    // png_write_image turns on interlace handling itself, so interlaced files need no separate
    // passes here.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Packs each row as R, G, B, A, 4 bytes per pixel with no padding.
Bytes PngOf(const Picture& picture) {
    PngSpec recipe = PngLayout(picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB_ALPHA);
    for (const Rgba& pixel : picture.pixels) {
        recipe.rows.insert(recipe.rows.end(), {pixel.red, pixel.green, pixel.blue, pixel.alpha});
    }
    return MakePng(recipe);
}

Bytes MakeJpeg(int width, int height, int components, const Bytes& samples, int quality,
               bool progressive) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates buffer and grows size as it writes. The buffer is copied and freed at the
    // end.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    // Only 1 and 3 are recognised; any other count is treated as CMYK.
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // Must follow in_color_space, since libjpeg picks its defaults from the input colour space.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    // Writes one row per call. samples must hold width times height times components bytes, top to
    // bottom.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(samples.data() + info.next_scanline * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// Counts scans by FF DA markers. JPEG stuffs a zero after every FF in entropy-coded data, so that
// pair only appears at scan starts.
Bytes WithScans(const Bytes& progressive_jpeg, int scans) {
    const std::uint8_t start_of_scan[] = {0xFF, 0xDA};
    const auto last = std::find_end(progressive_jpeg.begin(), progressive_jpeg.end(), start_of_scan,
                                    start_of_scan + 2);
    // The last two bytes are taken as the end marker and kept aside so the copies go before them.
    const auto end = progressive_jpeg.end() - 2;
    int held = 0;
    for (auto at = progressive_jpeg.begin(); at != end; ++at) {
        held += at[0] == 0xFF && at[1] == 0xDA ? 1 : 0;
    }
    Bytes out(progressive_jpeg.begin(), end);
    // Appends copies of the last scan, from its marker up to the end marker, until the count
    // reaches scans. With 10 scans and scans = 12, two copies are added; if scans is not above the
    // count, nothing is added.
    for (; held < scans; ++held) {
        out.insert(out.end(), last, end);
    }
    out.insert(out.end(), end, progressive_jpeg.end());
    return out;
}

Bytes Truncated(const Bytes& bytes, std::size_t size) {
    // The size is clamped to the length, so asking for more returns a whole copy.
    return Bytes(bytes.begin(),
                 bytes.begin() + static_cast<std::ptrdiff_t>(std::min(size, bytes.size())));
}

Bytes BitFlipped(const Bytes& bytes, std::size_t offset, int bit) {
    Bytes out = bytes;
    // The offset wraps modulo the size, so any offset hits a byte. bytes must be non-empty and bit
    // must be in 0..7.
    out[offset % out.size()] ^= static_cast<std::uint8_t>(1 << bit);
    return out;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    // Creates missing parent folders first; failures to create or write are not reported.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace test
