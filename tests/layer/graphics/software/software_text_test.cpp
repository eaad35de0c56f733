// Text through the public entries onto the software back screen, over the fixed glyphs of the
// fake glyph source: plain and edged glyphs straight into the screen, anti-aliased and blended
// ones through a work surface, stretched text through it in every font type, and text at the
// farthest places and zooms.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "layer/core/layer_api.h"
#include "layer/media/fonts/font_record.h"
#include "layer/media/media_services.h"
#include "tests/fakes/fake_glyph_source.h"
#include "tests/layer/graphics/extreme_text.h"
#include "tests/layer/graphics/software_screen_fixture.h"
#include "tests/layer/graphics/text_scene.h"
#include "tests/support/case_name.h"

namespace {

class SoftwareText : public test::SoftwareScreens {
  protected:
    void SetUp() override {
        test::UseTextSceneGlyphs();
        SoftwareScreens::SetUp();
    }
    void TearDown() override {
        layer::ChangeBlendMode(0, 255);
        SoftwareScreens::TearDown();
        platform::UseGlyphSource(nullptr);
    }
};

TEST_F(SoftwareText, PlainEdgedAntiAliasedAndBlendedText) {
    test::DrawTextScene();
    EXPECT_TRUE(test::MatchesGolden(Picture(layer::direct_draw.back_image, 80, 84),
                                    "layer/graphics/text_on_back_screen"));
}

struct StretchCase {
    const char* label;
    int type;
    double scale;
    int blend;
    int vertical;
};

class StretchedText : public SoftwareText, public testing::WithParamInterface<StretchCase> {};

// A string stretched by any scale shows its glyphs and nothing else of the font's work
// surface: not what a wider string of the same font left there, nor the surface's untouched
// black. White text and edges over a grey backdrop keep every pixel grey, at least as light as
// the backdrop.
TEST_P(StretchedText, ShowsOnlyItsGlyphsOverTheBackdrop) {
    const StretchCase& c = GetParam();
    const int font = layer::CreateFontToHandle(nullptr, 16, -1, c.type, -1, 1, 0, -1, -1);
    ASSERT_GE(font, 0);
    const int red = layer::RgbToPixel(255, 0, 0);
    ASSERT_EQ(layer::PrintTextScaledWithFont(0, 0, 1.0, 1.0, "WWWWWWWWWWWW", red, font, red, 0), 0);
    constexpr int kGrey = 80;
    layer::PaintRectangle(0, 0, 640, 480, layer::RgbToPixel(kGrey, kGrey, kGrey), 1);
    layer::ChangeBlendMode(c.blend, 255);
    const int white = layer::RgbToPixel(255, 255, 255);
    ASSERT_EQ(layer::PrintTextScaledWithFont(40, 40, c.scale, c.scale, "i", white, font, white,
                                             c.vertical),
              0);
    int glyph_pixels = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const std::uint32_t pixel = BackPixel(x, y);
            const std::uint32_t blue = pixel & 0xFF;
            ASSERT_TRUE(pixel == (blue << 16 | blue << 8 | blue) && blue >= kGrey)
                << std::hex << pixel << std::dec << " at (" << x << ", " << y << ")";
            glyph_pixels += blue > kGrey;
        }
    }
    EXPECT_GT(glyph_pixels, 0);
}

const StretchCase kStretchCases[] = {
    {"plain at a quarter", 0, 0.25, 0, 0},
    {"plain at a third", 0, 0.33, 0, 0},
    {"plain at a half", 0, 0.5, 0, 0},
    {"plain at full size", 0, 1.0, 0, 0},
    {"plain doubled", 0, 2.0, 0, 0},
    {"plain at a third added", 0, 0.33, 2, 0},
    {"edged at a third", layer::kFontTypeEdge, 0.33, 0, 0},
    {"smooth at a third added", layer::kFontTypeAntiAlias, 0.33, 2, 0},
    {"smooth edged at a quarter", layer::kFontTypeEdge | layer::kFontTypeAntiAlias, 0.25, 0, 0},
    {"smooth edged at a quarter down", layer::kFontTypeEdge | layer::kFontTypeAntiAlias, 0.25, 0,
     1},
};

INSTANTIATE_TEST_SUITE_P(Cases, StretchedText, testing::ValuesIn(kStretchCases),
                         [](const testing::TestParamInfo<StretchCase>& info) {
                             return test::CaseName(info.param.label);
                         });

class ExtremeText : public SoftwareText,
                    public testing::WithParamInterface<test::ExtremeTextCase> {};

TEST_P(ExtremeText, DrawsNothingItShouldNot) {
    const test::ExtremeTextCase& c = GetParam();
    for (const int type : test::kExtremeTextFontTypes) {
        const int font = layer::CreateFontToHandle(nullptr, 16, -1, type, -1, 1, 0, -1, -1);
        ASSERT_GE(font, 0);
        EXPECT_EQ(test::DrawExtremeText(c, font), c.result) << "type " << type;
        EXPECT_TRUE(test::ShowsOnlyGreys(BackPixel, c.unchanged)) << "type " << type;
        layer::FreeFontHandle(font);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtremeText, testing::ValuesIn(test::kExtremeTextCases),
                         [](const testing::TestParamInfo<test::ExtremeTextCase>& info) {
                             return test::CaseName(info.param.label);
                         });

}  // namespace
