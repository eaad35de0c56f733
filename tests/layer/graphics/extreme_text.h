#pragma once

// Text at the farthest places and zooms a game can ask for, drawn by both routes over a grey
// backdrop in white: a place and zoom that put the text off the screen leave it as it was, a
// scale that is no number is refused, and whatever else is drawn is the text's grey levels.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include "layer/core/layer_api.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/media/fonts/font_record.h"
#include "layer/media/media_services.h"

namespace test {

struct ExtremeTextCase {
    const char* label;
    int x;
    int y;
    double scale_x;
    double scale_y;
    bool scaled;
    int vertical;
    // The draw's result, and whether the screen is left as it was.
    int result;
    bool unchanged;
};

inline void PrintTo(const ExtremeTextCase& c, std::ostream* out) {
    *out << c.label;
}

constexpr int kMostX = std::numeric_limits<int>::max();
constexpr int kLeastX = std::numeric_limits<int>::min();
constexpr double kFarZoom = 2.1e7;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();

inline const ExtremeTextCase kExtremeTextCases[] = {
    {"plain at the last corner", kMostX, kMostX, 1.0, 1.0, false, 0, 0, true},
    {"plain at the first corner", kLeastX, kLeastX, 1.0, 1.0, false, 0, 0, true},
    {"plain down at the last corner", kMostX, kMostX, 1.0, 1.0, false, 1, 0, true},
    {"plain down at the first corner", kLeastX, kLeastX, 1.0, 1.0, false, 1, 0, true},
    {"whole size at the last corner", kMostX, kMostX, 1.0, 1.0, true, 0, 0, true},
    {"far zoom at the last corner", kMostX, kMostX, kFarZoom, kFarZoom, true, 0, 0, true},
    {"far zoom down at the last corner", kMostX, kMostX, kFarZoom, kFarZoom, true, 1, 0, true},
    {"far zoom from the far left", kLeastX, 0, kFarZoom, kFarZoom, true, 0, 0, true},
    {"far zoom from far above", 0, kLeastX, kFarZoom, kFarZoom, true, 0, 0, true},
    {"far zoom down from the first corner", kLeastX, kLeastX, kFarZoom, kFarZoom, true, 1, 0, true},
    {"far mirror at the last corner", kMostX, kMostX, -kFarZoom, -kFarZoom, true, 0, 0, true},
    {"far mirror down at the last corner", kMostX, kMostX, -kFarZoom, -kFarZoom, true, 1, 0, true},
    {"far mirror from the origin", 0, 0, -kFarZoom, -kFarZoom, true, 0, 0, true},
    {"far zoom over the screen", 0, 0, kFarZoom, kFarZoom, true, 0, 0, false},
    {"far zoom down over the screen", 0, 0, kFarZoom, kFarZoom, true, 1, 0, false},
    {"far zoom across flattened down", 0, 40, kFarZoom, 1e-9, true, 0, 0, false},
    {"mirrored near the last corner", 600, 440, -1.0, -1.0, true, 0, 0, false},
    {"mirrored down near the last corner", 600, 440, -1.0, -1.0, true, 1, 0, false},
    {"vanishing", 40, 40, 1e-9, 1e-9, true, 0, 0, false},
    {"zero", 40, 40, 0.0, 0.0, true, 0, 0, false},
    {"zero down", 40, 40, 0.0, 0.0, true, 1, 0, false},
    {"no number across", 40, 40, kNoNumber, 1.0, true, 0, -1, true},
    {"no number down", 40, 40, 1.0, kNoNumber, true, 1, -1, true},
    {"infinite", 40, 40, kInfinity, kInfinity, true, 0, -1, true},
    {"minus infinite down", 40, 40, 1.0, -kInfinity, true, 0, -1, true},
};

constexpr int kExtremeBackdrop = 80;

// Fonts of both kinds of string: straight into the screen, and through the work surface.
inline const int kExtremeTextFontTypes[] = {0, layer::kFontTypeEdge | layer::kFontTypeAntiAlias};

// Paints the backdrop and draws the case's text; the draw's result.
inline int DrawExtremeText(const ExtremeTextCase& c, int font) {
    const int grey = layer::RgbToPixel(kExtremeBackdrop, kExtremeBackdrop, kExtremeBackdrop);
    layer::PaintRectangle(0, 0, 640, 480, grey, 1);
    const int white = layer::RgbToPixel(255, 255, 255);
    return c.scaled ? layer::PrintTextScaledWithFont(c.x, c.y, c.scale_x, c.scale_y, "Abcdef",
                                                     white, font, white, c.vertical)
                    : layer::PrintTextWithFont(c.x, c.y, "Abcdef", white, font, white, c.vertical);
}

// Every pixel of the screen (0x00RRGGBB) is the backdrop, or with `unchanged` false a lighter
// grey.
inline testing::AssertionResult ShowsOnlyGreys(const std::function<std::uint32_t(int, int)>& at,
                                               bool unchanged) {
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const std::uint32_t pixel = at(x, y);
            const std::uint32_t blue = pixel & 0xFF;
            const bool grey = pixel == (blue << 16 | blue << 8 | blue);
            if (!grey || blue < kExtremeBackdrop || (unchanged && blue != kExtremeBackdrop)) {
                return testing::AssertionFailure()
                       << std::hex << pixel << std::dec << " at (" << x << ", " << y << ")";
            }
        }
    }
    return testing::AssertionSuccess();
}

}  // namespace test
