#pragma once

namespace test {

// An X input method of the tests' own that takes the key events the X server sends, as the input
// methods of the X protocol do: while it stands in and text input is on, the program's
// XFilterEvent answers True for each, and SDL sends the key by itself, with no window-system
// event of its own. It keeps the event, or gives it back: put back in the queue as sent again,
// which passes it, as an input method hands back a key it does not want. One at a time, on the
// program's X thread.
class StandInInputMethod {
  public:
    enum class Takes { kKeeping, kGivingBack };

    explicit StandInInputMethod(Takes takes);
    ~StandInInputMethod();
    StandInInputMethod(const StandInInputMethod&) = delete;
    StandInInputMethod& operator=(const StandInInputMethod&) = delete;
};

// The presses the X server sent of the key with this X key number that the program has taken in
// (through XFilterEvent), whether an input method stands in or not.
int XKeyPressesTakenIn(unsigned key_number);

}  // namespace test
