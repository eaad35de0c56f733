// The wait of the window's thread for what comes next: the X connection's descriptor is
// watched once all that came through it is taken in, and SDL's queue for what other threads put
// there.
#include <SDL.h>

#include <algorithm>
#include <string_view>

#include "platform/system/quit_signals.h"
#include "platform/system/wakeup.h"
#include "platform/window/message_queue.h"
#include "platform/window/sdl_main_window.h"
#include "platform/x/game_window/window_loss.h"
#include "platform/x/game_window/x_connection_wait.h"

namespace platform {
namespace {

// Off X the window system's events cannot be waited for here: they are looked at this often.
constexpr int kLookMilliseconds = 10;

bool IsAnythingWaiting() {
    return HasWindowMessage() || IsQuitSignalWaiting() || IsWindowLossWaiting() ||
           SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

// An event another thread puts in SDL's queue (SDL's own, of its devices) ends the wait too.
int WakeOnEvent(void*, SDL_Event*) {
    WakeWaiter();
    return 0;
}

// The drivers that draw without a window system have no events of their own to wait for.
bool HasWindowSystem() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver != nullptr ? driver : "";
    return name != "dummy" && name != "offscreen";
}

}  // namespace

void WaitForSystemEvents(int timeout_ms) {
    const WakeableWait wait;
    // SDL forgets its watches when its events end: the watch is set afresh for each wait.
    SDL_DelEventWatch(WakeOnEvent, nullptr);
    SDL_AddEventWatch(WakeOnEvent, nullptr);
    if (IsAnythingWaiting()) {
        return;
    }
    SDL_Window* window = CurrentSdlWindow();
    if (window == nullptr || !HasWindowSystem()) {
        wait.Block(-1, timeout_ms);
        return;
    }
    FollowWatchedWindow();
    SDL_PumpEvents();
    if (IsAnythingWaiting()) {
        return;
    }
    const XConnectionWait connection = PrepareXConnectionWait(window);
    if (!connection.on_x) {
        wait.Block(-1,
                   timeout_ms < 0 ? kLookMilliseconds : std::min(timeout_ms, kLookMilliseconds));
        return;
    }
    if (connection.events_held) {
        return;
    }
    wait.Block(connection.descriptor, timeout_ms);
}

}  // namespace platform
