#pragma once

// The input method's composition and candidate list, mirrored from the window system's
// text-editing events and drawn at the cursor of the active key-input string. A method that
// hands over no candidate list shows its own under the rectangle the drawing last told it.

#include <optional>
#include <string>
#include <vector>

#include "layer/core/routines/rect.h"
#include "platform/window/window_message.h"

namespace layer {

constexpr int kCompositionBytes = 1024;
constexpr int kMaxClauseOffsets = 256;

// The candidates the input method offers for the part being converted.
struct ImeCandidateList {
    // CP932, in the method's order; never empty.
    std::vector<std::string> candidates;
    // -1: none selected.
    int selection = -1;
    // The method's page; 0 where it gives none.
    int page_size = 0;
    // Where the candidates are only the page of the method's list that holds the selection: the
    // selection's place in the whole list and the list's length, as the method tells them; 0
    // where it tells none.
    int list_selection = -1;
    int list_count = 0;
};

struct ImeState {
    // On while a key-input string exists.
    int enabled = 0;
    int composing = 0;
    // CP932, zero-terminated.
    char composition[kCompositionBytes] = {};
    // In characters of the composition.
    int cursor = 0;
    // Byte offsets of the clause ends, the first 0, as the input method gives them.
    int clause_offsets[kMaxClauseOffsets] = {};
    int clause_count = 0;
    // From the method's opening of the list to its closing.
    std::optional<ImeCandidateList> candidate_list;
    // The rectangle (window pixels) last told to the input method; empty before the first.
    Rect input_rect;
};

extern ImeState ime_state;

// Switches the input method on or off for the window; off clears the composition and frees the
// candidate list.
int EnableIme(int on);
// The composition and candidate-list messages of the window procedure.
int HandleImeMessage(const platform::Message& message);
// 1 while a key-input string has switched the input method on.
int IsImeSwitchedOn();
// The input method counts as open while it is switched on.
int IsImeOpen();
// The window became active again: the input method dropped the composition typed before the
// focus left and gives no way to set it again, so the composition and its candidates are
// cleared and the method starts anew.
int StartImeRestore();
// Draws the composition at (x, y), with its candidate list in pages of `candidates_per_page`
// where the method gives no page of its own, and tells the input method where its cursor is:
// -1 while the input method is off, else 0.
int DrawImeComposition(int x, int y, int candidates_per_page);

}  // namespace layer
