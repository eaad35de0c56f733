// The composition and the candidate list as the window system's text-editing events report
// them.
#include <algorithm>
#include <cstring>
#include <vector>

#include "layer/core/routines/double_byte_text.h"
#include "layer/run/text_input/ime.h"
#include "platform/window/window.h"

namespace layer {
namespace {

using platform::Message;
using platform::MessageKind;

void FreeCandidateList() {
    ime_state.candidate_list.reset();
}

void ClearComposition() {
    ime_state.composing = 0;
    ime_state.composition[0] = '\0';
    ime_state.cursor = 0;
    ime_state.clause_count = 0;
}

// Repeated offsets make no clause; the last place is kept for the composition's end.
void AddClauseOffset(int offset) {
    if (ime_state.clause_count < kMaxClauseOffsets &&
        (ime_state.clause_count == 0 ||
         ime_state.clause_offsets[ime_state.clause_count - 1] != offset)) {
        ime_state.clause_offsets[ime_state.clause_count++] = offset;
    }
}

// Where the window system gives only the selected part, the text before it, the part itself and
// the text after it are a clause each. Without a selected part the whole text is one clause.
void SetClauses(int start, int selected, int end) {
    ime_state.clause_count = 0;
    AddClauseOffset(0);
    if (selected > 0) {
        AddClauseOffset(start);
        AddClauseOffset(std::min(start + selected, end));
    }
    AddClauseOffset(end);
}

// The method's own clauses: each offset held between the one before it and the end, the last
// clause ending at the end.
void SetMethodClauses(const std::vector<int>& offsets, int end) {
    ime_state.clause_count = 0;
    AddClauseOffset(0);
    for (const int offset : offsets) {
        if (ime_state.clause_count == kMaxClauseOffsets - 1) {
            break;
        }
        AddClauseOffset(
            std::clamp(offset, ime_state.clause_offsets[ime_state.clause_count - 1], end));
    }
    AddClauseOffset(end);
}

void OnComposition(const Message& message) {
    const int length = static_cast<int>(TrimToCharBoundary(
        message.text.data(), std::min<std::size_t>(message.text.size(), kCompositionBytes - 1)));
    std::memcpy(ime_state.composition, message.text.data(), static_cast<std::size_t>(length));
    ime_state.composition[length] = '\0';
    const int start = std::clamp(message.cursor, 0, length);
    ime_state.cursor = CountCharsInBytes(ime_state.composition, length, start);
    if (message.clause_offsets.empty()) {
        SetClauses(start, message.selection_length, length);
    } else {
        SetMethodClauses(message.clause_offsets, length);
    }
}

// A list the method hands over while the input method is off belongs to no text: it is left out,
// as is an empty one. A selection outside the list selects none; the place in a whole list is
// kept only for a selection, and only where it lies within that list.
void SetCandidateList(const Message& message) {
    if (ime_state.enabled == 0 || message.candidates.empty()) {
        FreeCandidateList();
        return;
    }
    const int count = static_cast<int>(message.candidates.size());
    const int selection = message.candidate_selection;
    const bool selected = selection >= 0 && selection < count;
    const bool placed = selected && message.candidate_list_selection >= 0 &&
                        message.candidate_list_selection < message.candidate_list_count;
    ime_state.candidate_list = ImeCandidateList{
        message.candidates, selected ? selection : -1, std::max(message.candidate_page_size, 0),
        placed ? message.candidate_list_selection : -1, placed ? message.candidate_list_count : 0};
}

}  // namespace

ImeState ime_state;

int EnableIme(int on) {
    const int enabled = on != 0 ? 1 : 0;
    if (enabled == ime_state.enabled) {
        return 0;
    }
    platform::SetTextInputEnabled(enabled != 0);
    ime_state.enabled = enabled;
    ime_state.input_rect = {};
    if (enabled == 0) {
        ClearComposition();
        FreeCandidateList();
    }
    return 0;
}

int HandleImeMessage(const Message& message) {
    switch (message.kind) {
        case MessageKind::kImeStartComposition:
            ime_state.composing = 1;
            ime_state.cursor = 0;
            break;
        case MessageKind::kImeComposition:
            OnComposition(message);
            break;
        case MessageKind::kImeEndComposition:
            ClearComposition();
            break;
        case MessageKind::kImeOpenCandidate:
        case MessageKind::kImeChangeCandidate:
            SetCandidateList(message);
            break;
        case MessageKind::kImeCloseCandidate:
            FreeCandidateList();
            break;
        default:
            break;
    }
    return 0;
}

int IsImeSwitchedOn() {
    return ime_state.enabled;
}

int IsImeOpen() {
    return ime_state.enabled;
}

int StartImeRestore() {
    ClearComposition();
    FreeCandidateList();
    platform::StartInputMethodAnew();
    return 0;
}

}  // namespace layer
