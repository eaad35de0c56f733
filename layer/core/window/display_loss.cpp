#include "layer/core/window/display_loss.h"

#include <cstddef>

#include "layer/core/layer_api.h"
#include "layer/core/lifecycle/fatal_stop.h"
#include "layer/core/routines/text_format.h"
#include "layer/core/window/window_texts.h"
#include "platform/x/game_window/window_loss.h"

namespace layer {
namespace {

constexpr std::size_t kTextSize = 512;

DisplayLossHandler display_loss_handler = nullptr;

// The layer cannot be shut down, since no call can be made to the window system again; the
// game's handler writes what it keeps at its end, and only then does the process end.
void EndWithoutDisplay(const char* display_name) {
    char text[kTextSize];
    FormatText(text, sizeof text, kDisplayLostFormat, display_name);
    PrintConsoleText(text);
    if (display_loss_handler != nullptr) {
        display_loss_handler();
    }
}

// A window that another program destroyed ends the game as a close would, status 0; a library
// that read the window's size past the program's read goes on with whatever it read, so the
// game cannot run to its close.
void EndAsAClose() {
    PrintConsoleText(kWindowReadPastTheProgramText);
    if (display_loss_handler != nullptr) {
        display_loss_handler();
    }
}

}  // namespace

// The status is the layer's fatal one, as at every stop the layer cannot go on from: not 0, so
// that whoever started the game can tell the loss from the player's own close (the line on
// standard error says which display was lost); not 1, Xlib's own status for it, which the
// player gives a start that failed.
void EndProgramOnDisplayLoss() {
    platform::EndOnConnectionLoss(&EndWithoutDisplay, kFatalExitCode);
    platform::EndOnWindowReadPastTheProgram(&EndAsAClose, 0);
}

int InstallDisplayLossHandler(DisplayLossHandler handler) {
    display_loss_handler = handler;
    return 0;
}

}  // namespace layer
