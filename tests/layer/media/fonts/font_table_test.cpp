// The font table, font creation and the standard font over the fake glyph source.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "layer/media/fonts/font_cache_geometry.h"
#include "layer/media/fonts/font_system.h"
#include "layer/media/fonts/font_table.h"
#include "tests/layer/media/fonts/font_fixture.h"
#include "tests/support/sjis.h"

namespace {

using test::FontTest;

// After every slot is filled, one more font must fail, and the logged message names the limit of
// 40.
TEST_F(FontTest, FortyFirstFontLogsTheLimitAndFails) {
    for (int i = 0; i < layer::kFontSlotCount; ++i) {
        ASSERT_NE(MakeFont(0), -1) << i;
    }
    EXPECT_EQ(MakeFont(0), -1);
    EXPECT_NE(ReadLog().find(test::Sjis(u8"作成できるフォントハンドル数 40 の限界を超えました")),
              std::string::npos);
}

// A handle's low 16 bits are its slot. Reusing the slot must change the high bits, so the stale
// handle fails every query and a second free, while the new handle tests as live.
TEST_F(FontTest, ReusedSlotRefusesTheOldHandle) {
    const int old_handle = MakeFont(0);
    ASSERT_EQ(layer::FreeFontHandle(old_handle), 0);
    const int new_handle = MakeFont(0);
    EXPECT_EQ(new_handle & 0xFFFF, old_handle & 0xFFFF);
    EXPECT_NE(new_handle, old_handle);
    EXPECT_EQ(layer::TestFontHandle(old_handle), 0);
    EXPECT_EQ(layer::QueryFontSize(old_handle), -1);
    EXPECT_EQ(layer::FreeFontHandle(old_handle), -1);
    EXPECT_EQ(layer::TestFontHandle(new_handle), 1);
}

// Both calls ask for slot 3, so the second returns -1. Only the return value is checked here.
TEST_F(FontTest, OccupiedSlotFailsQuietly) {
    const int handle = layer::CreateFontToHandle(nullptr, 16, 6, 0, -1, -1, 0, 3, -1);
    ASSERT_EQ(handle & 0xFFFF, 3);
    EXPECT_EQ(layer::CreateFontToHandle(nullptr, 16, 6, 0, -1, -1, 0, 3, -1), -1);
}

// SetFontDeleteNotice writes 0 at once and freeing the font writes 1; the starting 7 shows that
// the first write happened.
TEST_F(FontTest, DeleteNoticeIsSetWhenTheFontGoes) {
    const int handle = MakeFont(0);
    int notice = 7;
    ASSERT_EQ(layer::SetFontDeleteNotice(handle, &notice), 0);
    EXPECT_EQ(notice, 0);
    layer::FreeFontHandle(handle);
    EXPECT_EQ(notice, 1);
}

// One row of the metrics table: the fake's widest character and the requested type and edge, set
// against the type, cell size and line height the record ends with.
struct CellCase {
    const char* name;
    int max_char_width;
    int type;
    int edge_size;
    int expected_type;
    int cell_size;
    int line_height;
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const CellCase& cell, std::ostream* out) {
    *out << cell.name;
}

class FontCellTest : public FontTest, public testing::WithParamInterface<CellCase> {};

TEST_P(FontCellTest, CellAndLineFollowTheMetrics) {
    const CellCase& cell = GetParam();
    platform::FakeGlyphs().max_char_width = cell.max_char_width;
    const int handle = MakeFont(cell.type, 16, cell.edge_size);
    ASSERT_NE(handle, -1);
    EXPECT_EQ(Record(handle).type, cell.expected_type);
    EXPECT_EQ(Record(handle).cell_size, cell.cell_size);
    EXPECT_EQ(Record(handle).line_height, cell.line_height);
}

INSTANTIATE_TEST_SUITE_P(Metrics, FontCellTest,
                         testing::Values(CellCase{"Plain", 16, 0, -1, 0, 24, 16},
                                         CellCase{"Edged", 16, 1, 1, 1, 24, 18},
                                         CellCase{"EdgeTwoSetsTheEdgeBit", 20, 0, 2, 1, 32, 20},
                                         CellCase{"EdgeTwoWithoutGrowth", 20, 0, -1, 0, 24, 16},
                                         CellCase{"NarrowCellTakesTheLine", 4, 0, -1, 0, 16, 16}),
                         [](const testing::TestParamInfo<CellCase>& info) {
                             // Each instance is named after its case, as in
                             // Metrics/FontCellTest.CellAndLineFollowTheMetrics/Plain.
                             return info.param.name;
                         });

// A cell past 2,048 pixels, from a font file's damaged metrics or an absurd size, would take a
// cache of gigabytes: the font is refused as a cache that cannot be allocated.
TEST_F(FontTest, CellsPastTheLargestAreRefusedAsCacheMemoryFailures) {
    // Cases sit just inside and just past the limit from both sides. Width 2046 or size 2048 still
    // make a font; width 2047 or size 2050 do not. Width 4000 and INT_MAX are refused as well.
    struct Case {
        int max_char_width;
        int size;
        bool made;
    };
    const std::string refusal = test::Sjis(u8"フォントのキャッシュ用メモリの確保に失敗しました");
    int refusals = 0;
    for (const Case& cell :
         {Case{2046, 16, true}, Case{16, 2048, true}, Case{2047, 16, false}, Case{16, 2050, false},
          Case{4000, 16, false}, Case{std::numeric_limits<int>::max(), 16, false}}) {
        platform::FakeGlyphs().max_char_width = cell.max_char_width;
        const int handle = MakeFont(0, cell.size);
        EXPECT_EQ(handle != -1, cell.made) << cell.max_char_width << " " << cell.size;
        refusals += cell.made ? 0 : 1;
        // The captured log grows across passes, so every occurrence is counted and matched against
        // the running number of refusals. Each refused font adds exactly one message.
        const std::string log = ReadLog();
        int logged = 0;
        for (std::size_t at = log.find(refusal); at != std::string::npos;
             at = log.find(refusal, at + 1)) {
            ++logged;
        }
        EXPECT_EQ(logged, refusals) << cell.max_char_width << " " << cell.size;
        // A refused font's -1 is freed too. Afterwards no fake font may stay open and slot 0 must
        // be empty, so each case starts alike.
        layer::FreeFontHandle(handle);
        EXPECT_EQ(platform::FakeGlyphs().live_fonts, 0);
        EXPECT_EQ(layer::FontHandleInSlot(0), -1);
    }
}

// Needs no fixture. A 24-pixel cell gives 568 memory cells and a 512-wide texture of 441 cells. A
// 200-pixel cell needs a 1024 by 512 texture, which holds 5 by 2 = 10 cells.
TEST(FontCacheGeometry, CellCountsOfMemoryAndTextureCaches) {
    EXPECT_EQ(layer::MemoryCacheCellCount(24), 568);
    EXPECT_EQ(layer::MemoryCacheCellCount(160), 20);
    EXPECT_EQ(layer::MemoryCacheCellCount(8), 2024);
    const layer::TextureCacheGeometry plain = layer::MeasureTextureCache(24);
    EXPECT_EQ(plain.cell_count, 441);
    EXPECT_EQ(plain.width, 512);
    const layer::TextureCacheGeometry large = layer::MeasureTextureCache(200);
    EXPECT_EQ(large.width, 1024);
    EXPECT_EQ(large.height, 512);
    EXPECT_EQ(large.cell_count, 10);
}

// On an 8-bit screen, a request for type 3 comes back as type 1.
TEST_F(FontTest, PaletteScreenDropsAntiAliasing) {
    test::TextGraphics().screen_bits = 8;
    EXPECT_EQ(Record(MakeFont(3)).type, 1);
}

// An empty face opens the gothic face, yet QueryFontInfo reports the empty name; the "x" shows the
// buffer was written. A thickness of -1 reads back as 6.
TEST_F(FontTest, EmptyFaceUsesTheGothicButReportsEmpty) {
    const int handle = MakeFont(0, 16, -1, "");
    ASSERT_NE(handle, -1);
    EXPECT_EQ(platform::FakeGlyphs().requests.front().face, test::Sjis(u8"ＭＳ ゴシック"));
    char face[256] = "x";
    int size = 0;
    int thickness = 0;
    ASSERT_EQ(layer::QueryFontInfo(face, &size, &thickness, handle), 0);
    EXPECT_STREQ(face, "");
    EXPECT_EQ(size, 16);
    EXPECT_EQ(thickness, 6);
}

// The fake refuses the first two opens, so three requests arrive: the requested charset, then the
// default, then Shift-JIS. The last still asks for italic and weight 600.
TEST_F(FontTest, RefusedCharsetsFallBackInOrder) {
    platform::FakeGlyphs().refuse_fonts = 2;
    const int handle = layer::CreateFontToHandle("Face", 16, 6, 0, 2, -1, 1, -1, -1);
    ASSERT_NE(handle, -1);
    const auto& requests = platform::FakeGlyphs().requests;
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].charset, platform::kHangulCharsetValue);
    EXPECT_EQ(requests[1].charset, platform::kDefaultCharsetValue);
    EXPECT_EQ(requests[2].charset, platform::kShiftJisCharsetValue);
    EXPECT_EQ(requests[2].italic, 1);
    EXPECT_EQ(requests[2].weight, 600);
}

// Every try is refused: -1 is returned, the failure is logged, and no slot or fake font is left
// behind.
TEST_F(FontTest, FontThatNoFaceOpensLogsAndLeavesTheSlotEmpty) {
    platform::FakeGlyphs().refuse_fonts = 3;
    EXPECT_EQ(layer::CreateFontToHandle("Face", 16, 6, 0, -1, -1, 0, -1, -1), -1);
    EXPECT_NE(ReadLog().find(test::Sjis(u8"指定のフォントの作成に失敗しました")),
              std::string::npos);
    EXPECT_EQ(layer::FontHandleInSlot(0), -1);
    EXPECT_EQ(platform::FakeGlyphs().live_fonts, 0);
}

// With work surfaces refused, a type 2 font fails, and its slot and fake font are released.
TEST_F(FontTest, MissingWorkSurfaceFailsTheFont) {
    test::TextGraphics().refuse_surfaces = true;
    EXPECT_EQ(MakeFont(2), -1);
    EXPECT_EQ(layer::FontHandleInSlot(0), -1);
    EXPECT_EQ(platform::FakeGlyphs().live_fonts, 0);
}

// RecreateAllFonts keeps each handle live, along with the gap, size and edge set before it.
TEST_F(FontTest, RecreateAllFontsKeepsHandlesAndGaps) {
    const int first = MakeFont(0);
    const int second = MakeFont(3, 20, 2);
    layer::SetFontCharacterGap(-2, second);
    layer::RecreateAllFonts();
    EXPECT_EQ(layer::TestFontHandle(first), 1);
    EXPECT_EQ(layer::TestFontHandle(second), 1);
    EXPECT_EQ(Record(second).character_gap, -2);
    EXPECT_EQ(Record(second).size, 20);
    EXPECT_EQ(Record(second).edge_size, 2);
}

// A reset frees game fonts and makes the standard font again under a new handle. After
// EndFontSystem, GetStandardFont gives no live handle.
TEST_F(FontTest, ResetMakesANewStandardFontAndFreesTheRest) {
    layer::StartFontSystem();
    const int standard = layer::GetStandardFont();
    ASSERT_EQ(layer::TestFontHandle(standard), 1);
    const int game_font = MakeFont(0);
    layer::ResetFontSystem();
    EXPECT_EQ(layer::TestFontHandle(game_font), 0);
    EXPECT_NE(layer::GetStandardFont(), standard);
    EXPECT_EQ(layer::TestFontHandle(layer::GetStandardFont()), 1);
    layer::EndFontSystem();
    EXPECT_EQ(layer::TestFontHandle(layer::GetStandardFont()), 0);
}

// Applying unchanged settings keeps the handle. Size 24 makes a new font of that size, whose -1
// thickness reads back as 6.
TEST_F(FontTest, StandardFontIsMadeAgainOnlyWhenItsSettingsChange) {
    layer::StartFontSystem();
    const int standard = layer::GetStandardFont();
    layer::ApplyStandardFontSettings();
    EXPECT_EQ(layer::GetStandardFont(), standard);
    ASSERT_EQ(layer::SetStandardFontMetrics(nullptr, 24, -1), 0);
    EXPECT_NE(layer::GetStandardFont(), standard);
    EXPECT_EQ(layer::QueryFontSize(layer::GetStandardFont()), 24);
    EXPECT_EQ(Record(layer::GetStandardFont()).thickness, 6);
}

// With the glyph source unset, asking for one name returns exactly one, the gothic face. A null
// buffer with a maximum of 0 still returns a count: above 0 for filter 1 and 0 for filter 2.
TEST_F(FontTest, FaceListStopsAtTheMaximumAndFilters) {
    platform::UseGlyphSource(nullptr);
    char names[4][64] = {};
    EXPECT_EQ(layer::ListFontFaces(names, 1, 0), 1);
    EXPECT_STREQ(names[0], test::Sjis(u8"ＭＳ ゴシック").c_str());
    EXPECT_GT(layer::ListFontFaces(nullptr, 0, 1), 0);
    EXPECT_EQ(layer::ListFontFaces(nullptr, 0, 2), 0);
}

}  // namespace
