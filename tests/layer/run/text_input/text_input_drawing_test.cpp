// Key-input strings, compositions and candidate windows drawn on the software back screen:
// pictures with the installed Japanese fonts (IPA Gothic), compared with golden pictures of our
// own output, and the layout rules over the fixed glyphs of the fake glyph source (8 pixels a
// character).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "layer/core/layer_api.h"
#include "layer/run/text_input/ime.h"
#include "layer/run/text_input/text_input.h"
#include "layer/run/text_input/text_input_records.h"
#include "tests/fakes/fake_glyph_source.h"
#include "tests/layer/graphics/software_screen_fixture.h"
#include "tests/layer/run/text_input/candidate_window_scenes.h"
#include "tests/support/case_name.h"
#include "tests/support/sjis.h"

namespace {

using test::Sjis;

constexpr int kPictureWidth = 200;
constexpr int kPictureHeight = 72;
constexpr std::uint32_t kGround = 0x1E3250;

class TextInputScreen : public test::SoftwareScreens {
  protected:
    void SetUp() override {
        SoftwareScreens::SetUp();
        layer::InitTextInput();
        layer::ime_state = {};
        layer::PutBox(0, 0, 640, 480, layer::RgbToPixel(0x1E, 0x32, 0x50), 1);
    }
    void TearDown() override {
        layer::EndTextInput();
        layer::ime_state = {};
        SoftwareScreens::TearDown();
    }

    // An active input holding the text, its cursor at the end.
    static int Input(const std::string& text, int max_length = 64) {
        const int handle = layer::CreateTextInput(max_length, 0, 0, 0);
        EXPECT_EQ(layer::SetTextInputString(text.c_str(), handle), 0);
        EXPECT_EQ(layer::ActivateTextInput(handle), 0);
        return handle;
    }

    static layer::TextEditor& Editor(int handle) {
        return layer::text_input_table.Find(handle)->editor;
    }

    static void Compose(const std::string& text, int cursor, int selection_length) {
        platform::Message message;
        message.kind = platform::MessageKind::kImeComposition;
        message.text = text;
        message.cursor = cursor;
        message.selection_length = selection_length;
        layer::HandleImeMessage(message);
    }
};

struct PictureCase {
    const char* label;
    layer::Rect area;
    int x;
    int y;
    const char8_t* text;
    int cursor;  // -1: at the end
    int anchor;  // -1: no selection
    int selection_end;
    int draw_start;
    const char8_t* composition;  // null: none
    int composition_cursor;      // bytes
    int selected_length;         // bytes
};

const PictureCase kPictureCases[] = {
    {"a line", {8, 8, 192, 64}, 12, 12, u8"名前はたろうAbc", -1, -1, 0, 0, nullptr, 0, 0},
    {"wrapped past the right edge",
     {8, 8, 192, 64},
     120,
     12,
     u8"ながいなまえのゆうしゃです",
     4,
     -1,
     0,
     0,
     nullptr,
     0,
     0},
    {"a selection", {8, 8, 192, 64}, 12, 12, u8"たろうabc", 2, 8, 4, 0, nullptr, 0, 0},
    {"a scrolled draw start",
     {8, 8, 192, 28},
     12,
     12,
     u8"とてもながいなまえをもつゆうしゃ",
     -1,
     -1,
     0,
     0,
     nullptr,
     0,
     0},
    {"a composition with its selected clause",
     {8, 8, 192, 64},
     12,
     12,
     u8"なまえ",
     -1,
     -1,
     0,
     0,
     u8"かんじへんかん",
     4,
     6},
    {"a composition of a single clause",
     {8, 8, 192, 64},
     12,
     12,
     u8"なまえ",
     -1,
     -1,
     0,
     0,
     u8"にほんご",
     8,
     0},
};

class TextInputPicture : public TextInputScreen, public testing::WithParamInterface<PictureCase> {
  protected:
    void SetUp() override {
        platform::UseGlyphSource(nullptr);
        TextInputScreen::SetUp();
        layer::SetStandardFontFace(Sjis(u8"ＭＳ ゴシック").c_str(), -1);
        layer::SetStandardFontSize(16);
    }
};

TEST_P(TextInputPicture, MatchesItsGolden) {
    const PictureCase& c = GetParam();
    layer::SetDrawClipRect(c.area.left, c.area.top, c.area.right, c.area.bottom);
    const int handle = Input(Sjis(c.text));
    layer::TextEditor& editor = Editor(handle);
    if (c.cursor >= 0) {
        editor.cursor = c.cursor;
    }
    editor.anchor = c.anchor;
    editor.selection_end = c.selection_end;
    editor.draw_start = c.draw_start;
    if (c.composition != nullptr) {
        Compose(Sjis(c.composition), c.composition_cursor, c.selected_length);
    }
    EXPECT_EQ(layer::DrawTextInput(c.x, c.y, handle), 0);
    layer::SetDrawClipRect(0, 0, 640, 480);
    EXPECT_TRUE(
        test::MatchesGolden(Picture(layer::direct_draw.back_image, kPictureWidth, kPictureHeight),
                            "layer/run/text_input/text_input_" + test::CaseName(c.label)));
}

INSTANTIATE_TEST_SUITE_P(Pictures, TextInputPicture, testing::ValuesIn(kPictureCases),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                             return test::CaseName(info.param.label);
                         });

// The fake glyphs: size 16 gives a line height of 19, every character 8 pixels wide.
class TextInputLayout : public TextInputScreen {
  protected:
    void SetUp() override {
        platform::ResetFakeGlyphs();
        platform::UseGlyphSource(&platform::FakeGlyphSource());
        TextInputScreen::SetUp();
        layer::SetStandardFontSize(16);
        layer::SetDrawClipRect(100, 50, 180, 120);
    }
    void TearDown() override {
        TextInputScreen::TearDown();
        platform::UseGlyphSource(nullptr);
    }

    // The cursor (white, 2 wide, 16 high) of an empty input drawn at (x, y) stands at
    // (left, top).
    static void ExpectCursorAt(int x, int y, int left, int top) {
        const int handle = Input("");
        EXPECT_EQ(layer::DrawTextInput(x, y, handle), 0);
        EXPECT_EQ(BackPixel(left, top), 0xFFFFFFu);
        EXPECT_EQ(BackPixel(left + 1, top + 15), 0xFFFFFFu);
        EXPECT_EQ(BackPixel(left + 2, top), kGround);
        EXPECT_EQ(BackPixel(left, top + 16), kGround);
        EXPECT_EQ(BackPixel(left - 1, top), kGround);
        layer::DeleteTextInput(handle);
    }
};

TEST_F(TextInputLayout, AStartOutsideTheAreaIsMovedIntoIt) {
    ExpectCursorAt(10, 10, 100, 50);
}

TEST_F(TextInputLayout, AStartPastTheRightEdgeGoesOnALineLower) {
    ExpectCursorAt(200, 60, 120, 79);
}

// From (100, 50) three lines of 19 fit above 120: 160 + 80 = 240 pixels, 30 characters.
TEST_F(TextInputLayout, TheDrawStartMovesOnceTheTextPassesTheAvailableWidth) {
    const int fits = Input(std::string(30, 'a'));
    EXPECT_EQ(layer::DrawTextInput(100, 50, fits), 0);
    EXPECT_EQ(Editor(fits).draw_start, 0);
    const int passes = Input(std::string(31, 'a'));
    EXPECT_EQ(layer::DrawTextInput(100, 50, passes), 0);
    EXPECT_EQ(Editor(passes).draw_start, 1);
    Editor(passes).cursor = 0;
    EXPECT_EQ(layer::DrawTextInput(100, 50, passes), 0);
    EXPECT_EQ(Editor(passes).draw_start, 0);
}

// Without a whole line below, the area offers what is left of the start's own line: 32
// pixels, four characters.
TEST_F(TextInputLayout, BelowTheLastWholeLineOnlyTheRestOfTheLineCounts) {
    const int handle = Input(std::string(5, 'a'));
    EXPECT_EQ(layer::DrawTextInput(148, 110, handle), 0);
    EXPECT_EQ(Editor(handle).draw_start, 1);
}

TEST_F(TextInputLayout, AnAreaWithoutWidthOrAFontWithoutHeightDrawsNothing) {
    const int handle = Input("abc");
    layer::SetDrawClipRect(100, 50, 100, 120);
    EXPECT_EQ(layer::DrawTextInput(100, 50, handle), 0);
    layer::SetDrawClipRect(100, 50, 180, 120);
    layer::SetStandardFontSize(0);
    EXPECT_EQ(layer::DrawTextInput(100, 50, handle), 0);
    for (int x = 96; x < 184; ++x) {
        ASSERT_EQ(BackPixel(x, 52), kGround) << x;
    }
}

class CandidateWindowPicture : public test::SoftwareScreens,
                               public testing::WithParamInterface<test::CandidateScene> {
  protected:
    void SetUp() override {
        platform::UseGlyphSource(nullptr);
        SoftwareScreens::SetUp();
        test::StartCandidateScreen();
    }
    void TearDown() override {
        test::EndCandidateScreen();
        SoftwareScreens::TearDown();
    }
};

TEST_P(CandidateWindowPicture, MatchesItsGolden) {
    test::DrawCandidateScene(GetParam());
    EXPECT_TRUE(
        test::MatchesGolden(Picture(layer::direct_draw.back_image, test::kCandidatePictureWidth,
                                    test::kCandidatePictureHeight),
                            "layer/run/text_input/candidates_" + test::CaseName(GetParam().label)));
}

INSTANTIATE_TEST_SUITE_P(Pictures, CandidateWindowPicture,
                         testing::ValuesIn(test::kCandidateScenes),
                         [](const testing::TestParamInfo<test::CandidateScene>& info) {
                             return test::CaseName(info.param.label);
                         });

// The fake glyphs at size 16: a window's margin is 5, a row 16 high, a character 8 wide with
// its box from 1 to 7. Candidate n (from 0) is n + 1 letters long, so a row's width tells which
// candidate it shows and under which number.
class CandidateWindowLayout : public TextInputScreen {
  protected:
    void SetUp() override {
        platform::ResetFakeGlyphs();
        platform::UseGlyphSource(&platform::FakeGlyphSource());
        TextInputScreen::SetUp();
        layer::SetStandardFontSize(16);
        layer::text_input_state.colours[layer::kImeCandidateFrameColour - 1] =
            static_cast<std::uint32_t>(layer::RgbToPixel(0, 255, 128));
        layer::text_input_state.colours[layer::kImeCandidateBackgroundColour - 1] =
            static_cast<std::uint32_t>(layer::RgbToPixel(64, 32, 0));
    }
    void TearDown() override {
        TextInputScreen::TearDown();
        platform::UseGlyphSource(nullptr);
    }

    // An empty input at (x, y) composing "kan", all of it being converted, with `count`
    // candidates (and where told, the selection's place in the method's whole list).
    static void DrawList(int x, int y, int count, int selection, int page_size,
                         int list_selection = -1, int list_count = 0) {
        const int handle = Input("");
        Compose("kan", 0, 3);
        platform::Message list;
        list.kind = platform::MessageKind::kImeOpenCandidate;
        for (int n = 0; n < count; ++n) {
            list.candidates.push_back(std::string(static_cast<std::size_t>(n + 1), 'a'));
        }
        list.candidate_selection = selection;
        list.candidate_page_size = page_size;
        list.candidate_list_selection = list_selection;
        list.candidate_list_count = list_count;
        layer::HandleImeMessage(list);
        EXPECT_EQ(layer::DrawTextInput(x, y, handle), 0);
    }

    // The leftmost and rightmost x of the colour in the rows from `top` to `top` + 16 between
    // `left` and `right`; nullopt when it is not there.
    static std::optional<std::pair<int, int>> Span(int top, int left, int right,
                                                   std::uint32_t colour) {
        std::optional<std::pair<int, int>> span;
        for (int y = top; y < top + 16; ++y) {
            for (int x = left; x < right; ++x) {
                if (BackPixel(x, y) == colour) {
                    span = span ? std::pair{std::min(span->first, x), std::max(span->second, x)}
                                : std::pair{x, x};
                }
            }
        }
        return span;
    }

    static constexpr std::uint32_t kFrame = 0x00FF80;
    static constexpr std::uint32_t kFill = 0x402000;
    static constexpr std::uint32_t kWhite = 0xFFFFFF;
    static constexpr std::uint32_t kRed = 0xFF0000;
    static constexpr std::uint32_t kImeCursor = 0x00FFFF;
};

struct CandidateLayoutCase {
    const char* label;
    layer::Rect area;
    int x;
    int y;
    int count;
    int selection;
    int page_size;
    layer::Rect window;
    int first;  // the first candidate shown
    int rows;
    int footer_chars;
};

// The window at the composition cursor, 16 + 8 below the composition's top, sized by its widest
// row and the footer, 2 x 5 wider and higher.
const CandidateLayoutCase kCandidateLayoutCases[] = {
    {"twelve in pages of five, the eighth selected",
     {20, 20, 300, 260},
     40,
     40,
     12,
     7,
     0,
     {40, 64, 146, 170},
     5,
     5,
     4},
    {"the method's page of four, the tenth selected",
     {20, 20, 300, 260},
     40,
     40,
     12,
     9,
     4,
     {40, 64, 162, 154},
     8,
     4,
     5},
    {"the last page holds what is left",
     {20, 20, 300, 260},
     40,
     40,
     12,
     11,
     0,
     {40, 64, 162, 122},
     10,
     2,
     5},
    {"passing the bottom goes above the composition",
     {20, 20, 300, 260},
     40,
     200,
     12,
     7,
     0,
     {40, 94, 146, 200},
     5,
     5,
     4},
    {"without room above it ends at the bottom",
     {20, 20, 300, 200},
     40,
     100,
     12,
     7,
     0,
     {40, 94, 146, 200},
     5,
     5,
     4},
    {"a page the method gives longer than the list shows the list",
     {20, 20, 300, 260},
     40,
     40,
     12,
     7,
     2147483647,
     {40, 42, 170, 260},
     0,
     12,
     4},
    {"passing the right edge moves left",
     {20, 20, 300, 260},
     250,
     40,
     12,
     7,
     0,
     {194, 64, 300, 170},
     5,
     5,
     4},
};

TEST_F(CandidateWindowLayout, TheWindowShowsThePageOfTheSelectionWhereTheRulesPlaceIt) {
    for (const CandidateLayoutCase& c : kCandidateLayoutCases) {
        SCOPED_TRACE(c.label);
        layer::PutBox(0, 0, 640, 480, layer::RgbToPixel(0x1E, 0x32, 0x50), 1);
        layer::SetDrawClipRect(c.area.left, c.area.top, c.area.right, c.area.bottom);
        DrawList(c.x, c.y, c.count, c.selection, c.page_size);
        const layer::Rect& w = c.window;
        for (const auto& [x, y] :
             {std::pair{w.left, w.top}, std::pair{w.right - 1, w.top},
              std::pair{w.left, w.bottom - 1}, std::pair{w.right - 1, w.bottom - 1}}) {
            EXPECT_EQ(BackPixel(x, y), kFrame) << x << ", " << y;
        }
        EXPECT_NE(BackPixel(w.left - 1, w.top + 1), kFrame);
        EXPECT_NE(BackPixel(w.right, w.top + 1), kFrame);
        EXPECT_NE(BackPixel(w.left + 1, w.top - 1), kFrame);
        EXPECT_NE(BackPixel(w.left + 1, w.bottom), kFrame);
        EXPECT_EQ(BackPixel(w.left + 1, w.top + 1), kFill);
        const int text_left = w.left + 5;
        for (int row = 0; row < c.rows; ++row) {
            SCOPED_TRACE(row);
            const int candidate = c.first + row;
            const bool selected = candidate == c.selection;
            const auto span =
                Span(w.top + 5 + row * 16, w.left + 1, w.right - 1, selected ? kRed : kWhite);
            ASSERT_TRUE(span);
            // "n:" and the candidate's letters.
            const int chars = static_cast<int>(std::to_string(row + 1).size()) + 1 + candidate + 1;
            EXPECT_EQ(span->first, text_left + 1);
            EXPECT_EQ(span->second, text_left + (chars - 1) * 8 + 6);
            EXPECT_FALSE(
                Span(w.top + 5 + row * 16, w.left + 1, w.right - 1, selected ? kWhite : kRed));
        }
        const auto footer = Span(w.top + 5 + c.rows * 16, w.left + 1, w.right - 1, kWhite);
        ASSERT_TRUE(footer);
        EXPECT_EQ(footer->first, w.right - 5 - c.footer_chars * 8 + 1);
        EXPECT_EQ(footer->second, w.right - 5 - 8 + 6);
        layer::EndTextInput();
    }
}

// The footer counts the method's whole list where the method hands over a page of it and tells
// the page's place: the selection's place in that list and its length; else the list handed
// over. Five candidates in a page of five, the second selected: the window 16 + 8 below the
// composition's top, its footer 5 below the five rows.
TEST_F(CandidateWindowLayout, TheFooterCountsTheMethodsWholeListWhereTheMethodTellsIt) {
    struct Case {
        const char* label;
        int list_selection;
        int list_count;
        int footer_chars;
    };
    const Case cases[] = {
        {"told: 7/208", 6, 208, 5},
        {"not told: 2/5", -1, 0, 3},
        {"told past the list: 2/5", 208, 208, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        layer::PutBox(0, 0, 640, 480, layer::RgbToPixel(0x1E, 0x32, 0x50), 1);
        layer::SetDrawClipRect(20, 20, 300, 260);
        DrawList(40, 40, 5, 1, 5, c.list_selection, c.list_count);
        const auto footer = Span(64 + 5 + 5 * 16, 41, 300, kWhite);
        ASSERT_TRUE(footer);
        EXPECT_EQ(footer->second - footer->first, (c.footer_chars - 1) * 8 + 5);
        layer::EndTextInput();
    }
}

// The composition cursor stands at the cursor's x while no list is up; closing the list takes
// the window away and brings the cursor back.
TEST_F(CandidateWindowLayout, TheImeCursorShowsOnlyWithoutAList) {
    layer::SetDrawClipRect(20, 20, 300, 260);
    DrawList(40, 40, 12, 7, 0);
    EXPECT_NE(BackPixel(40, 45), kImeCursor);
    EXPECT_EQ(BackPixel(40, 64), kFrame);

    platform::Message close;
    close.kind = platform::MessageKind::kImeCloseCandidate;
    layer::HandleImeMessage(close);
    EXPECT_FALSE(layer::ime_state.candidate_list);
    layer::PutBox(0, 0, 640, 480, layer::RgbToPixel(0x1E, 0x32, 0x50), 1);
    EXPECT_EQ(layer::DrawTextInput(40, 40, layer::text_input_state.active), 0);
    EXPECT_EQ(BackPixel(40, 45), kImeCursor);
    EXPECT_EQ(BackPixel(40, 64), kGround);
}

}  // namespace
