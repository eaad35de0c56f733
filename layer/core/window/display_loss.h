#pragma once

namespace layer {

// From here on a broken connection to the display ends the program without the window system:
// a line on standard error names the display, the game's display-loss handler writes what the
// game keeps at its end, and the process ends with the layer's fatal exit status. A library that
// reads the size of the window, destroyed by another program, past the program's own read ends
// it as a close: a line names it, the game's handler writes what it keeps, and the status is 0.
void EndProgramOnDisplayLoss();

}  // namespace layer
