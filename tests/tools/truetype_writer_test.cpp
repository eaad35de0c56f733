// The written font is a font file a game can add: listed by its family, opened by that name,
// and its square glyphs drawn where their units put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/fonts/font_config.h"
#include "platform/fonts/freetype_font.h"
#include "tests/support/temp_tree.h"
#include "tools/lib/media_writers/truetype_writer.h"

namespace tools {
namespace {

constexpr unsigned kA = 'A';
constexpr unsigned kHiraganaA = 0x82A0;  // "あ" in Shift-JIS

// A configuration without system fonts, so that every face found is the written one.
class WrittenFont : public testing::Test {
  protected:
    void SetUp() override {
        if (const char* saved = std::getenv("FONTCONFIG_FILE")) {
            saved_conf_ = saved;
        }
        tree_.write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" +
                                      tree_.path("cache").string() + "</cachedir></fontconfig>\n");
        setenv("FONTCONFIG_FILE", tree_.path("fonts.conf").c_str(), 1);
        platform::ReloadFontConfig();
    }
    void TearDown() override {
        if (face_ != nullptr) {
            platform::DeleteFreeTypeFont(face_);
        }
        if (saved_conf_) {
            setenv("FONTCONFIG_FILE", saved_conf_->c_str(), 1);
        } else {
            unsetenv("FONTCONFIG_FILE");
        }
        platform::ReloadFontConfig();
    }

    // Adds the font as a game's file and opens it by the name the face list gives.
    void AddAndOpen(const SquareFont& font) {
        const std::vector<std::uint8_t> bytes = WriteTrueTypeFont(font);
        const std::string path =
            tree_.write("game/Squares.ttf", std::string(bytes.begin(), bytes.end())).string();
        ASSERT_EQ(platform::AddFontFile(path), 1);
        const std::vector<platform::InstalledFace> faces = platform::ListInstalledFaces();
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_EQ(faces[0].name, font.family);
        EXPECT_TRUE(faces[0].truetype);
        face_ = platform::CreateFreeTypeFont({faces[0].name.c_str(), 16, 400});
        ASSERT_NE(face_, nullptr);
        EXPECT_EQ(std::string(platform::AsFreeTypeFont(face_)->face->family_name), font.family);
    }

    // The glyph's bitmap; empty when it has no pixels or cannot be rendered.
    std::vector<std::uint8_t> Glyph(unsigned code, platform::GlyphMetrics* metrics) {
        const int size = platform::ReadFreeTypeGlyph(face_, code, platform::GlyphFormat::kBitmap,
                                                     metrics, nullptr, 0);
        std::vector<std::uint8_t> bitmap(static_cast<std::size_t>(std::max(size, 0)));
        platform::ReadFreeTypeGlyph(face_, code, platform::GlyphFormat::kBitmap, metrics,
                                    bitmap.data(), size);
        return bitmap;
    }

    test::TempTree tree_;
    std::optional<std::string> saved_conf_;
    platform::FontFace* face_ = nullptr;
};

// Units are em sixteenths, so a 16-pixel cell (ascent + descent a whole em) is one pixel each.
TEST_F(WrittenFont, IsListedOpenedAndDrawsItsSquaresOnWholePixels) {
    ASSERT_NO_FATAL_FAILURE(AddAndOpen(SquareTestFont()));
    const platform::FaceMetrics cell = platform::ReadFreeTypeMetrics(face_);
    EXPECT_EQ(cell.height, 16);
    EXPECT_EQ(cell.ascent, 14);
    struct Case {
        unsigned code;
        platform::GlyphMetrics metrics;
        // Every row of the box is set: one row, padded to 4 bytes.
        std::vector<std::uint8_t> row;
    };
    const Case cases[] = {
        {kA, {8, 8, 2, 8, 12}, {0xFF, 0x00, 0x00, 0x00}},
        {kHiraganaA, {12, 12, 2, 11, 16}, {0xFF, 0xF0, 0x00, 0x00}},
    };
    for (const Case& expected : cases) {
        platform::GlyphMetrics metrics;
        const std::vector<std::uint8_t> bitmap = Glyph(expected.code, &metrics);
        EXPECT_EQ(metrics.box_width, expected.metrics.box_width) << expected.code;
        EXPECT_EQ(metrics.box_height, expected.metrics.box_height) << expected.code;
        EXPECT_EQ(metrics.origin_x, expected.metrics.origin_x) << expected.code;
        EXPECT_EQ(metrics.origin_y, expected.metrics.origin_y) << expected.code;
        EXPECT_EQ(metrics.cell_increment_x, expected.metrics.cell_increment_x) << expected.code;
        std::vector<std::uint8_t> rows;
        for (int row = 0; row < expected.metrics.box_height; ++row) {
            rows.insert(rows.end(), expected.row.begin(), expected.row.end());
        }
        EXPECT_EQ(bitmap, rows) << expected.code;
    }
}

TEST_F(WrittenFont, GlyphsSaidToReachPastTheGlyphTableAreEmpty) {
    SquareFont font = SquareTestFont();
    font.last_glyph_past_end = true;
    ASSERT_NO_FATAL_FAILURE(AddAndOpen(font));
    for (const unsigned code : {kA, kHiraganaA}) {
        platform::GlyphMetrics metrics;
        EXPECT_TRUE(Glyph(code, &metrics).empty()) << code;
        EXPECT_EQ(metrics.box_width, 1) << code;
    }
}

// A cell of one unit in an em of 16,384 puts 262,144 pixels in the em of a 16-pixel cell; the
// widest advance the header claims, 40,000 units (past a short's range), is then 640,000
// pixels.
TEST_F(WrittenFont, AWidestAdvancePastTheShortRangeScalesWithoutWrapping) {
    SquareFont font = SquareTestFont();
    font.units_per_em = 16384;
    font.ascent = 1;
    font.descent = 0;
    font.claimed_advance_max = 40000;
    ASSERT_NO_FATAL_FAILURE(AddAndOpen(font));
    EXPECT_EQ(platform::ReadFreeTypeMetrics(face_).max_char_width, 640000);
}

// With an em of 16 units in a 16-pixel cell a unit is a pixel: a glyph 2,100 units on a side
// would be a bitmap larger than any cell, and is not rendered; the other glyph still is.
TEST_F(WrittenFont, AGlyphPastTheLargestSideIsNotRendered) {
    SquareFont font = SquareTestFont();
    font.units_per_em = 16;
    font.ascent = 14;
    font.descent = 2;
    font.glyphs = {{U'A', 0, 0, 2100, 2100, 2100}, {U'\u3042', 2, -1, 14, 11, 16}};
    ASSERT_NO_FATAL_FAILURE(AddAndOpen(font));
    platform::GlyphMetrics metrics;
    EXPECT_EQ(platform::ReadFreeTypeGlyph(face_, kA, platform::GlyphFormat::kBitmap, &metrics,
                                          nullptr, 0),
              -1);
    EXPECT_FALSE(Glyph(kHiraganaA, &metrics).empty());
}

}  // namespace
}  // namespace tools
