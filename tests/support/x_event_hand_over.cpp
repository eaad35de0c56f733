/*
 * Wraps made-up X events in SDL window-system messages and pushes them onto SDL's queue, where a
 * handler of SDL_SYSWMEVENT takes them as if SDL had read them from the server.
 */
#include "tests/support/x_event_hand_over.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace test {
namespace {

void HandOver(const XEvent& x_event) {
    SDL_SysWMmsg message{};
    SDL_VERSION(&message.version);
    message.subsystem = SDL_SYSWM_X11;
    message.msg.x11.event = x_event;
    SDL_Event event{};
    event.type = SDL_SYSWMEVENT;
    event.syswm.msg = &message;
    SDL_PushEvent(&event);
}

void HandOverFocusChange(int type) {
    XEvent event{};
    event.type = type;
    // Normal mode with nonlinear detail marks an ordinary focus change between unrelated windows,
    // not a grab or a move within one window tree.
    event.xfocus.mode = NotifyNormal;
    event.xfocus.detail = NotifyNonlinear;
    HandOver(event);
}

}  // namespace

void HandOverFocusIn() {
    HandOverFocusChange(FocusIn);
}

void HandOverFocusOut() {
    HandOverFocusChange(FocusOut);
}

void HandOverKeymap(const std::vector<int>& keys_down) {
    XEvent event{};
    event.type = KeymapNotify;
    for (const int key : keys_down)
        event.xkeymap.key_vector[key / 8] |= static_cast<char>(1 << key % 8);
    HandOver(event);
}

void HandOverKey(int key_number, bool pressed, unsigned long time, _XDisplay* display) {
    XEvent event{};
    event.type = pressed ? KeyPress : KeyRelease;
    event.xkey.display = display;
    event.xkey.keycode = static_cast<unsigned>(key_number);
    event.xkey.time = time;
    HandOver(event);
}

}  // namespace test
