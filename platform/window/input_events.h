#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

// Keyboard and mouse-button state as the layer reads it. Besides SDL's own device state, the
// key, button and joystick events that enter SDL's queue are followed as they arrive, so that
// events pushed by a driver or a test count like real ones and a new event is noticed at once.
// Keys held into the window's focus stay out of the key state until let go (focus_hold.h), and
// their key-downs, and the text SDL makes of them, stay out of SDL's queue: they type nothing.
// Call on the thread that created the window.

// Starts and stops following the events, which go on being followed while the window is open.
// The followed state starts empty when the following starts.
void StartInputEvents();
void EndInputEvents();
// Follows every event of the window from its opening to its close, whether the input is started
// or not: the keys held into the focus, and the keys pressed while the input is ended and started
// again, are known.
void StartFollowingWindowEvents();
void EndFollowingWindowEvents();

// The key state indexed by DirectInput-style key code (see key_codes.h): 0x80 = down. A key
// struck and let go before a read found it down reads down all the same, until the program moves
// on past that read; a key held into the focus does not read down.
std::array<std::uint8_t, 256> ReadKeyboard();
// The program moves on: the keys struck and let go that a read found read up from now on.
void ForgetReadKeyStrikes();
// The SDL scancodes of the keys down.
std::vector<int> HeldScancodes();
// True while either Shift key is down (not one held into the focus); reads no press.
bool IsShiftHeld();
// True once after a key event arrived.
bool TakeKeyboardNotice();
// True once after an event of the joystick with this instance id arrived.
bool TakeJoypadNotice(int instance_id);

// Held mouse buttons: bit 0 left, 1 right, 2 middle, then the extra buttons from bit 3.
std::uint32_t ReadMouseButtons();

}  // namespace platform
