#pragma once

#include <vector>

struct _XDisplay;

namespace test {

// The X server's events handed to SDL's queue as SDL hands each over when it takes it in, for the
// input's following on any video driver (they name no display): the focus-in and focus-out, the
// keyboard's state that follows the focus-in (the X key numbers down) and a key pressed or let
// go (at a time of the server's; of a display where one is given, for the keyboard's layout to
// read its key symbol by). The key events SDL would make of them are the test's to push after.
void HandOverFocusIn();
void HandOverFocusOut();
void HandOverKeymap(const std::vector<int>& keys_down);
void HandOverKey(int key_number, bool pressed, unsigned long time = 0,
                 _XDisplay* display = nullptr);

}  // namespace test
