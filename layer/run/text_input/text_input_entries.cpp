// The entries on key-input strings.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "layer/core/layer_api.h"
#include "layer/core/memory/tracked_memory.h"
#include "layer/core/routines/double_byte_text.h"
#include "layer/run/text_input/ime.h"
#include "layer/run/text_input/text_input_drawing.h"
#include "layer/run/text_input/text_input_records.h"
#include "layer/run/text_input/typed_char_buffer.h"
#include "platform/window/message_queue.h"

namespace layer {
namespace {

// SetTextInputColors reads this all-bits-set value as "leave the slot"; any other value, zero
// included, is stored as given.
constexpr std::uint64_t kKeepColour = ~std::uint64_t{0};

// Null when the table has no record for the handle, which each entry below turns into its -1
// failure.
TextEditor* FindEditor(int handle) {
    TextInputRecord* record = text_input_table.Find(handle);
    return record == nullptr ? nullptr : &record->editor;
}

}  // namespace

// A slot given as all bits set keeps its colour, except that slot 11 then follows a slot 3
// given in the same call, and slots 12 to 15 go back to their defaults.
int SetTextInputColors(std::uint64_t text, std::uint64_t cursor, std::uint64_t ime_background,
                       std::uint64_t ime_cursor, std::uint64_t ime_clause_line,
                       std::uint64_t ime_selected, std::uint64_t unused_7, std::uint64_t text_edge,
                       std::uint64_t ime_candidate_edge, std::uint64_t unused_10,
                       std::uint64_t ime_candidate_frame, std::uint64_t ime_candidate_background,
                       std::uint64_t selection_background, std::uint64_t selected_text,
                       std::uint64_t selected_text_edge) {
    // The arguments in slot order, so slot n sits at index n - 1 as in text_input_state.colours.
    const std::uint64_t given[kTextInputColourSlots] = {text,
                                                        cursor,
                                                        ime_background,
                                                        ime_cursor,
                                                        ime_clause_line,
                                                        ime_selected,
                                                        unused_7,
                                                        text_edge,
                                                        ime_candidate_edge,
                                                        unused_10,
                                                        ime_candidate_frame,
                                                        ime_candidate_background,
                                                        selection_background,
                                                        selected_text,
                                                        selected_text_edge};
    // Example: a call giving only cursor = 0x00FF00 stores it in slot 2 and leaves slot 11 as it
    // was, since slot 3 was not given. Slots 12 to 15 go back to their defaults, and every other
    // slot keeps its colour.
    for (int slot = 1; slot <= kTextInputColourSlots; ++slot) {
        std::uint64_t& colour = text_input_state.colours[slot - 1];
        const std::uint64_t value = given[slot - 1];
        if (value != kKeepColour) {
            colour = value;
        } else if (slot == kImeCandidateFrameColour &&
                   given[kImeBackgroundColour - 1] != kKeepColour) {
            colour = given[kImeBackgroundColour - 1];
        } else if (slot > kImeCandidateFrameColour) {
            colour = DefaultTextInputColour(slot);
        }
    }
    return 0;
}

// A maximum below 0 fails as an allocation would; the buffer's size is taken in 64 bits.
int CreateTextInput(int max_length, int escape_cancels, int single_byte_only, int numeric_only) {
    // This is checked before a handle is taken, so a negative maximum leaves the table unchanged.
    if (max_length < 0) {
        return -1;
    }
    TextInputRecord* record = nullptr;
    // AddFirstFree hands back the new record through `record`; -1 means no handle was free.
    const int handle = text_input_table.AddFirstFree(&record);
    if (handle == -1) {
        return -1;
    }
    // The +1 is the terminator; zeroed memory makes the buffer an empty string that matches the
    // editor's length of 0.
    auto* bytes = static_cast<char*>(
        AllocTrackedZeroed(static_cast<std::size_t>(max_length) + 1, __FILE__, __LINE__));
    if (bytes == nullptr) {
        // The handle is given back, so a failed allocation leaves no record with a null buffer.
        text_input_table.Remove(handle);
        return -1;
    }
    TextEditor& editor = record->editor;
    editor.bytes = bytes;
    editor.max_length = max_length;
    editor.escape_cancels = escape_cancels;
    editor.single_byte_only = single_byte_only;
    editor.numeric_only = numeric_only;
    // Creating an input switches the IME on if it is off. FlushTypedChars then drops whatever was
    // typed before, so those characters never reach the new input.
    if (IsImeSwitchedOn() == 0) {
        EnableIme(1);
    }
    FlushTypedChars();
    return handle;
}

int DeleteTextInput(int handle) {
    TextEditor* editor = FindEditor(handle);
    if (editor == nullptr) {
        return -1;
    }
    // The buffer is freed while the editor still holds its pointer; after Remove the editor cannot
    // be reached through the handle.
    FreeTracked(editor->bytes);
    text_input_table.Remove(handle);
    // Deleting the active input leaves none active, so ApplyTypedChars finds no record and types
    // nothing.
    if (text_input_state.active == handle) {
        text_input_state.active = -1;
    }
    // The IME is switched off once the last input is gone, which pairs with the switch-on in
    // CreateTextInput.
    if (text_input_table.count() == 0) {
        EnableIme(0);
    }
    return 0;
}

int ActivateTextInput(int handle) {
    // Activating the current input again returns early, so its selection and its ended and
    // cancelled flags stay as they are.
    if (handle == text_input_state.active) {
        return 0;
    }
    TextEditor* editor = FindEditor(handle);
    // Handle -1 is accepted and leaves no input active; any other unknown handle fails without
    // changing the active one.
    if (handle != -1 && editor == nullptr) {
        return -1;
    }
    // The input losing focus loses its selection (anchor -1 means none); its text and cursor stay.
    if (TextEditor* previous = FindEditor(text_input_state.active); previous != nullptr) {
        previous->anchor = -1;
        previous->selection_end = 0;
    }
    text_input_state.active = handle;
    if (editor != nullptr) {
        // Clearing these flags lets a finished input take characters again, and GetTextInputState
        // reads 0 for it until it ends anew.
        editor->ended = 0;
        editor->cancelled = 0;
        // A key held from before, Enter say, types nothing until it is pressed anew.
        platform::HoldBackHeldKeys();
    }
    return 0;
}

int GetTextInputState(int handle) {
    const TextEditor* editor = FindEditor(handle);
    if (editor == nullptr) {
        return -1;
    }
    // Cancelled is checked first, so an input that is both cancelled and ended reports 2.
    if (editor->cancelled != 0) {
        return 2;
    }
    return editor->ended != 0 ? 1 : 0;
}

int SetTextInputString(const char* text, int handle) {
    TextEditor* editor = FindEditor(handle);
    if (editor == nullptr) {
        return -1;
    }
    // A null text counts as an empty string, which empties the input.
    return ReplaceEditorText(*editor, text != nullptr ? text : "");
}

// Cut at a character boundary to fit the capacity, terminator included.
int GetTextInputString(char* buffer, int capacity, int handle) {
    const TextEditor* editor = FindEditor(handle);
    if (editor == nullptr || buffer == nullptr || capacity < 1) {
        return -1;
    }
    // Example: with 10 bytes held and a capacity of 5, at most 4 bytes fit. If the fourth byte
    // starts a two-byte character, the trim cuts before it so no half character is copied.
    const std::size_t length = TrimToCharBoundary(
        editor->bytes,
        std::min(static_cast<std::size_t>(editor->length), static_cast<std::size_t>(capacity - 1)));
    std::memcpy(buffer, editor->bytes, length);
    buffer[length] = '\0';
    return 0;
}

// An ended input is not drawn and returns -1, as an unknown handle does; only the active input
// gets a cursor and the IME composition.
int DrawTextInput(int x, int y, int handle) {
    TextInputRecord* record = text_input_table.Find(handle);
    if (record == nullptr || record->editor.ended != 0) {
        return -1;
    }
    return DrawTextInputAt(x, y, record->editor, handle == text_input_state.active);
}

}  // namespace layer
