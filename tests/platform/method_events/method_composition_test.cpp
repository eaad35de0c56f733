// The composition an X input method draws through the preedit callbacks: its changes applied in
// turn, the part being converted and the caret, and numbers out of bounds held to the text.
#include "platform/method_events/method_composition.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using platform::MethodComposition;
using Look = MethodComposition::Look;
using Move = MethodComposition::CaretMove;

// Turns a char8_t literal into a std::string holding the same UTF-8 bytes, so expected texts
// compare with composition.Utf8().
std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// The changes run on a fresh composition. Start, length and caret count characters, not bytes: 名前
// has a selected length of 2.
struct CompositionCase {
    const char* label;
    std::function<void(MethodComposition&)> changes;
    std::string text;
    int selected_start;
    int selected_length;
    int caret;
};

TEST(MethodComposition, ChangesBuildTheCompositionItsConvertedPartAndItsCaret) {
    // One plain look for each character of a three-character text.
    const std::vector<Look> three_plain(3, Look::kPlain);
    const CompositionCase cases[] = {
        {"typed in turn, the caret after each",
         [&](MethodComposition& p) {
             p.Replace(0, 0, U"な", {Look::kPlain});
             p.MoveCaret(Move::kTo, 1);
             p.Replace(1, 0, U"まえ", {Look::kPlain, Look::kPlain});
             p.MoveCaret(Move::kTo, 3);
         },
         Utf8(u8"なまえ"), 3, 0, 3},
        {"converted: the whole replaced and shown selected",
         [&](MethodComposition& p) {
             p.Replace(0, 0, U"なまえ", three_plain);
             // Replacing all three characters with two selected ones gives a selection starting at
             // 0 with length 2.
             p.Replace(0, 3, U"名前", {Look::kSelected, Look::kSelected});
             p.MoveCaret(Move::kTo, 0);
         },
         Utf8(u8"名前"), 0, 2, 0},
        {"the second clause selected by its looks alone",
         [&](MethodComposition& p) {
             p.Replace(0, 0, U"日本語", three_plain);
             // Sets the looks of characters 1 and 2 only, so the selected part is 本語: start 1,
             // length 2.
             p.ChangeLooks(1, {Look::kSelected, Look::kSelected});
             p.MoveCaret(Move::kTo, 3);
         },
         Utf8(u8"日本語"), 1, 2, 3},
        {"a deletion with no text",
         [&](MethodComposition& p) {
             // Text inserted with an empty looks list is still kept, and nothing is selected.
             p.Replace(0, 0, U"かな", {});
             // Removes the one character at position 1.
             p.Replace(1, 1, U"", {});
         },
         Utf8(u8"か"), 0, 0, 0},
        {"the caret moved a character, then to the ends",
         [&](MethodComposition& p) {
             p.Replace(0, 0, U"abc", three_plain);
             p.MoveCaret(Move::kTo, 1);
             p.MoveCaret(Move::kForward, 0);
             EXPECT_EQ(p.Caret(), 2);
             p.MoveCaret(Move::kStart, 0);
             EXPECT_EQ(p.Caret(), 0);
             p.MoveCaret(Move::kEnd, 0);
         },
         "abc", 3, 0, 3},
        {"numbers past the text held to it",
         [&](MethodComposition& p) {
             p.Replace(0, 0, U"ab", {});
             // Start 7 is held to the text's end, 2, and length 40 to the 0 characters left there,
             // so "c" is appended. It has one character, so only one selected look applies: start
             // 2, length 1.
             p.Replace(7, 40, U"c", {Look::kSelected, Look::kSelected});
             // A negative start and length held to 0, with no text, leave everything as it was.
             p.Replace(-3, -1, U"", {});
             // A look change starting past the text changes nothing.
             p.ChangeLooks(9, {Look::kSelected});
             p.MoveCaret(Move::kTo, 99);
             // The caret, held to 3 by the move above, stays at the end when moved forward.
             p.MoveCaret(Move::kForward, 0);
         },
         "abc", 2, 1, 3},
        {"cleared",
         [&](MethodComposition& p) {
             p.Replace(0, 0, U"abc", three_plain);
             p.MoveCaret(Move::kTo, 2);
             // Clearing empties the text and puts the caret and selection back at 0.
             p.Clear();
         },
         "", 0, 0, 0},
    };
    for (const CompositionCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from its own empty composition, so no case sees another's changes.
        MethodComposition composition;
        c.changes(composition);
        EXPECT_EQ(composition.Utf8(), c.text);
        EXPECT_EQ(composition.IsEmpty(), c.text.empty());
        EXPECT_EQ(composition.SelectedStart(), c.selected_start);
        EXPECT_EQ(composition.SelectedLength(), c.selected_length);
        EXPECT_EQ(composition.Caret(), c.caret);
    }
}

}  // namespace
