/*
 * Checks the decode size budget, first through layer::FitsDecodeBudget directly and then through
 * every loader and the dispatcher. The helpers build small decodable files and then patch the size
 * their header declares, so the refusal has to come from the declared size alone. Tracked
 * allocation totals show that refused decodes leave nothing allocated, and one picture exactly
 * within the budget still decodes.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "layer/core/memory/tracked_memory.h"
#include "layer/media/image_files/image_loaders.h"
#include "layer/media/images/bitmap_info.h"
#include "layer/media/images/image_creation.h"
#include "tests/layer/media/image_files/decode_bytes.h"

namespace test {
namespace {

// Writes the low size bytes of value, most significant first; the caller keeps at + size inside
// bytes.
void PutBigEndian(Bytes* bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        (*bytes)[at + i] = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
    }
}

// A run-length BMP that declares its size and holds only the end-of-image code.
Bytes RleBmp(int width, int height, int bits) {
    BmpSpec recipe =
        BmpLayout(width, height, bits, bits == 4 ? layer::kBitmapRle4 : layer::kBitmapRle8);
    // An all-zero palette of 16 or 256 entries to match the depth.
    recipe.palette.assign(std::size_t{1} << bits, Rgba{});
    recipe.data = {0, 1};
    return MakeBmp(recipe);
}

// A one-pixel grey JPEG whose frame header declares another size; the library finishes the
// missing data with grey.
Bytes GreyJpegDeclaring(int width, int height) {
    Bytes bytes = MakeJpeg(8, 8, 1, Bytes(64, 0x80));
    const std::uint8_t frame[] = {0xFF, 0xC0};
    // Finds the first 0xFF 0xC0 frame marker. Two length bytes and a precision byte follow it, so
    // the height sits at offset 5 and the width at offset 7.
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(frame), std::end(frame));
    const auto offset = static_cast<std::size_t>(at - bytes.begin());
    PutBigEndian(&bytes, offset + 5, static_cast<std::uint32_t>(height), 2);
    PutBigEndian(&bytes, offset + 7, static_cast<std::uint32_t>(width), 2);
    return bytes;
}

// An 8-bit palette PNG whose header declares another size (its check renewed).
Bytes PalettePngDeclaring(int width, int height) {
    PngSpec recipe = PngLayout(1, 1, 8, 3);
    recipe.palette = {Rgba{}};
    recipe.rows = {0};
    Bytes bytes = MakePng(recipe);
    // The PNG header holds width at byte 16 and height at byte 20. The CRC at byte 29 covers the
    // chunk type and 13 data bytes starting at byte 12, 17 bytes in all.
    PutBigEndian(&bytes, 16, static_cast<std::uint32_t>(width), 4);
    PutBigEndian(&bytes, 20, static_cast<std::uint32_t>(height), 4);
    PutBigEndian(&bytes, 29, static_cast<std::uint32_t>(crc32(0, bytes.data() + 12, 17)), 4);
    return bytes;
}

Bytes DxtDdsOf(int width, int height) {
    DdsSpec recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.format_flags = 0x4;
    // No data follows the header.
    recipe.four_cc = FourCc("DXT1");
    return MakeDds(recipe);
}

Bytes BgraOf(std::uint32_t width, std::uint32_t height) {
    Bytes bytes = MakeBgra8(SamplePicture(1, 1));
    for (int i = 0; i < 4; ++i) {
        // Width and height are little-endian 32-bit fields at bytes 8 and 12.
        bytes[8 + i] = static_cast<std::uint8_t>(width >> (8 * i));
        bytes[12 + i] = static_cast<std::uint8_t>(height >> (8 * i));
    }
    return bytes;
}

Bytes TgaOf(int width, int height) {
    TgaSpec recipe;
    recipe.image_type = 10;
    recipe.width = width;
    recipe.height = height;
    recipe.data = {0xFF, 0, 0, 0};
    return MakeTga(recipe);
}

// Three copies of the picture at 32 bits within 256 MiB: at most 22,369,621 pixels.
TEST(DecodeBudget, IsTakenOnEachSideAndOnThreeCopiesOfTheImageAt32Bits) {
    struct Case {
        std::int64_t width;
        std::int64_t height;
        bool fits;
    } const cases[] = {
        {1, 1, true},       {4096, 5461, true},  {4096, 5462, false},   {8192, 8192, false},
        {65535, 341, true}, {65535, 342, false}, {65536, 1, false},     {1, 65536, false},
        {0, 5, false},      {5, -1, false},      {12038, 16386, false},
    };
    // 256 MiB over 12 bytes is 22,369,621.3 pixels. So 4096 x 5461 = 22,368,256 and 65535 x 341 =
    // 22,347,435 fit, while 4096 x 5462 = 22,372,352 and 65535 x 342 = 22,412,970 do not. A side
    // of 65536, a zero side or a negative side fails whatever the area, and 12038 x 16386 has
    // legal sides but 197,254,668 pixels.
    for (const Case& c : cases) {
        EXPECT_EQ(layer::FitsDecodeBudget(c.width, c.height), c.fits)
            << c.width << " x " << c.height;
    }
}

// Every decoder refuses a picture whose 32-bit image passes the budget, however few bits per
// pixel the file stores, before it allocates for it.
TEST(DecodeBudget, EveryDecoderRefusesAPictureOverTheBudget) {
    // Each declared size is just over 22,369,621 pixels: 16384 x 1366 = 22,380,544, 4096 x 5462 =
    // 22,372,352 and 4097 x 5461 = 22,373,717. The DXT1 height of 1368 keeps whole 4-row blocks
    // and gives 22,413,312 pixels.
    struct Case {
        const char* what;
        Bytes bytes;
        layer::ImageLoader loader;
    } const cases[] = {
        {"RLE4 BMP of 12038 x 16386", RleBmp(12038, 16386, 4), layer::DecodeBmp},
        {"RLE8 BMP of 4096 x 5462", RleBmp(4096, 5462, 8), layer::DecodeBmp},
        {"grey JPEG of 16384 x 1366", GreyJpegDeclaring(16384, 1366), layer::DecodeJpeg},
        {"palette PNG of 16384 x 1366", PalettePngDeclaring(16384, 1366), layer::DecodePng},
        {"DXT1 DDS of 16384 x 1368", DxtDdsOf(16384, 1368), layer::DecodeDds},
        {"BGRA of 16384 x 1366", BgraOf(16384, 1366), layer::DecodeBgra},
        {"TGA of 4097 x 5461", TgaOf(4097, 5461), layer::DecodeTga},
    };
    // The tracked allocation count is read once before all decodes and compared after them, so a
    // buffer left behind by any refused decode shows up.
    const layer::TrackedTotals before = layer::ReadTrackedTotals();
    for (const Case& c : cases) {
        layer::GraphImage image;
        EXPECT_EQ(DecodeBytes(c.bytes, &image, c.loader), -1) << c.what;
        EXPECT_EQ(image.pixels, nullptr) << c.what;
        // Each file goes through its own loader and then through the dispatcher, with the image
        // freed after each attempt.
        layer::FreeGraphImage(&image);
        EXPECT_EQ(DecodeBytes(c.bytes, &image), -1) << c.what << " through the dispatcher";
        layer::FreeGraphImage(&image);
    }
    EXPECT_EQ(layer::ReadTrackedTotals().count, before.count);
}

TEST(DecodeBudget, APictureAtTheBudgetDecodes) {
    // 4096 x 5461 = 22,368,256 pixels is under the 22,369,621 limit and decodes, even though its
    // RLE data holds only the end code.
    DecodedImage decoded(RleBmp(4096, 5461, 8), layer::DecodeBmp);
    ASSERT_EQ(decoded.result(), 0);
    EXPECT_EQ(decoded.image().width, 4096);
    EXPECT_EQ(decoded.image().height, 5461);
}

}  // namespace
}  // namespace test
