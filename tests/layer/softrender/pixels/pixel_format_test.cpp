/*
 * Checks that FillFormatFromMasks derives each channel's bit width and shift from its mask and
 * finds the bits of the pixel depth that no mask covers. It must also reset compression while
 * leaving the palette untouched.
 */
#include "layer/softrender/pixels/pixel_format.h"

#include <gtest/gtest.h>

namespace layer {
namespace {

TEST(FillFormatFromMasksTest, DerivesWidthsPositionsAndUnusedBits) {
    PixelFormat format;
    // Non-default compression and palette values show which fields the call overwrites and which
    // it keeps.
    format.compression = 3;
    format.palette[5].red = 9;
    EXPECT_EQ(FillFormatFromMasks(&format, 16, 0x7C00, 0x3E0, 0x1F, 0), 0);
    EXPECT_EQ(format.bytes_per_pixel, 2);
    EXPECT_EQ(format.compression, 0);
    EXPECT_EQ(format.red_width, 5);
    EXPECT_EQ(format.green_width, 5);
    EXPECT_EQ(format.blue_width, 5);
    EXPECT_EQ(format.alpha_width, 0);
    EXPECT_EQ(format.red_position, 10);
    EXPECT_EQ(format.green_position, 5);
    EXPECT_EQ(format.blue_position, 0);
    EXPECT_EQ(format.alpha_position, 0);
    // Of the 16 bits, 0x7C00 | 0x3E0 | 0x1F leaves only bit 15 uncovered.
    EXPECT_EQ(format.unused_mask, 0x8000u);
    EXPECT_EQ(format.unused_position, 15);
    EXPECT_EQ(format.unused_width, 1);
    EXPECT_EQ(format.palette[5].red, 9);
}

TEST(FillFormatFromMasksTest, FullDepthsLeaveNoUnusedBits) {
    PixelFormat format;
    FillFormatFromMasks(&format, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    EXPECT_EQ(format.unused_mask, 0u);
    EXPECT_EQ(format.unused_width, 0);
    EXPECT_EQ(format.alpha_position, 24);
    EXPECT_EQ(format.alpha_width, 8);
    // Reusing the same format shows the unused fields are recomputed rather than kept from the
    // previous call: dropping the alpha mask frees the top byte.
    FillFormatFromMasks(&format, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    EXPECT_EQ(format.unused_mask, 0xFF000000u);
    EXPECT_EQ(format.unused_position, 24);
    EXPECT_EQ(format.unused_width, 8);
}

}  // namespace
}  // namespace layer
