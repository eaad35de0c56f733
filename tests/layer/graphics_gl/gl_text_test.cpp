// The text scene drawn again on the OpenGL route, through the font texture caches, and compared
// with the software route's golden; and text at the farthest places and zooms.
#include <gtest/gtest.h>

#include "layer/media/fonts/font_table.h"
#include "layer/media/fonts/font_texts.h"
#include "tests/layer/graphics/extreme_text.h"
#include "tests/layer/graphics_gl/gl_text_fixture.h"
#include "tests/support/case_name.h"

namespace {

using GlText = test::GlTextScreens;

TEST_F(GlText, PlainEdgedAntiAliasedAndBlendedText) {
    test::DrawTextScene();
    const test::RgbaImage shown = Shown(80, 84);
    // The texture cache keeps an anti-aliased glyph's 17 levels as 4-bit alpha, (level - 1) / 15,
    // where the software renderer mixes in sixteenths: that row has a GL golden of its own.
    test::RouteRule anti_aliased;
    anti_aliased.top = 40;
    anti_aliased.bottom = 60;
    anti_aliased.tolerance = 255;
    anti_aliased.why =
        "anti-aliased glyphs in 4-bit texture alpha, checked against their GL golden";
    EXPECT_TRUE(test::MatchesGoldenOnOtherRoute(shown, "layer/graphics/text_on_back_screen",
                                                {test::RouteRule{}, anti_aliased}));
    EXPECT_TRUE(
        test::MatchesGolden(Crop(shown, 0, 40, 80, 20), "layer/graphics_gl/text_anti_aliased", 2));
}

class GlExtremeText : public GlText, public testing::WithParamInterface<test::ExtremeTextCase> {};

TEST_P(GlExtremeText, DrawsNothingItShouldNot) {
    const test::ExtremeTextCase& c = GetParam();
    for (const int type : test::kExtremeTextFontTypes) {
        const int font = layer::CreateFontToHandle(nullptr, 16, -1, type, -1, 1, 0, -1, -1);
        ASSERT_GE(font, 0);
        ASSERT_NE(layer::GetFontRecord(font)->texture_cache, 0);
        EXPECT_EQ(test::DrawExtremeText(c, font), c.result) << "type " << type;
        const test::RgbaImage shown = Shown(640, 480);
        EXPECT_TRUE(
            test::ShowsOnlyGreys([&](int x, int y) { return At(shown, x, y); }, c.unchanged))
            << "type " << type;
        EXPECT_EQ(Logged(layer::kBadTextScaleText), c.result == -1) << "type " << type;
        layer::FreeFontHandle(font);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GlExtremeText, testing::ValuesIn(test::kExtremeTextCases),
                         [](const testing::TestParamInfo<test::ExtremeTextCase>& info) {
                             return test::CaseName(info.param.label);
                         });

}  // namespace
