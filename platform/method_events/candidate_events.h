#pragma once

#include <SDL.h>

#include <optional>

#include "platform/method_events/input_method_events.h"

namespace platform {

// The candidate lists SendCandidates hands over travel through SDL's queue as events of the
// program's own type that carry only a number: the list waits here until the translation takes
// it. An event dropped with SDL's queue (the window closed) then leaves nothing unfreed, and one
// set aside and put back keeps its list.

// Keeps the list and puts its event at the end of SDL's queue; false when SDL took no event.
bool PushCandidatesEvent(const std::optional<MethodCandidates>& candidates);

// Whether the event is one PushCandidatesEvent made.
bool IsCandidatesEvent(const SDL_Event& event);

// The list of such an event, taken out of keeping into `candidates`; false when none is kept for
// it (its lists were forgotten).
bool TakeCandidatesOfEvent(const SDL_Event& event, std::optional<MethodCandidates>* candidates);

// Forgets the lists kept: their events will never be taken (the window closed).
void ForgetCandidatesEvents();

}  // namespace platform
