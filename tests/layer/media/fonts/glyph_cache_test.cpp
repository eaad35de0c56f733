// The glyph cache: entries, round-robin reuse and every memory cell format.
#include <gtest/gtest.h>

#include "layer/media/fonts/glyph_cache.h"
#include "layer/media/fonts/glyph_pixels.h"
#include "tests/layer/media/fonts/font_fixture.h"
#include "tests/support/joined.h"
#include "tests/support/sjis.h"

namespace {

using test::FontTest;

// The byte of cell pixel (x, y) of a character's entry in a byte-per-pixel cache.
int CellByte(const layer::FontRecord& record, const layer::TextCacheEntry& entry, int x, int y) {
    const int row = entry.cell_index % record.cells_per_column;
    return record.cache_memory[(row * record.cell_size + y) * record.cache_pitch + x];
}

// Builds the code from the first two bytes of text, where a one-byte character's terminator
// supplies the 0. The entry pointer is dereferenced, so the character must already be prepared.
const layer::TextCacheEntry& EntryOf(const layer::FontRecord& record, const char* text) {
    layer::CharacterCell cell{{static_cast<unsigned char>(text[0]),
                               static_cast<unsigned char>(text[0] != 0 ? text[1] : 0), 0}};
    return *record.character_map[layer::CharacterCode(cell)].entry;
}

// Width 150 gives a 20-cell cache. Twenty letters fill it, so U takes A's cell 0, and preparing A
// again renders it afresh.
TEST_F(FontTest, TwentyFirstGlyphEvictsTheFirst) {
    platform::FakeGlyphs().max_char_width = 150;
    const int handle = MakeFont(0);
    layer::FontRecord& record = Record(handle);
    ASSERT_EQ(record.cell_count, 20);
    ASSERT_EQ(layer::PrepareStringGlyphs(-1, "ABCDEFGHIJKLMNOPQRST", handle, nullptr, nullptr), 0);
    ASSERT_EQ(layer::PrepareStringGlyphs(-1, "U", handle, nullptr, nullptr), 0);
    EXPECT_EQ(record.character_map[int{'A'}].cached, 0);
    EXPECT_EQ(record.character_map[int{'B'}].cached, 1);
    EXPECT_EQ(record.character_map[int{'U'}].cached, 1);
    EXPECT_EQ(record.character_map[int{'U'}].entry->cell_index, 0);
    platform::FakeGlyphs().rendered_codes.clear();
    ASSERT_EQ(layer::PrepareStringGlyphs(-1, "A", handle, nullptr, nullptr), 0);
    EXPECT_EQ(platform::FakeGlyphs().rendered_codes, std::vector<unsigned>{'A'});
}

// After clearing, no character is mapped, and new glyphs fill from cell 0 in the order they
// arrive.
TEST_F(FontTest, AClearedCacheHoldsNoCharacterAndRendersThemAgain) {
    platform::FakeGlyphs().max_char_width = 150;
    const int handle = MakeFont(0);
    layer::FontRecord& record = Record(handle);
    const std::string text = "ABCDEFGHIJKLMNOPQRSTU";
    ASSERT_EQ(layer::PrepareStringGlyphs(-1, text.c_str(), handle, nullptr, nullptr), 0);
    ASSERT_EQ(layer::ClearTextCache(handle), 0);
    for (const char character : text) {
        EXPECT_EQ(record.character_map[static_cast<unsigned char>(character)].cached, 0);
        EXPECT_EQ(record.character_map[static_cast<unsigned char>(character)].entry, nullptr);
    }
    platform::FakeGlyphs().rendered_codes.clear();
    ASSERT_EQ(layer::PrepareStringGlyphs(-1, "UA", handle, nullptr, nullptr), 0);
    EXPECT_EQ(platform::FakeGlyphs().rendered_codes, (std::vector<unsigned>{'U', 'A'}));
    EXPECT_EQ(record.character_map[int{'U'}].entry->cell_index, 0);
}

// Five characters are counted but only two rendered: あ as Shift-JIS code 0x82A0, and A.
TEST_F(FontTest, RepeatedCharacterIsRenderedOnce) {
    const int handle = MakeFont(0);
    const std::string text = test::Sjis(u8"ああAあA");
    int count = 0;
    ASSERT_EQ(layer::PrepareStringGlyphs(-1, text.c_str(), handle, nullptr, &count), 0);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(platform::FakeGlyphs().rendered_codes, (std::vector<unsigned>{0x82A0, 'A'}));
}

// Type 2 source levels 1 and 16 land in the cell as 0 and 15.
TEST_F(FontTest, GreyLevelOneVanishesAndSixteenIsFifteen) {
    platform::FakeGlyphs().box_width = 2;
    platform::FakeGlyphs().box_height = 1;
    platform::FakeGlyphs().pixels = {1, 16};
    const int handle = MakeFont(2);
    layer::PrepareStringGlyphs(-1, "A", handle, nullptr, nullptr);
    const layer::FontRecord& record = Record(handle);
    EXPECT_EQ(CellByte(record, EntryOf(record, "A"), 0, 0), 0);
    EXPECT_EQ(CellByte(record, EntryOf(record, "A"), 1, 0), 15);
}

// A 1x1 glyph with edge 1 grows to 3x3. The body is 1, its four side neighbours are 2, and the
// corners stay 0.
TEST_F(FontTest, EdgeOfOnePixelIsAPlusShapedRing) {
    platform::FakeGlyphs().box_width = 1;
    platform::FakeGlyphs().box_height = 1;
    const int handle = MakeFont(1, 16, 1);
    layer::PrepareStringGlyphs(-1, "A", handle, nullptr, nullptr);
    const layer::FontRecord& record = Record(handle);
    const layer::TextCacheEntry& entry = EntryOf(record, "A");
    EXPECT_EQ(entry.box_width, 3);
    EXPECT_EQ(entry.box_height, 3);
    const int expected[3][3] = {{0, 2, 0}, {2, 1, 2}, {0, 2, 0}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(CellByte(record, entry, x, y), expected[y][x]) << x << "," << y;
        }
    }
}

// The low nibble holds the glyph's own level and the high nibble the largest level among its side
// neighbours, with source 9 and 5 stored as 8 and 4. At (1,1) the body is 8 and the right
// neighbour gives 4; at (2,1) it is the other way round.
TEST_F(FontTest, EdgedGreyTakesTheLargestNeighbouringLevel) {
    platform::FakeGlyphs().box_width = 2;
    platform::FakeGlyphs().box_height = 1;
    platform::FakeGlyphs().pixels = {9, 5};
    const int handle = MakeFont(3, 16, 1);
    layer::PrepareStringGlyphs(-1, "A", handle, nullptr, nullptr);
    const layer::FontRecord& record = Record(handle);
    const layer::TextCacheEntry& entry = EntryOf(record, "A");
    EXPECT_EQ(CellByte(record, entry, 0, 1), 8 << 4);
    EXPECT_EQ(CellByte(record, entry, 1, 1), 4 << 4 | 8);
    EXPECT_EQ(CellByte(record, entry, 2, 1), 8 << 4 | 4);
    EXPECT_EQ(CellByte(record, entry, 3, 1), 4 << 4);
    EXPECT_EQ(CellByte(record, entry, 1, 0), 8 << 4);
}

// Half-width and full-width spaces render nothing from the source, yet each gets an entry with a
// 4x4 box and an advance of 12.
TEST_F(FontTest, SpacesTakeAnEntryWithAnEmptyBox) {
    const int handle = MakeFont(1, 16, 2);
    const std::string text = test::Joined({" ", test::Sjis(u8"　")});
    layer::PrepareStringGlyphs(-1, text.c_str(), handle, nullptr, nullptr);
    const layer::FontRecord& record = Record(handle);
    for (const char* space : {" ", "\x81\x40"}) {
        const layer::TextCacheEntry& entry = EntryOf(record, space);
        EXPECT_EQ(entry.box_width, 4);
        EXPECT_EQ(entry.box_height, 4);
        EXPECT_EQ(entry.advance, 8 + 4);
    }
    EXPECT_TRUE(platform::FakeGlyphs().rendered_codes.empty());
}

// A 60x60 box is cut to cell_size on both axes, and B's first pixel stays 0.
TEST_F(FontTest, GlyphLargerThanItsCellIsCutToTheCell) {
    platform::FakeGlyphs().box_width = 60;
    platform::FakeGlyphs().box_height = 60;
    const int handle = MakeFont(1, 16, 2);
    layer::PrepareStringGlyphs(-1, "AB", handle, nullptr, nullptr);
    const layer::FontRecord& record = Record(handle);
    EXPECT_EQ(EntryOf(record, "A").box_width, record.cell_size);
    EXPECT_EQ(EntryOf(record, "A").box_height, record.cell_size);
    // The next cell starts clean: nothing of A ran into it.
    EXPECT_EQ(CellByte(record, EntryOf(record, "B"), 0, 0), 0);
}

// A font file may claim advances past the 16-bit range of the cache: they keep the nearest
// end, so that a line never runs backwards.
TEST_F(FontTest, AdvancesPastTheShortRangeKeepItsNearestEnd) {
    // Advances are clamped to the 16-bit range: 40000 gives 32767 and -40000 gives -32768. With
    // edge 2, 32766 also ends at 32767, so the edge's addition is clamped too. 32767 itself is
    // kept.
    struct Case {
        int type;
        int edge_size;
        int advance;
        int cached;
    };
    for (const Case& glyph : {Case{0, -1, 40000, 32767}, Case{0, -1, -40000, -32768},
                              Case{1, 2, 32766, 32767}, Case{0, -1, 32767, 32767}}) {
        platform::FakeGlyphs().advance = glyph.advance;
        platform::FakeGlyphs().space_advance = glyph.advance;
        const int handle = MakeFont(glyph.type, 16, glyph.edge_size);
        layer::PrepareStringGlyphs(-1, "A ", handle, nullptr, nullptr);
        EXPECT_EQ(EntryOf(Record(handle), "A").advance, glyph.cached) << glyph.advance;
        EXPECT_EQ(EntryOf(Record(handle), " ").advance, glyph.cached) << glyph.advance;
        layer::FreeFontHandle(handle);
    }
}

// When the source fails on A, the entry is an empty box with the space advance of 7, and the
// GetGlyphOutline failure is logged.
TEST_F(FontTest, GlyphTheSourceCannotRenderIsEmptyWithTheSpaceAdvance) {
    platform::FakeGlyphs().failing_code = 'A';
    platform::FakeGlyphs().space_advance = 7;
    const int handle = MakeFont(0);
    layer::PrepareStringGlyphs(-1, "A", handle, nullptr, nullptr);
    const layer::TextCacheEntry& entry = EntryOf(Record(handle), "A");
    EXPECT_EQ(entry.box_width, 0);
    EXPECT_EQ(entry.advance, 7);
    EXPECT_NE(ReadLog().find(test::Sjis(u8"GetGlyphOutline 関数が失敗しました")),
              std::string::npos);
}

// Low nibble 15 alone gives full alpha over the first colour. High nibble 3 alone gives alpha 0x30
// over the second colour, and 0 gives 0. The last case fixes the 16-bit result with the flag
// false.
TEST(GlyphPixels, EdgedGreyComposition) {
    // b = 8, e = 15: alpha 128 + 7 x 15 = 233, t = 32768 / 233 = 140.
    const std::uint32_t pixel = layer::ComposeEdgedPixel(0xF8, 0x00FF0000, 0x000000FF, true, 24);
    EXPECT_EQ(pixel >> 24, 233u);
    EXPECT_EQ(pixel >> 16 & 0xFF, 255u * 140 / 256);
    EXPECT_EQ(pixel & 0xFF, 255u + ((0 - 255) * 140 >> 8));
    EXPECT_EQ(layer::ComposeEdgedPixel(0x0F, 0x123456, 0, true, 24), 0xFF123456u);
    EXPECT_EQ(layer::ComposeEdgedPixel(0x30, 0, 0x00ABCDEF, true, 24), 0x30ABCDEFu);
    EXPECT_EQ(layer::ComposeEdgedPixel(0x00, 0x123456, 0x654321, true, 24), 0u);
    EXPECT_EQ(layer::ComposeEdgedPixel(0x0F, 0xF800, 0, false, 16), 0x00FFF800u);
}

}  // namespace
