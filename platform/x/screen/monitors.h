#pragma once

#include <optional>
#include <vector>

// The X display connection, as Xlib names it.
struct _XDisplay;

namespace platform {

// A rectangle of the desktop, in desktop pixels.
struct DesktopArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const DesktopArea&) const = default;
};

struct DesktopPoint {
    int x = 0;
    int y = 0;
};

// A monitor of the desktop: its rectangle, and whether it is the primary one.
struct Monitor {
    DesktopArea area;
    bool primary = false;
};

// The monitor holding the point, else the primary one, else the first; an empty area for no
// monitor.
DesktopArea ChooseMonitor(const std::vector<Monitor>& monitors,
                          const std::optional<DesktopPoint>& point);

// The monitor of the X screen that ChooseMonitor chooses among the monitors as they are now
// (RandR 1.5); without RandR the whole screen, as the root window's size says.
DesktopArea XMonitorAt(_XDisplay* display, const std::optional<DesktopPoint>& point);

}  // namespace platform
