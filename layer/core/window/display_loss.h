#pragma once

namespace layer {

// From here on a broken connection to the display ends the program without the window system:
// a line on standard error names the display, the game's display-loss handler writes what the
// game keeps at its end, and the process ends with the layer's fatal exit status.
void EndProgramOnDisplayLoss();

}  // namespace layer
