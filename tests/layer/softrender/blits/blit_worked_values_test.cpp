// Worked single-pixel values of the pixel rule, checked on the blits and on the reference.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "layer/softrender/blits/blit_plain.h"
#include "layer/softrender/blits/blit_scaled.h"
#include "tests/layer/softrender/blits/blit_test_support.h"
#include "tests/layer/softrender/blits/reference_blit.h"

namespace layer {
namespace {

using test_support::Image;

// Picks the entry point Draw calls: the plain or the stretched blit, or the reference's copy of
// either. Both mirrored paths pass reversed corners, so the reference's stretched draw does not
// hand off to its plain draw.
enum class Path { Plain, Mirrored, Reference, ReferenceMirrored };

// A row of source pixels drawn over a row of destination pixels.
struct WorkedCase {
    const char* name;
    // 1 gives 32-bit BGRX pixels built with Bgrx, and 0 gives 16-bit 5-6-5 pixels built with
    // Rgb565.
    int color_type;
    // Applies to the source only, because the reference refuses a destination that has an alpha
    // flag.
    int alpha_flag;
    int mode;
    // Passed as blend_parameter; the reference clamps it to 0..255.
    int parameter;
    // kOff leaves the tint off, while 0xFFFFFE scales blue by 254/255 and leaves green and red as
    // they are.
    std::uint32_t bright;
    // Nonzero turns on the colour key for plain sources and, for alpha sources, the alpha-0 skip
    // and the exact copy at alpha 255.
    int transparency;
    // 1 makes the reference's full-strength 32-bit add and subtract saturate byte by byte.
    int mmx;
    // source, destination and expected must have the same length, since the width is taken from
    // source.
    std::vector<std::uint32_t> source;
    std::vector<std::uint32_t> destination;
    std::vector<std::uint32_t> expected;
    // Plain: the plain blit (and a 1:1 unmirrored scaled draw); Mirrored: the scaled blit.
    bool scaled;
};

// No masking is done, so r and b must stay within 0..31 and g within 0..63.
std::uint32_t Rgb565(int r, int g, int b) {
    return static_cast<std::uint32_t>(r << 11 | g << 5 | b);
}
// The x byte is shifted as unsigned so that 255 moved into bit 24 cannot overflow an int.
std::uint32_t Bgrx(int b, int g, int r, int x) {
    return static_cast<std::uint32_t>(b | g << 8 | r << 16) | static_cast<std::uint32_t>(x) << 24;
}

// Builds a one-row source and destination, runs the chosen path and returns the destination row.
std::vector<std::uint32_t> Draw(const WorkedCase& c, Path path) {
    const int width = static_cast<int>(c.source.size());
    Image source(width, 1, c.color_type, 0, c.alpha_flag);
    Image destination(width, 1, c.color_type);
    for (int x = 0; x < width; ++x) {
        // Mirrored draws read the source right to left.
        const bool mirrored = path == Path::Mirrored || path == Path::ReferenceMirrored;
        // c.source[x] is stored at width-1-x, so the mirrored draw brings it back to column x and
        // meets c.destination[x], just as a plain draw does.
        source.Set(mirrored ? width - 1 - x : x, 0, c.source[x]);
        destination.Set(x, 0, c.destination[x]);
    }
    SoftDrawState state;
    // The draw area covers the whole row, so no pixel is clipped.
    state.draw_area = Rect{0, 0, width, 1};
    state.blend_mode = c.mode;
    state.blend_parameter = c.parameter;
    state.bright_color = c.bright;
    state.mmx = c.mmx;
    // left = width and right = 0, so only x is mirrored and the size stays 1:1.
    const Rect mirrored{width, 0, 0, 1};
    switch (path) {
        case Path::Plain:
            RenderMemImg(destination.get(), source.get(), 0, 0, c.transparency, nullptr, state);
            break;
        case Path::Mirrored:
            RenderMemImgStretched(destination.get(), source.get(), mirrored, c.transparency,
                                  nullptr, state);
            break;
        case Path::Reference:
            reference::RenderMemImg(destination.get(), source.get(), 0, 0, c.transparency, nullptr,
                                    state);
            break;
        case Path::ReferenceMirrored:
            reference::RenderMemImgStretched(destination.get(), source.get(), mirrored,
                                             c.transparency, nullptr, state);
            break;
    }
    std::vector<std::uint32_t> out;
    for (int x = 0; x < width; ++x) {
        out.push_back(destination.Get(x, 0));
    }
    return out;
}

class BlitWorkedValueTest : public testing::TestWithParam<WorkedCase> {};

TEST_P(BlitWorkedValueTest, BlitAndReferenceGiveTheWorkedValue) {
    const WorkedCase& c = GetParam();
    // Scaled cases are checked only through the mirrored paths, and the other cases only through
    // the plain paths.
    if (c.scaled) {
        EXPECT_EQ(Draw(c, Path::Mirrored), c.expected) << "scaled blit";
        EXPECT_EQ(Draw(c, Path::ReferenceMirrored), c.expected) << "reference";
    } else {
        EXPECT_EQ(Draw(c, Path::Plain), c.expected) << "plain blit";
        EXPECT_EQ(Draw(c, Path::Reference), c.expected) << "reference";
    }
}

// The low 24 bits are all set, which the reference reads as "no bright tint".
constexpr std::uint32_t kOff = 0xFFFFFF;

// Each expected row follows the reference arithmetic. For example, Multiply32 gives
// floor(200*100/256) = 78, and MultiplyAlpha scales that by alpha 128 to 39. Translucent16Mix64
// weighs by 77/4 = 19, so 31*19/63 = 9. Translucent16Bright truncates toward zero in both
// directions, giving 0+15 and 31-15 = 16. AlphaMixedScaled gives 9 + floor(102*255/256) = 110.
// TranslucentFullCopies writes the whole source word, and the mode 7 and 12 rows leave the
// destination unchanged.
const WorkedCase kCases[] = {
    // 32-bit halving at 128 sets X to 0; with the bright colour on it is Mix and keeps X.
    {"Halving32",
     1,
     0,
     1,
     128,
     kOff,
     0,
     0,
     {Bgrx(3, 3, 3, 0)},
     {Bgrx(1, 1, 1, 255)},
     {Bgrx(1, 1, 1, 0)},
     false},
    {"HalvingBright32",
     1,
     0,
     1,
     128,
     0xFFFFFE,
     0,
     0,
     {Bgrx(3, 3, 3, 0)},
     {Bgrx(1, 1, 1, 255)},
     {Bgrx(1, 2, 2, 255)},
     false},
    {"MirroredOneToOneMixes",
     1,
     0,
     1,
     128,
     kOff,
     0,
     0,
     {Bgrx(3, 3, 3, 0)},
     {Bgrx(1, 1, 1, 255)},
     {Bgrx(2, 2, 2, 255)},
     true},
    {"InvertedFull",
     1,
     0,
     10,
     255,
     kOff,
     0,
     0,
     {Bgrx(0, 0, 0, 0)},
     {Bgrx(0, 0, 0, 0)},
     {Bgrx(254, 254, 254, 0)},
     false},
    {"TranslucentFullCopies",
     1,
     0,
     1,
     255,
     kOff,
     0,
     0,
     {0x12345678},
     {0xFFFFFFFF},
     {0x12345678},
     false},
    {"AdditiveFull",
     1,
     0,
     2,
     255,
     kOff,
     0,
     0,
     {Bgrx(1, 1, 1, 0)},
     {Bgrx(1, 1, 255, 0)},
     {Bgrx(2, 0, 254, 0)},
     false},
    {"AdditiveFullMmx",
     1,
     0,
     2,
     255,
     kOff,
     0,
     1,
     {Bgrx(1, 1, 1, 0)},
     {Bgrx(1, 1, 255, 0)},
     {Bgrx(2, 2, 255, 0)},
     false},
    {"AdditiveFullScaled",
     1,
     0,
     2,
     255,
     kOff,
     0,
     0,
     {Bgrx(1, 1, 1, 0)},
     {Bgrx(1, 1, 255, 0)},
     {Bgrx(2, 1, 255, 0)},
     true},
    {"AdditiveFullScaledMmx",
     1,
     0,
     2,
     255,
     kOff,
     0,
     1,
     {Bgrx(1, 1, 1, 0)},
     {Bgrx(1, 1, 255, 0)},
     {Bgrx(2, 1, 255, 0)},
     true},
    {"AdditiveBlueCarry",
     1,
     0,
     2,
     255,
     kOff,
     0,
     0,
     {Bgrx(1, 0, 0, 0)},
     {Bgrx(255, 0, 0, 0)},
     {Bgrx(255, 1, 0, 0)},
     false},
    {"AdditiveRedCarrySetsX",
     1,
     0,
     2,
     255,
     kOff,
     0,
     0,
     {Bgrx(128, 128, 128, 0)},
     {Bgrx(128, 128, 128, 0)},
     {Bgrx(255, 255, 255, 1)},
     false},
    {"SubtractiveFull",
     1,
     0,
     3,
     255,
     kOff,
     0,
     0,
     {Bgrx(1, 1, 1, 0)},
     {Bgrx(16, 16, 16, 0)},
     {Bgrx(15, 17, 17, 0)},
     false},
    {"SubtractiveFullMmx",
     1,
     0,
     3,
     255,
     kOff,
     0,
     1,
     {Bgrx(1, 1, 1, 0)},
     {Bgrx(16, 16, 16, 0)},
     {Bgrx(15, 15, 15, 0)},
     false},
    {"SubtractiveFullScaledMmx",
     1,
     0,
     3,
     255,
     kOff,
     0,
     1,
     {Bgrx(1, 1, 1, 0)},
     {Bgrx(16, 16, 16, 0)},
     {Bgrx(15, 15, 15, 0)},
     true},
    {"SubtractiveZeroDrawsNothing",
     1,
     0,
     3,
     0,
     kOff,
     0,
     0,
     {0},
     {Bgrx(16, 16, 16, 9)},
     {Bgrx(16, 16, 16, 9)},
     false},
    {"Multiply32",
     1,
     0,
     4,
     0,
     kOff,
     0,
     0,
     {Bgrx(100, 100, 100, 0)},
     {Bgrx(200, 200, 200, 0)},
     {Bgrx(78, 78, 78, 0)},
     false},
    {"MultiplyAlpha",
     1,
     1,
     4,
     0,
     kOff,
     0,
     0,
     {Bgrx(100, 100, 100, 128)},
     {Bgrx(200, 200, 200, 0)},
     {Bgrx(39, 39, 39, 0)},
     false},
    {"MultiplyAlphaZeroBlackens",
     1,
     1,
     4,
     0,
     kOff,
     1,
     0,
     {Bgrx(100, 100, 100, 0)},
     {Bgrx(200, 200, 200, 7)},
     {Bgrx(0, 0, 0, 7)},
     false},
    {"MultiplyAlphaZeroScaledSkips",
     1,
     1,
     4,
     0,
     kOff,
     1,
     0,
     {Bgrx(100, 100, 100, 0)},
     {Bgrx(200, 200, 200, 7)},
     {Bgrx(200, 200, 200, 7)},
     true},
    {"MultiplyAlphaZeroScaledFlagClear",
     1,
     1,
     4,
     0,
     kOff,
     0,
     0,
     {Bgrx(100, 100, 100, 0)},
     {Bgrx(200, 200, 200, 7)},
     {Bgrx(0, 0, 0, 7)},
     true},
    // An alpha source under BlendNone, flag clear: copied whole by the plain blit, mixed by
    // its alpha in the scaled one.
    {"AlphaCopied",
     1,
     1,
     0,
     0,
     kOff,
     0,
     0,
     {Bgrx(111, 5, 6, 0), Bgrx(111, 5, 6, 255)},
     {Bgrx(9, 9, 9, 3), Bgrx(9, 9, 9, 3)},
     {Bgrx(111, 5, 6, 0), Bgrx(111, 5, 6, 255)},
     false},
    {"AlphaMixedScaled",
     1,
     1,
     0,
     0,
     kOff,
     0,
     0,
     {Bgrx(111, 9, 9, 255), Bgrx(111, 5, 6, 0)},
     {Bgrx(9, 9, 9, 3), Bgrx(9, 9, 9, 3)},
     {Bgrx(110, 9, 9, 3), Bgrx(9, 9, 9, 3)},
     true},
    {"AlphaTested",
     1,
     1,
     0,
     0,
     kOff,
     1,
     0,
     {Bgrx(111, 5, 6, 0), Bgrx(111, 5, 6, 255), Bgrx(200, 0, 100, 128)},
     {Bgrx(9, 9, 9, 3), Bgrx(9, 9, 9, 3), Bgrx(0, 200, 100, 3)},
     {Bgrx(9, 9, 9, 3), Bgrx(111, 5, 6, 255), Bgrx(100, 100, 100, 3)},
     false},
    // 16-bit.
    {"Add16Single",
     0,
     0,
     2,
     255,
     kOff,
     0,
     0,
     {Rgb565(1, 1, 1)},
     {Rgb565(1, 1, 1)},
     {Rgb565(0, 0, 2)},
     false},
    {"Add16Restored",
     0,
     0,
     2,
     255,
     kOff,
     0,
     0,
     {Rgb565(1, 1, 1)},
     {Rgb565(1, 1, 1)},
     {Rgb565(1, 1, 2)},
     true},
    {"Add16RedCarry",
     0,
     0,
     2,
     255,
     kOff,
     0,
     0,
     {Rgb565(1, 0, 0)},
     {Rgb565(31, 0, 0)},
     {Rgb565(30, 0, 0)},
     false},
    {"Add16GreenCarry",
     0,
     0,
     2,
     255,
     kOff,
     0,
     0,
     {Rgb565(0, 1, 0)},
     {Rgb565(0, 63, 0)},
     {Rgb565(0, 62, 0)},
     false},
    {"Add16Pair",
     0,
     0,
     2,
     255,
     kOff,
     0,
     0,
     {Rgb565(1, 0, 0), Rgb565(0, 0, 1)},
     {Rgb565(31, 0, 0), Rgb565(0, 0, 1)},
     {Rgb565(30, 0, 0), Rgb565(0, 0, 0)},
     false},
    {"Add16OddLastAlone",
     0,
     0,
     2,
     255,
     kOff,
     0,
     0,
     {Rgb565(1, 0, 0), Rgb565(0, 0, 1), Rgb565(0, 0, 1)},
     {Rgb565(31, 0, 0), Rgb565(0, 0, 1), Rgb565(0, 0, 1)},
     {Rgb565(30, 0, 0), Rgb565(0, 0, 0), Rgb565(0, 0, 2)},
     false},
    {"Sub16Single",
     0,
     0,
     3,
     255,
     kOff,
     0,
     0,
     {Rgb565(1, 1, 1)},
     {Rgb565(1, 2, 2)},
     {Rgb565(1, 2, 1)},
     false},
    {"Sub16Scaled",
     0,
     0,
     3,
     255,
     kOff,
     0,
     0,
     {Rgb565(20, 4, 19), Rgb565(20, 4, 19)},
     {Rgb565(9, 56, 28), Rgb565(9, 56, 28)},
     {Rgb565(0, 52, 9), Rgb565(0, 52, 9)},
     true},
    {"Translucent16Mix64",
     0,
     0,
     1,
     77,
     kOff,
     0,
     0,
     {Rgb565(31, 0, 0)},
     {Rgb565(0, 0, 0)},
     {Rgb565(9, 0, 0)},
     false},
    {"Translucent16Halving",
     0,
     0,
     1,
     128,
     kOff,
     0,
     0,
     {Rgb565(31, 0, 0)},
     {Rgb565(0, 0, 0)},
     {Rgb565(15, 0, 0)},
     false},
    {"Translucent16Bright",
     0,
     0,
     1,
     128,
     0xFFFFFE,
     0,
     0,
     {Rgb565(31, 0, 0), Rgb565(0, 0, 0)},
     {Rgb565(0, 0, 0), Rgb565(31, 0, 0)},
     {Rgb565(15, 0, 0), Rgb565(16, 0, 0)},
     false},
    {"Translucent16Scaled",
     0,
     0,
     1,
     77,
     kOff,
     0,
     0,
     {Rgb565(19, 0, 0)},
     {Rgb565(21, 0, 0)},
     {Rgb565(21, 0, 0)},
     true},
    {"Multiply16",
     0,
     0,
     4,
     0,
     kOff,
     0,
     0,
     {Rgb565(31, 63, 0)},
     {Rgb565(31, 63, 0)},
     {Rgb565(30, 62, 0)},
     false},
    {"UnknownModeDrawsNothing",
     1,
     0,
     7,
     128,
     kOff,
     0,
     0,
     {Bgrx(1, 2, 3, 4)},
     {Bgrx(9, 9, 9, 9)},
     {Bgrx(9, 9, 9, 9)},
     false},
    {"ModeTwelveDrawsNothing",
     0,
     0,
     12,
     128,
     kOff,
     0,
     0,
     {Rgb565(1, 2, 3)},
     {Rgb565(9, 9, 9)},
     {Rgb565(9, 9, 9)},
     true},
};

// Test names come from each case's name field, so the names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Worked, BlitWorkedValueTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<WorkedCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(BlitWorkedValueTest, PackedOperationsOfTheReference) {
    // Without restore, green and red add their halves: green (1>>1)+(1>>1) doubles back to 0, and
    // red 127+0 doubles to 254.
    EXPECT_EQ(reference::PackedAdd32(Bgrx(1, 1, 255, 0), Bgrx(1, 1, 1, 0), false),
              Bgrx(2, 0, 254, 0));
    // Restore ORs back the low bits (1|1)&1, giving green 1 and red 255.
    EXPECT_EQ(reference::PackedAdd32(Bgrx(1, 1, 255, 0), Bgrx(1, 1, 1, 0), true),
              Bgrx(2, 1, 255, 0));
    // Green and red subtract from d with its low bit set, so 17 - 0 = 17; blue is subtracted
    // whole, giving 15.
    EXPECT_EQ(reference::PackedSub32(Bgrx(16, 16, 16, 0), Bgrx(1, 1, 1, 0)), Bgrx(15, 17, 17, 0));
    // Blue is added whole to 2, and restore keeps green and red at 1.
    EXPECT_EQ(reference::PackedAdd16(Rgb565(1, 1, 1), Rgb565(1, 1, 1), true), Rgb565(1, 1, 2));
    // Blue 2-1 = 1; green (2|1)-0 = 3 is masked to even, giving 2; red (1|1)-0 = 1.
    EXPECT_EQ(reference::PackedSub16(Rgb565(1, 2, 2), Rgb565(1, 1, 1)), Rgb565(1, 2, 1));
    // The first pixel's red 31+1 halves to 15+0 and doubles to 30 with no carry. The second
    // pixel's blue takes halves 0+0 plus that zero carry, so it ends at 0.
    EXPECT_EQ(reference::PackedAdd16x2(Rgb565(31, 0, 0) | Rgb565(0, 0, 1) << 16,
                                       Rgb565(1, 0, 0) | Rgb565(0, 0, 1) << 16),
              Rgb565(30, 0, 0) | Rgb565(0, 0, 0) << 16);
}

}  // namespace
}  // namespace layer
