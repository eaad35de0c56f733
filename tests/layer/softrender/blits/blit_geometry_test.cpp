// Where the blits draw: clipping, scaled sampling, mirroring, refusals and the run-table path.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "layer/softrender/blits/blend_tables.h"
#include "layer/softrender/blits/blit_plain.h"
#include "layer/softrender/blits/blit_scaled.h"
#include "layer/softrender/images/memimg_runs.h"
#include "tests/layer/softrender/blits/blit_test_support.h"
#include "tests/layer/softrender/blits/reference_blit.h"
#include "tests/support/case_name.h"

namespace layer {
namespace {

using test_support::Image;

// Fill for destinations before a blit; a pixel still holding it was not written.
constexpr std::uint32_t kUntouched = 0xDEADBEEF;

// A default draw state whose only change is the draw area, the rectangle the blits clip to.
SoftDrawState CopyState(const Rect& area) {
    SoftDrawState state;
    state.draw_area = area;
    return state;
}

// A 32-bit source whose pixel (x, y) holds x + 1 + 256 * y.
void FillCoordinates(Image& source) {
    // Each value names its source pixel, so (2, 1) holds 259, and the + 1 keeps pixel (0, 0) from
    // reading as 0.
    for (int y = 0; y < source.get()->Height; ++y) {
        for (int x = 0; x < source.get()->Width; ++x) {
            source.Set(x, y, static_cast<std::uint32_t>(x + 1 + 256 * y));
        }
    }
}

struct ScaledCase {
    const char* what;
    int source_width;
    int source_height;
    // Destination corners as left, top, right, bottom; left past right mirrors across, top past
    // bottom turns the picture upside down.
    Rect corners;
    // Draw area the result is clipped to.
    Rect area;
    // Source columns of the visible columns, source rows of the visible rows.
    std::vector<int> columns;
    std::vector<int> rows;
};

class ScaledSamplingTest : public testing::TestWithParam<ScaledCase> {};

TEST_P(ScaledSamplingTest, ShowsTheSourcePixelOfTheSteppingRule) {
    const ScaledCase& c = GetParam();
    // Type 1 is the 32-bit layout, as the refusal cases below name it.
    Image source(c.source_width, c.source_height, 1);
    FillCoordinates(source);
    // The same table is checked for the blit and for the reference blit, so both keep one stepping
    // rule.
    for (bool use_reference : {false, true}) {
        Image destination(20, 12, 1);
        FillMemImgRaw(destination.get(), nullptr, kUntouched);
        if (use_reference) {
            reference::RenderMemImgStretched(destination.get(), source.get(), c.corners, 0, nullptr,
                                             CopyState(c.area));
        } else {
            RenderMemImgStretched(destination.get(), source.get(), c.corners, 0, nullptr,
                                  CopyState(c.area));
        }
        // Mirrored corners are put in order before clipping, so {13, 0, 0, 7} covers columns 0 to
        // 12 just like {0, 0, 13, 7}.
        Rect visible{
            std::min(c.corners.left, c.corners.right), std::min(c.corners.top, c.corners.bottom),
            std::max(c.corners.left, c.corners.right), std::max(c.corners.top, c.corners.bottom)};
        ClipRect(&visible, c.area);
        // Sizes are asserted first because the loop below indexes `columns` and `rows` by the
        // offset into the visible part.
        ASSERT_EQ(visible.right - visible.left, static_cast<int>(c.columns.size()));
        ASSERT_EQ(visible.bottom - visible.top, static_cast<int>(c.rows.size()));
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 20; ++x) {
                const bool inside = x >= visible.left && x < visible.right && y >= visible.top &&
                                    y < visible.bottom;
                // A visible pixel must hold the coordinate value of the source column and row
                // listed for it; everything else keeps the fill.
                const std::uint32_t expected =
                    inside ? static_cast<std::uint32_t>(c.columns[x - visible.left] + 1 +
                                                        256 * c.rows[y - visible.top])
                           : kUntouched;
                ASSERT_EQ(destination.Get(x, y), expected)
                    << (use_reference ? "reference " : "blit ") << x << "," << y;
            }
        }
    }
}

// The whole 20 × 12 destination, so these cases clip only where the corners leave it.
const Rect kWholeArea{0, 0, 20, 12};

// In the clipped case 7 columns stretch over 17 and the area starts at x 3, so the first visible
// column shows source column 1 and 12 columns remain; shrinking 5 to 3 takes columns 0, 1 and 3.
INSTANTIATE_TEST_SUITE_P(
    Worked, ScaledSamplingTest,
    testing::Values(
        ScaledCase{"enlarged",
                   5,
                   3,
                   {0, 0, 13, 7},
                   kWholeArea,
                   {0, 0, 0, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4},
                   {0, 0, 0, 1, 1, 2, 2}},
        ScaledCase{"enlarged and mirrored",
                   5,
                   3,
                   {13, 0, 0, 7},
                   kWholeArea,
                   {4, 4, 4, 3, 3, 3, 2, 2, 1, 1, 1, 0, 0},
                   {0, 0, 0, 1, 1, 2, 2}},
        ScaledCase{"enlarged and upside down",
                   5,
                   3,
                   {0, 7, 13, 0},
                   kWholeArea,
                   {0, 0, 0, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4},
                   {2, 2, 2, 1, 1, 0, 0}},
        ScaledCase{"one row doubled in width",
                   5,
                   1,
                   {0, 0, 10, 1},
                   kWholeArea,
                   {0, 0, 1, 1, 2, 2, 3, 3, 4, 4},
                   {0}},
        ScaledCase{"halved", 10, 6, {0, 0, 5, 3}, kWholeArea, {0, 2, 4, 6, 8}, {0, 2, 4}},
        ScaledCase{"shrunk", 5, 3, {0, 0, 3, 2}, kWholeArea, {0, 1, 3}, {0, 1}},
        ScaledCase{"shrunk to one pixel", 5, 3, {0, 0, 1, 1}, kWholeArea, {0}, {0}},
        ScaledCase{"one pixel mirrored both ways", 5, 3, {1, 1, 0, 0}, kWholeArea, {4}, {2}},
        ScaledCase{"enlarged and clipped",
                   7,
                   5,
                   {0, 0, 17, 11},
                   {3, 2, 15, 9},
                   {1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 5, 5},
                   {0, 1, 1, 2, 2, 3, 3}},
        ScaledCase{"enlarged, mirrored and clipped",
                   7,
                   5,
                   {17, 0, 0, 11},
                   {3, 2, 15, 9},
                   {5, 5, 4, 4, 4, 3, 3, 2, 2, 2, 1, 1},
                   {0, 1, 1, 2, 2, 3, 3}},
        ScaledCase{"same size", 3, 2, {2, 3, 5, 5}, kWholeArea, {0, 1, 2}, {0, 1}},
        ScaledCase{"same size mirrored", 3, 2, {5, 3, 2, 5}, kWholeArea, {2, 1, 0}, {0, 1}}),
    [](const auto& info) { return test::CaseName(info.param.what); });

TEST(BlitGeometryTest, ScaledDrawsNothingForEmptyRectanglesAndZeroSteps) {
    Image source(5, 3, 1);
    FillCoordinates(source);
    Image wide(70000, 1, 1);
    Image destination(20, 12, 1);
    FillMemImgRaw(destination.get(), nullptr, kUntouched);
    const std::vector<std::uint8_t> before = destination.Bytes();
    // Zero width, zero height, and wholly outside the destination.
    for (const Rect& corners : {Rect{4, 4, 4, 9}, Rect{4, 4, 9, 4}, Rect{30, 30, 40, 40}}) {
        RenderMemImgStretched(destination.get(), source.get(), corners, 0, nullptr,
                              CopyState(kWholeArea));
    }
    // One destination column for 70,000 source columns: the step is 0.
    RenderMemImgStretched(destination.get(), wide.get(), Rect{0, 0, 1, 3}, 0, nullptr,
                          CopyState(kWholeArea));
    // Comparing the raw bytes catches a write anywhere in the image.
    EXPECT_EQ(destination.Bytes(), before);
}

TEST(BlitGeometryTest, PlainBlitClipsAndReadsTheBlendImageAtSourceCoordinates) {
    Image source(24, 8, 1);
    // Every source pixel is 0xC8 in each colour channel, so only the blend image decides the
    // result.
    FillMemImgRaw(source.get(), nullptr, 0x00C8C8C8);
    // Type 2, an 8-bit channel, holds a blend byte for each source pixel, here a checkerboard of
    // 255 and 0.
    Image blend(24, 8, 2);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 24; ++x) {
            blend.Set(x, y, (x + y) % 2 == 0 ? 255 : 0);
        }
    }
    // Parameter 128 with range 255 makes each blend byte its own weight, so the checkerboard gives
    // weights 255 and 0.
    BuildBlendGraphWeightTable(128, 255);
    Image destination(40, 40, 1);
    FillMemImgRaw(destination.get(), nullptr, 0);
    // Drawn at (−3, 1), the source spans x −3 to 20 and y 1 to 8; the area {5, 3, 30, 40} keeps x
    // 5 to 20 and y 3 to 8.
    RenderMemImg(destination.get(), source.get(), -3, 1, 0, blend.get(),
                 CopyState(Rect{5, 3, 30, 40}));
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            std::uint32_t expected = 0;
            if (x >= 5 && x <= 20 && y >= 3 && y <= 8) {
                // Destination (5, 3) reads the blend image at (8, 2), not at (0, 0) of the clipped
                // part.
                const int sx = x + 3;
                const int sy = y - 1;
                // Full weight gives 0xC7 a channel, one below the source, and weight 0 leaves the
                // destination's 0.
                expected = (sx + sy) % 2 == 0 ? 0x00C7C7C7 : 0;
            }
            ASSERT_EQ(destination.Get(x, y), expected) << x << "," << y;
        }
    }
}

TEST(BlitGeometryTest, DrawAreaIsLimitedToTheDestination) {
    Image store(12, 6, 1);
    FillMemImgRaw(store.get(), nullptr, kUntouched);
    MEMIMG view;
    // A 4 × 2 view at (2, 2) of the store; the blits must stay inside it though the draw area
    // reaches far past it.
    ShareMemImgRect(&view, store.get(), 2, 2, 4, 2);
    Image source(10, 10, 1);
    FillMemImgRaw(source.get(), nullptr, 7);
    const SoftDrawState state = CopyState(Rect{-100, -100, 100, 100});
    // Both the plain and the stretched blit overshoot the view on every side.
    RenderMemImg(&view, source.get(), -3, -3, 0, nullptr, state);
    RenderMemImgStretched(&view, source.get(), Rect{-5, -5, 30, 30}, 0, nullptr, state);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 12; ++x) {
            // Only the 4 × 2 block at (2, 2) may hold the source's 7.
            const bool inside = x >= 2 && x < 6 && y >= 2 && y < 4;
            EXPECT_EQ(store.Get(x, y), inside ? 7u : kUntouched) << x << "," << y;
        }
    }
    ReleaseMemImg(&view);
}

struct RefusalCase {
    const char* what;
    int destination_type;
    int destination_palette;
    int destination_alpha;
    int source_type;
    int blend_type;  // -1 none
    // Width of the 4-high blend image; 3 makes it narrower than the 4-wide source.
    int blend_width;
};

class BlitRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(BlitRefusalTest, DrawsNothing) {
    const RefusalCase& c = GetParam();
    Image destination(6, 6, c.destination_type, c.destination_palette, c.destination_alpha);
    FillMemImgRaw(destination.get(), nullptr, 0x5A);
    const std::vector<std::uint8_t> before = destination.Bytes();
    Image source(4, 4, c.source_type);
    FillMemImgRaw(source.get(), nullptr, 0x3C3C3C3C);
    std::unique_ptr<Image> blend;
    if (c.blend_type >= 0) {
        blend = std::make_unique<Image>(c.blend_width, 4, c.blend_type);
    }
    const SoftDrawState state = CopyState(Rect{0, 0, 6, 6});
    // Each refusal is tried with a plain draw, a stretched one and a mirrored stretched one
    // (corners {4, 0, 0, 4}); none may change a byte.
    RenderMemImg(destination.get(), source.get(), 1, 1, 0, blend ? blend->get() : nullptr, state);
    RenderMemImgStretched(destination.get(), source.get(), Rect{0, 0, 6, 5}, 0,
                          blend ? blend->get() : nullptr, state);
    RenderMemImgStretched(destination.get(), source.get(), Rect{4, 0, 0, 4}, 0,
                          blend ? blend->get() : nullptr, state);
    EXPECT_EQ(destination.Bytes(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlitRefusalTest,
    testing::Values(RefusalCase{"16-bit source on a 32-bit destination", 1, 0, 0, 0, -1, 0},
                    RefusalCase{"32-bit source on a 16-bit destination", 0, 0, 0, 1, -1, 0},
                    RefusalCase{"palette destination", 1, 1, 0, 1, -1, 0},
                    RefusalCase{"32-bit destination with alpha", 1, 0, 1, 1, -1, 0},
                    RefusalCase{"16-bit destination with alpha", 0, 0, 1, 0, -1, 0},
                    RefusalCase{"8-bit channels", 2, 0, 0, 2, -1, 0},
                    RefusalCase{"16-bit channels", 3, 0, 0, 3, -1, 0},
                    RefusalCase{"blend image not an 8-bit channel", 1, 0, 0, 1, 1, 4},
                    RefusalCase{"blend image narrower than the source", 1, 0, 0, 1, 2, 3}),
    [](const auto& info) { return test::CaseName(info.param.what); });

TEST(BlitGeometryTest, InvalidImagesDrawNothing) {
    Image destination(4, 4, 1);
    FillMemImgRaw(destination.get(), nullptr, 1);
    const std::vector<std::uint8_t> before = destination.Bytes();
    MEMIMG released;
    // Set up, then released at once, so the image handed to the blits below is a released one.
    ASSERT_EQ(SetupMemImg(&released, 4, 4, -1, 0, 1, 0, 0, 0, nullptr), 0);
    ReleaseMemImg(&released);
    const SoftDrawState state = CopyState(Rect{0, 0, 4, 4});
    RenderMemImg(destination.get(), &released, 0, 0, 0, nullptr, state);
    RenderMemImgStretched(destination.get(), &released, Rect{0, 0, 2, 2}, 0, nullptr, state);
    Image source(4, 4, 1);
    // The released image as the blend image of a valid source.
    RenderMemImg(destination.get(), source.get(), 0, 0, 0, &released, state);
    EXPECT_EQ(destination.Bytes(), before);
}

// A source with a valid run table: flag 1 walks the runs (Mix at 128, X kept), flag 2 takes
// the general path (halving, X 0), and so does a view on the body.
TEST(BlitGeometryTest, RunTablePathOnlyForFlagOneAndTheWholeBody) {
    Image source(8, 1, 1, 0, 0, 0x00000001, 1);
    // Pixels 0 to 3 hold 0x00000001 and 4 to 7 hold 0x00030303, drawn over a destination of
    // 0xFF010101.
    for (int x = 0; x < 8; ++x) {
        source.Set(x, 0, x < 4 ? 0x00000001 : 0x00030303);
    }
    // The run table must build before a flag-1 draw can walk it.
    ASSERT_EQ(BuildMemImgRunTable(source.get()), 0);
    SoftDrawState state = CopyState(Rect{0, 0, 8, 1});
    state.blend_mode = BlendTranslucent;
    state.blend_parameter = 128;
    for (int flag : {1, 2}) {
        Image destination(8, 1, 1);
        FillMemImgRaw(destination.get(), nullptr, 0xFF010101);
        RenderMemImg(destination.get(), source.get(), 0, 0, flag, nullptr, state);
        // Pixel 0's source 0x00000001 leaves the destination as it was under either flag.
        EXPECT_EQ(destination.Get(0, 0), 0xFF010101u);
        // Pixel 7 tells the paths apart: 0x03 mixed with 0x01 at 128 gives 0x02 with the 0xFF top
        // byte kept, while the general path gives 0x00010101.
        EXPECT_EQ(destination.Get(7, 0), flag == 1 ? 0xFF020202u : 0x00010101u) << flag;
    }
    MEMIMG view;
    // A view on columns 4 to 7 only, not the whole body, so flag 1 no longer takes the run path.
    ShareMemImgRect(&view, source.get(), 4, 0, 4, 1);
    Image destination(8, 1, 1);
    FillMemImgRaw(destination.get(), nullptr, 0xFF010101);
    RenderMemImg(destination.get(), &view, 0, 0, 1, nullptr, state);
    for (int x = 0; x < 4; ++x) {
        // Every pixel shows the general path's 0x00010101.
        EXPECT_EQ(destination.Get(x, 0), 0x00010101u) << x;
    }
    ReleaseMemImg(&view);
}

}  // namespace
}  // namespace layer
