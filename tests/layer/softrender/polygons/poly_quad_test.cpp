/*
 * Checks the quad renderer against its own triangles. A source drawn onto an axis-aligned quad of
 * its own size must put each texel on exactly one pixel, and the texel indices stored in the
 * source show which texel landed where. Under the additive blend with a source of 1s, every pixel
 * counts its visits. The quad's counts must equal the sum of the counts for the triangle through
 * points 0, 1, 2 and the one through points 1, 2, 3. Coincident points and quads off the
 * destination must leave every pixel at zero.
 */
#include <gtest/gtest.h>

#include <string>

#include "layer/softrender/polygons/quad_draw.h"
#include "layer/softrender/polygons/triangle_raster.h"
#include "tests/layer/softrender/poly_test_image.h"

namespace {

using layer::MemImgPoint;
using polytest::GuardedImage;

// Fill value for pixels that no draw reaches; texel indices in these tests stay far below it.
constexpr std::uint32_t kUnvisited = 0xFFFFFFFF;

struct Size {
    int width;
    int height;
};

class QuadOwnSize : public testing::TestWithParam<Size> {};

TEST_P(QuadOwnSize, CoversExactlyTheSourceSize) {
    const auto [w, h] = GetParam();
    GuardedImage source(w, h, 1);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Each texel holds its own index y * w + x, so a destination value shows which texel
            // landed there.
            source.Set(x, y, static_cast<std::uint32_t>(y * w + x));
        }
    }
    GuardedImage dest(24, 24, 1);
    dest.Fill(kUnvisited);
    // Points go top-left, top-right, bottom-left, bottom-right; for a 3 x 2 source the quad must
    // fill x 2 to 4 and y 3 to 4 and nothing else.
    const MemImgPoint points[4] = {{2, 3}, {2 + w, 3}, {2, 3 + h}, {2 + w, 3 + h}};
    layer::RenderMemImgQuad(dest.image(), source.image(), points, 0, nullptr,
                            polytest::State(0, 0));
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            const bool inside = x >= 2 && x < 2 + w && y >= 3 && y < 3 + h;
            // The pixel at (x, y) must show the texel at (x - 2, y - 3): one texel per pixel, with
            // no flip.
            const std::uint32_t texel = static_cast<std::uint32_t>((y - 3) * w + (x - 2));
            EXPECT_EQ(dest.Get(x, y), inside ? texel : kUnvisited) << x << "," << y;
        }
    }
    EXPECT_TRUE(dest.GuardIntact());
}

INSTANTIATE_TEST_SUITE_P(Sizes, QuadOwnSize,
                         testing::Values(Size{1, 1}, Size{3, 2}, Size{7, 5}, Size{16, 16}),
                         [](const auto& info) {
                             return "Width" + std::to_string(info.param.width) + "Height" +
                                    std::to_string(info.param.height);
                         });

// Under the additive blend with a term of 1 in blue, each pixel counts its visits.
std::vector<std::uint32_t> CountVisits(const MemImgPoint* points, int only_triangle) {
    // A 5 x 4 source of all 1s; its size matches the texture corners given below.
    GuardedImage source(5, 4, 1);
    source.Fill(1);
    GuardedImage dest(24, 24, 1);
    // Additive code 2 at full parameter adds the texel value 1 into blue, so each pixel's value is
    // its visit count.
    const layer::SoftDrawState state = polytest::State(2, 255);
    if (only_triangle < 0) {
        layer::RenderMemImgQuad(dest.image(), source.image(), points, 0, nullptr, state);
    } else {
        // The corners carry texture coordinates (0, 0), (5, 0), (0, 4) and (5, 4); only_triangle 0
        // draws vertices 0 to 2 and 1 draws vertices 1 to 3, and the two halves share the edge
        // from point 1 to point 2.
        const layer::MemImgVertex vertices[4] = {{points[0].x, points[0].y, 0, 0},
                                                 {points[1].x, points[1].y, 5, 0},
                                                 {points[2].x, points[2].y, 0, 4},
                                                 {points[3].x, points[3].y, 5, 4}};
        layer::RenderMemImgTriangle(dest.image(), source.image(), &vertices[only_triangle], 0,
                                    nullptr, 0, state);
    }
    EXPECT_TRUE(dest.GuardIntact());
    return dest.Pixels();
}

struct QuadShape {
    const char* name;
    MemImgPoint points[4];
};

class QuadTriangles : public testing::TestWithParam<QuadShape> {};

TEST_P(QuadTriangles, AreTheTwoTrianglesDrawnInTurn) {
    const MemImgPoint* points = GetParam().points;
    // -1 draws the whole quad; 0 and 1 draw its halves alone.
    const std::vector<std::uint32_t> quad = CountVisits(points, -1);
    const std::vector<std::uint32_t> first = CountVisits(points, 0);
    const std::vector<std::uint32_t> second = CountVisits(points, 1);
    int twice = 0;
    for (std::size_t i = 0; i < quad.size(); ++i) {
        EXPECT_EQ(quad[i], first[i] + second[i]) << i;
        // A value of 2 marks a pixel that both triangles drew, so twice counts the overlap.
        twice += quad[i] == 2;
    }
    // At least one pixel must be drawn by both halves, so the quad may not skip the overlap.
    EXPECT_GT(twice, 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, QuadTriangles,
                         testing::Values(QuadShape{"Skewed", {{1, 0}, {19, 3}, {2, 17}, {21, 22}}},
                                         QuadShape{"BowTie", {{0, 0}, {20, 20}, {20, 0}, {0, 20}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QuadTest, FourEqualPointsDrawNothing) {
    const MemImgPoint points[4] = {{5, 5}, {5, 5}, {5, 5}, {5, 5}};
    // 576 is 24 x 24, the whole destination left at zero.
    EXPECT_EQ(CountVisits(points, -1), std::vector<std::uint32_t>(576, 0));
}

TEST(QuadTest, QuadsJustOutsideTheAreaDrawNothing) {
    // The early box reaches 2 pixels left and above and 4 right and below; past it, and
    // inside it alike, such quads leave every pixel alone.
    const MemImgPoint quads[][4] = {
        {{-5, 4}, {-3, 4}, {-5, 8}, {-3, 8}}, {{-6, 4}, {-4, 4}, {-6, 8}, {-4, 8}},
        {{4, -5}, {8, -5}, {4, -3}, {8, -3}}, {{24, 4}, {27, 4}, {24, 8}, {27, 8}},
        {{4, 24}, {8, 24}, {4, 26}, {8, 26}}, {{30, 30}, {40, 30}, {30, 40}, {40, 40}},
    };
    // CountVisits draws each quad onto a fresh destination, so one quad's writes cannot hide
    // another's.
    for (const auto& points : quads) {
        EXPECT_EQ(CountVisits(points, -1), std::vector<std::uint32_t>(576, 0));
    }
}

}  // namespace
