/*
 * Answers whether any input is present. With flag 1 it reports the first key down by DirectInput
 * code, else F10 when the window procedure reports it held, else -1 when any pad reports bits.
 * With flag 4 it returns -1 for a mouse button pressed over the client area of the active window.
 * Otherwise it returns 0. Key and pad answers come from the shared input_devices state after
 * PrepareInputQuery and PollKeyboard refresh it, and keys win over pads and the mouse.
 */
#include <algorithm>

#include "layer/core/input/input_devices.h"
#include "layer/core/input/input_system.h"
#include "layer/core/layer_api.h"
#include "layer/core/window/client_area.h"
#include "layer/core/window/window_routines.h"

namespace layer {
namespace {

constexpr int kKeyboardAndPads = 1;
constexpr int kMouse = 4;
constexpr int kF10Code = 0x44;
// Lock keys stay down once pressed on some keyboards, so they never count as input.
constexpr int kIgnoredKeys[] = {0x3A, 0x70, 0x94};

int FirstKeyDown() {
    // Codes are scanned upward, so the lowest code down wins; code 0 can never be reported, since
    // 0 means no key.
    for (int code = 0; code < 256; ++code) {
        if ((input_devices.key_state[code] & 0x80) != 0 &&
            std::find(std::begin(kIgnoredKeys), std::end(kIgnoredKeys), code) ==
                std::end(kIgnoredKeys)) {
            return code;
        }
    }
    return 0;
}

// The position is in screen pixels, so the client area is measured in them too.
bool MouseInClientArea() {
    int x = 0;
    int y = 0;
    ReadMousePosition(&x, &y);
    Rect client;
    GetClientAreaRect(&client);
    const double scale = CurrentWindowScale();
    // Example: a client area 1280 pixels wide at scale 2.0 gives a width of 640.
    const int width = static_cast<int>((client.right - client.left) / scale);
    const int height = static_cast<int>((client.bottom - client.top) / scale);
    return x >= 0 && x <= width && y >= 0 && y <= height;
}

}  // namespace

int QueryAnyInput(int flags) {
    PrepareInputQuery();
    if ((flags & kKeyboardAndPads) != 0) {
        PollKeyboard();
        const int key = FirstKeyDown();
        if (key != 0) {
            return key;
        }
        if (input_devices.f10_report != 0) {
            return kF10Code;
        }
        // ReadPadBits takes pads numbered from 1, so the loop runs 1..pad_count.
        for (int pad = 1; pad <= input_devices.pad_count; ++pad) {
            if (ReadPadBits(pad) != 0) {
                return -1;
            }
        }
    }
    // Mouse buttons are read only when the pointer lies over the client area and the window is
    // active.
    if ((flags & kMouse) != 0 && MouseInClientArea() && IsWindowActive() != 0 &&
        ReadMouseButtons() != 0) {
        return -1;
    }
    return 0;
}

int SetF10ReportFlag(int flag) {
    input_devices.f10_report = flag;
    return 0;
}

}  // namespace layer
