#pragma once

namespace platform {
struct Message;
}

namespace layer {

// What the core's window code runs of the floors above it: the window procedure, which drives
// graphics and media, their services between messages, and the window's fitting to the screen.
// The layer's start-up sets them before it makes the window; until then each is null and there
// is no window to pump or fit.
struct WindowDrivers {
    // Turns one window message into layer state; the result is the message's answer.
    int (*window_procedure)(const platform::Message& message) = nullptr;
    // Runs at the end of each pass while the window idles inactive.
    void (*serve_inactive_pass)() = nullptr;
    // Runs once the passes are over, before the core's own services.
    void (*serve_after_passes)() = nullptr;
    // Milliseconds until the sounds and movies playing need those services again; -1 while
    // none does.
    int (*service_due_in)() = nullptr;
    // Applies the characters typed since the last pump to the active text input.
    int (*apply_typed_chars)() = nullptr;
    // The GDI surface mode of the screen (0 none).
    int (*gdi_surface_mode)() = nullptr;
    // Gives the screen and the graphs back what the display lost while the window was inactive.
    void (*restore_lost_surfaces)() = nullptr;
    // Applies the styles, size and position of the current window mode. Returns 0.
    int (*apply_window_style)() = nullptr;
};

extern WindowDrivers window_drivers;

}  // namespace layer
