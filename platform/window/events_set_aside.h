#pragma once

#include <SDL.h>

#include <vector>

namespace platform {

// The events waiting in SDL's queue, taken out for a step that would drop them or pass them over,
// and put back in their order when this ends. The window system's own events are left out: they
// point into SDL's storage, which the next take frees, and they were followed as they came in.
class EventsSetAside {
  public:
    EventsSetAside();
    ~EventsSetAside();
    EventsSetAside(const EventsSetAside&) = delete;
    EventsSetAside& operator=(const EventsSetAside&) = delete;

  private:
    std::vector<SDL_Event> waiting_;
};

}  // namespace platform
