#pragma once

#include <SDL.h>

#include <bitset>
#include <cstdint>
#include <optional>

#include "platform/x/keys/x_method_key.h"

namespace platform {

// The program's D-Bus services, on a thread of their own while the window is open on X: the
// desktop's input method, and the screen saver held off while the game asks.
//
// The desktop's input method where it is reached over D-Bus (ibus, fcitx5): the program speaks to
// it itself, on a thread of its own, while the window is open on X. The method is looked for as
// its own clients look for it, and again whenever it is out of reach (not found, quit, restarted,
// or silent past its patience); meanwhile keys act as with no method. While the window has the
// focus and takes text, every key event goes to the method and waits, in order with those after
// it, for its answer: a key it takes is the method's alone, a key it gives back is sent again to
// SDL's queue, once, in its place among the others, with its text. What the method commits,
// composes and offers as candidates is sent to SDL's queue as it comes.

// Starts and ends on the window's thread, with the window.
void StartBusMethod();
void EndBusMethod();

// The window has the focus and takes text: the method's context is focused only then.
void SetBusMethodFocus(bool focused);
// Where the text's cursor is on the screen, for what the method shows of its own.
void SetBusMethodCursor(int x, int y, int width, int height);
// The method drops the composition under way.
void ResetBusMethod();
// The desktop's screen saver held off over the session bus, where one is found (now or later), or
// let go; let go at the end too.
void HoldScreenSaverOverBus(bool held);

// For SDL's event filter, on the thread that puts the event in SDL's queue. A key event of the
// window (`key`: the window system's, where known) is kept for the method when it goes to the
// method (text input on, the method reached), or when keys kept before it still wait: its number
// where it is kept, and then to be left out of SDL's queue.
std::optional<std::uint64_t> KeepKeyForBusMethod(const SDL_KeyboardEvent& event,
                                                 const std::optional<MethodKey>& key,
                                                 bool text_input_on);
// The text SDL made of the key-down kept as `number`, kept to follow it: true where it is to be
// left out of SDL's queue (kept, or dropped with its key, which the method took).
bool KeepTextForBusMethod(std::uint64_t number, const SDL_TextInputEvent& text);
// The keys (by SDL's scancode) down that wait for the method, or that the method took and that
// are not let go yet.
std::bitset<SDL_NUM_SCANCODES> KeysWithBusMethod();
// True while the method's thread sends an event on: a key given back, or what the method sent.
bool IsSentByBusMethod();

// The method is reached and its context made: keys go to it while the window takes text.
bool IsBusMethodReached();

}  // namespace platform
