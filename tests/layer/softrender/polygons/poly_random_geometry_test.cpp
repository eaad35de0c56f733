// Random, huge, degenerate and non-finite geometry: nothing is written outside the
// destination and nothing misbehaves (run under the sanitizers).
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "layer/softrender/blits/rotated_blit.h"
#include "layer/softrender/polygons/box_fill.h"
#include "layer/softrender/polygons/line_draw.h"
#include "layer/softrender/polygons/quad_draw.h"
#include "layer/softrender/polygons/triangle_raster.h"
#include "tests/layer/softrender/poly_test_image.h"

namespace {

using polytest::GuardedImage;

// Mostly small coordinates, sometimes at the edges of the fixed-point range or of int.
std::int32_t Coordinate(std::mt19937& rng) {
    // Values at the ends of int and around 8192 on either side of zero, plus -1 and 0.
    const std::int32_t extremes[] = {std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max(),
                                     -8193,
                                     -8192,
                                     8191,
                                     8192,
                                     -1,
                                     0};
    // A quarter of the draws take an extreme, a quarter take any 32-bit value, and half take a
    // small value from -20 to 39, mostly on or near the 24 x 20 destination.
    switch (rng() % 4) {
        case 0:
            return extremes[rng() % 8];
        case 1:
            return static_cast<std::int32_t>(rng());
        default:
            return static_cast<std::int32_t>(rng() % 60) - 20;
    }
}

float Real(std::mt19937& rng) {
    // NaN, both infinities, zero, a tiny and a huge magnitude, a small negative value and the
    // float maximum.
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              0.0f,
                              1e-30f,
                              1e30f,
                              -1e-4f,
                              std::numeric_limits<float>::max()};
    // One value in three is special; the rest lie in [-10, 10] in steps of 0.001.
    if (rng() % 3 == 0) {
        return specials[rng() % 8];
    }
    return static_cast<float>(static_cast<std::int32_t>(rng() % 20001) - 10000) / 1000.0f;
}

TEST(RandomGeometry, StaysInsideTheDestination) {
    // A fixed seed makes each of the 3000 rounds repeat exactly, so a failing round number can be
    // rerun.
    std::mt19937 rng(99);
    GuardedImage source(9, 7, 1);
    // A colour-type-2 image of bytes 0 to 255, used as the blend image in half the rounds.
    GuardedImage blend(9, 7, 2);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 9; ++x) {
            source.Set(x, y, static_cast<std::uint32_t>(rng()));
            blend.Set(x, y, static_cast<std::uint32_t>(rng() & 0xFF));
        }
    }
    for (int round = 0; round < 3000; ++round) {
        // A fresh destination each round, so a guard failure points at that round's draw alone.
        GuardedImage dest(24, 20, 1);
        // Code 1 or 2 at parameter 128 with a bright colour that is not white.
        layer::SoftDrawState state = polytest::State(rng() % 2 ? 1 : 2, 128, 0x80FF40);
        // The draw area may reach past the destination; the renderers keep to the image.
        state.draw_area = {
            static_cast<std::int32_t>(rng() % 40) - 10, static_cast<std::int32_t>(rng() % 40) - 10,
            static_cast<std::int32_t>(rng() % 60) - 10, static_cast<std::int32_t>(rng() % 60) - 10};
        const layer::MEMIMG* blend_image = rng() % 2 ? blend.image() : nullptr;
        // The five renderers run in turn, 600 rounds each.
        switch (round % 5) {
            case 0: {
                layer::MemImgVertex v[3];
                for (auto& vertex : v) {
                    vertex = {Coordinate(rng), Coordinate(rng), Coordinate(rng), Coordinate(rng)};
                }
                // Transparency flag 1, and half the time a null source, which draws the flat
                // colour instead of texels.
                layer::RenderMemImgTriangle(dest.image(), rng() % 2 ? source.image() : nullptr, v,
                                            1, blend_image, static_cast<std::uint32_t>(rng()),
                                            state);
                break;
            }
            case 1: {
                layer::MemImgPoint p[4];
                for (auto& point : p) {
                    point = {Coordinate(rng), Coordinate(rng)};
                }
                layer::RenderMemImgQuad(dest.image(), source.image(), p, 0, blend_image, state);
                break;
            }
            case 2: {
                const int cx = Coordinate(rng);
                const int cy = Coordinate(rng);
                const float angle = Real(rng);
                const float scale = Real(rng);
                // Transparency flag 1, with turn 0 or 1.
                layer::RenderMemImgRotated(dest.image(), source.image(), cx, cy, angle, scale, 1,
                                           static_cast<int>(rng() % 2), blend_image, state);
                break;
            }
            case 3: {
                const layer::Rect rect{Coordinate(rng), Coordinate(rng), Coordinate(rng),
                                       Coordinate(rng)};
                layer::RenderMemImgBox(dest.image(), &rect, static_cast<std::uint32_t>(rng()),
                                       state);
                break;
            }
            case 4: {
                const int x1 = Coordinate(rng);
                const int y1 = Coordinate(rng);
                const int x2 = Coordinate(rng);
                const int y2 = Coordinate(rng);
                layer::RenderMemImgLine(dest.image(), x1, y1, x2, y2,
                                        static_cast<std::uint32_t>(rng()), state);
                break;
            }
        }
        // ASSERT stops at the first round that wrote outside the image and reports its number.
        ASSERT_TRUE(dest.GuardIntact()) << "round " << round;
    }
}

}  // namespace
