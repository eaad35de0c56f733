/*
 * Feeds damaged, truncated and paired image bytes to the decoders and checks that each input is
 * either refused with -1 and no pixel block, or decoded into a picture of at least one pixel each
 * way. The tracked allocation count is compared before and after the loops, so a decode that leaks
 * a block fails the test. A fourth test, run only when asked, writes the seed inputs for the two
 * fuzz targets.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "layer/core/memory/tracked_memory.h"
#include "layer/media/images/image_creation.h"
#include "layer/media/images/image_loading.h"
#include "layer/media/images/image_pixels.h"
#include "tests/layer/media/image_files/decode_bytes.h"

namespace test {
namespace {

// Reads every pixel, so that a block shorter than its rows shows under the address sanitizer.
void TouchEveryPixel(layer::GraphImage* image) {
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            layer::FetchImagePixel(image, x, y, nullptr, nullptr, nullptr, nullptr);
        }
    }
}

TEST(BadInput, DamagedFilesAreRefusedOrDecodeWhole) {
    // Count of live tracked blocks before decoding; the final check needs every decoded image
    // freed and every refusal to have freed its own blocks.
    const std::size_t live = layer::ReadTrackedTotals().count;
    for (const auto& [name, bytes] : DamagedFiles()) {
        layer::GraphImage image;
        const int result = DecodeBytes(bytes, &image);
        // A refusal must be exactly -1 with no pixel block, so the loop moves on without calling
        // FreeGraphImage.
        if (result != 0) {
            EXPECT_EQ(result, -1) << name;
            EXPECT_EQ(image.pixels, nullptr) << name;
            continue;
        }
        EXPECT_GE(image.width, 1) << name;
        EXPECT_GE(image.height, 1) << name;
        TouchEveryPixel(&image);
        layer::FreeGraphImage(&image);
    }
    EXPECT_EQ(layer::ReadTrackedTotals().count, live);
}

TEST(BadInput, ShortCopiesAreRefused) {
    for (const auto& [name, bytes] : SeedFiles()) {
        // A JPEG that ends early is finished with an inserted end code, as the library wants.
        const bool jpeg = name.find(".jpg") != std::string::npos;
        // Each seed is cut to 20 bytes and to half its length; a JPEG gets only the 20-byte cut,
        // since the inserted end code could let its half copy decode.
        for (std::size_t size : {std::size_t{20}, bytes.size() / 2}) {
            if (jpeg && size > 20) {
                continue;
            }
            layer::GraphImage image;
            EXPECT_EQ(DecodeBytes(Truncated(bytes, size), &image), -1) << name << " " << size;
            layer::FreeGraphImage(&image);
        }
    }
}

TEST(BadInput, CompanionBlocksOfEveryKind) {
    const std::size_t live = layer::ReadTrackedTotals().count;
    const Bytes picture = PngOf(SamplePicture(2, 2));
    for (const auto& [name, bytes] : DamagedFiles()) {
        layer::GraphImage image;
        layer::GraphImage alpha;
        // The picture is a valid 2×2 PNG and each damaged file serves as its alpha block: result 0
        // must come with alpha pixels, result 1 without them.
        const int result = layer::LoadImageWithAlpha(
            nullptr, picture.data(), static_cast<int>(picture.size()), 1, bytes.data(),
            static_cast<int>(bytes.size()), 1, &image, &alpha, 1);
        EXPECT_TRUE(result == 0 || result == 1) << name;
        EXPECT_EQ(result == 0, alpha.pixels != nullptr) << name;
        layer::FreeGraphImage(&image);
        layer::FreeGraphImage(&alpha);
    }
    EXPECT_EQ(layer::ReadTrackedTotals().count, live);
}

// QVARN_WRITE_FUZZ_SEEDS=1 writes the seed corpus of the two image fuzz targets into the
// source tree.
TEST(BadInput, WritesFuzzSeedsWhenAsked) {
    const char* asked = std::getenv("QVARN_WRITE_FUZZ_SEEDS");
    // An unset variable or any value but "1" skips, so ordinary runs write nothing into the source
    // tree.
    if (asked == nullptr || std::string(asked) != "1") {
        GTEST_SKIP() << "seeds are written only when asked";
    }
    const std::filesystem::path seeds =
        std::filesystem::path(QVARN_SOURCE_DIR) / "tests/fuzz/seeds";
    const Bytes alpha = MakeBgra8(SamplePicture(2, 2));
    for (const auto& [name, bytes] : SeedFiles()) {
        WriteFile(seeds / "image_stream" / name, bytes);
        // The alpha target's input: the image's size (4 bytes), the image, the alpha block.
        Bytes paired;
        paired.reserve(4 + bytes.size() + alpha.size());
        // The size goes low byte first: a 300-byte seed gives 0x2C, 0x01, 0x00, 0x00.
        for (int i = 0; i < 4; ++i)
            paired.push_back(static_cast<std::uint8_t>(bytes.size() >> (8 * i)));
        paired.insert(paired.end(), bytes.begin(), bytes.end());
        paired.insert(paired.end(), alpha.begin(), alpha.end());
        WriteFile(seeds / "image_with_alpha" / name, paired);
    }
}

}  // namespace
}  // namespace test
