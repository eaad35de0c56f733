/*
 * Picks the desktop rectangle of one X monitor. It reads the monitors from RandR when the server
 * offers 1.5 or later, ranks them against an optional point, and falls back to the root window's
 * size when no monitor gives a non-empty area.
 */
#include "platform/x/screen/monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include "platform/x/game_window/x_window.h"

namespace platform {
namespace {

// RandR gives the monitors as they are now from 1.5 on.
constexpr int kMonitorsMajor = 1;
constexpr int kMonitorsMinor = 5;

// Half-open on the right and bottom: for an area at x 0 of width 1920, x 1919 is inside and x 1920
// is not.
bool Contains(const DesktopArea& area, const DesktopPoint& point) {
    return point.x >= area.x && point.x < area.x + area.width && point.y >= area.y &&
           point.y < area.y + area.height;
}

bool HasCurrentMonitors(Display* display) {
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    return XRRQueryExtension(display, &event_base, &error_base) != 0 &&
           XRRQueryVersion(display, &major, &minor) != 0 &&
           (major > kMonitorsMajor || (major == kMonitorsMajor && minor >= kMonitorsMinor));
}

std::vector<Monitor> ReadMonitors(Display* display) {
    std::vector<Monitor> monitors;
    if (!HasCurrentMonitors(display)) {
        return monitors;
    }
    int count = 0;
    XRRMonitorInfo* read = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    for (int i = 0; i < count; ++i) {
        monitors.push_back(
            {{read[i].x, read[i].y, read[i].width, read[i].height}, read[i].primary != 0});
    }
    // The monitor list is freed only when the server returned one.
    if (read != nullptr) {
        XRRFreeMonitors(read);
    }
    return monitors;
}

}  // namespace

DesktopArea ChooseMonitor(const std::vector<Monitor>& monitors,
                          const std::optional<DesktopPoint>& point) {
    DesktopArea chosen;
    // -1 lies below every score, so the first monitor is always taken; the strict > keeps the
    // earliest of equal scores, so with no point and no primary the first monitor wins.
    int best = -1;
    for (const Monitor& monitor : monitors) {
        int score = monitor.primary ? 1 : 0;
        if (point.has_value() && Contains(monitor.area, *point)) {
            score = 2;
        }
        if (score > best) {
            best = score;
            chosen = monitor.area;
        }
    }
    return chosen;
}

DesktopArea XMonitorAt(Display* display, const std::optional<DesktopPoint>& point) {
    const DesktopArea chosen = ChooseMonitor(ReadMonitors(display), point);
    // An empty area here covers both no monitors read and a chosen monitor of zero size.
    if (chosen.width > 0 && chosen.height > 0) {
        return chosen;
    }
    const std::optional<XWindowSize> screen = SizeOfXWindow(display, DefaultRootWindow(display));
    if (!screen) {
        // Without the root window's size the result is an all-zero area.
        return {};
    }
    return {0, 0, static_cast<int>(screen->width), static_cast<int>(screen->height)};
}

}  // namespace platform
