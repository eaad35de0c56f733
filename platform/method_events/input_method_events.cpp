/*
 * Turns what an X input method gives into events on SDL's queue: commits become SDL_TEXTINPUT
 * events, compositions SDL_TEXTEDITING_EXT events, each addressed to the window with keyboard
 * focus, while clauses and candidates travel as kept records. Each sender first checks that SDL
 * has the matching event type enabled and sends nothing otherwise. Clauses are pushed just before
 * their composition, so the translation meets their record first.
 */
#include "platform/method_events/input_method_events.h"

#include <SDL.h>

#include <string>

#include "platform/method_events/candidate_events.h"
#include "platform/method_events/clause_events.h"

namespace platform {
namespace {

Uint32 FocusWindowId() {
    SDL_Window* focus = SDL_GetKeyboardFocus();
    // 0 when no window has the keyboard focus.
    return focus != nullptr ? SDL_GetWindowID(focus) : 0;
}

bool IsControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

void PushComposition(std::string_view utf8, int start, int length) {
    SDL_Event event{};
    event.editExt.type = SDL_TEXTEDITING_EXT;
    event.editExt.windowID = FocusWindowId();
    // A copy of the text; it is freed here only when SDL took no event.
    event.editExt.text = SDL_strdup(std::string(utf8).c_str());
    event.editExt.start = start;
    event.editExt.length = length;
    if (SDL_PushEvent(&event) != 1) {
        SDL_free(event.editExt.text);
    }
}

}  // namespace

void SendCommittedText(std::string_view utf8) {
    if (SDL_GetEventState(SDL_TEXTINPUT) != SDL_ENABLE) {
        return;
    }
    std::string text;
    for (const char byte : utf8) {
        if (!IsControl(static_cast<unsigned char>(byte))) {
            text += byte;
        }
    }
    SDL_Event event{};
    event.text.type = SDL_TEXTINPUT;
    event.text.windowID = FocusWindowId();
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t advance =
            SDL_utf8strlcpy(event.text.text, text.c_str() + position, sizeof event.text.text);
        if (advance == 0) {
            break;
        }
        position += advance;
        SDL_PushEvent(&event);
    }
}

void SendComposition(std::string_view utf8, int start, int length) {
    if (SDL_GetEventState(SDL_TEXTEDITING) != SDL_ENABLE) {
        return;
    }
    PushComposition(utf8, start, length);
}

// A single clause is what the composition alone makes of it: it goes without a record.
void SendComposition(const ComposedText& composition) {
    if (SDL_GetEventState(SDL_TEXTEDITING) != SDL_ENABLE) {
        return;
    }
    // No record for an empty composition or one clause, which the composition alone describes.
    if (!composition.utf8.empty() && composition.clause_ends.size() > 1) {
        PushClausesEvent({composition.utf8, composition.clause_ends});
    }
    PushComposition(composition.utf8, composition.start, composition.length);
}

void SendCandidates(const std::optional<MethodCandidates>& candidates) {
    if (SDL_GetEventState(SDL_TEXTEDITING) != SDL_ENABLE) {
        return;
    }
    PushCandidatesEvent(candidates);
}

}  // namespace platform
