#pragma once

#include <string>

namespace test {

// Presses a key (an X key symbol), releases it, or both, as the keyboard does (through the
// server's test extension): the window with the input focus takes it. False when the server
// cannot be reached.
enum class KeyStroke { kPress, kRelease, kPressAndRelease };
bool StrikeKey(const std::string& display_name, unsigned long key_symbol,
               KeyStroke stroke = KeyStroke::kPressAndRelease);

// Moves the pointer to a point of the screen, as the mouse does. False when the server cannot be
// reached.
bool MovePointerTo(const std::string& display_name, int x, int y);

// Clicks a mouse button at a point of the screen, as the mouse does: the first, or 4 and 5, the
// wheel turned a notch up and down. False when the server cannot be reached.
bool ClickAt(const std::string& display_name, int x, int y, unsigned button = 1);

}  // namespace test
