/*
 * One flag: NoteWindowExposed sets it, IsWindowExposed reads it, ForgetWindowExposed clears it.
 */
#include "platform/window/window_exposure.h"

namespace platform {
namespace {

bool exposed = false;

}  // namespace

void NoteWindowExposed() {
    exposed = true;
}

bool IsWindowExposed() {
    return exposed;
}

void ForgetWindowExposed() {
    exposed = false;
}

}  // namespace platform
