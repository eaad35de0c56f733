/*
 * Drains SDL's queue into a vector when built, leaving out window-system events, and appends the
 * rest back to the queue in order when destroyed.
 */
#include "platform/window/events_set_aside.h"

namespace platform {

EventsSetAside::EventsSetAside() {
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        if (event.type != SDL_SYSWMEVENT) {
            waiting_.push_back(event);
        }
    }
}

EventsSetAside::~EventsSetAside() {
    if (!waiting_.empty()) {
        SDL_PeepEvents(waiting_.data(), static_cast<int>(waiting_.size()), SDL_ADDEVENT, 0, 0);
    }
}

}  // namespace platform
