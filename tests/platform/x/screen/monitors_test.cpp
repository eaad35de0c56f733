#include "platform/x/screen/monitors.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace platform {
namespace {

// Two monitors side by side, the right one primary, and one below the left one.
const Monitor kLeft{{0, 0, 1920, 1080}, false};
const Monitor kRight{{1920, 0, 1280, 1024}, true};
const Monitor kBelow{{0, 1080, 1920, 1080}, false};

// The monitor holding the point wins, its right and bottom edges outside it; then the primary
// one; then the first.
TEST(ChooseMonitor, ThePointsMonitorElseThePrimaryElseTheFirst) {
    const struct {
        const char* name;
        std::vector<Monitor> monitors;
        std::optional<DesktopPoint> point;
        DesktopArea chosen;
    } cases[] = {
        {"a point on the left monitor",
         {kLeft, kRight, kBelow},
         DesktopPoint{960, 540},
         kLeft.area},
        {"a point on the right monitor",
         {kLeft, kRight, kBelow},
         DesktopPoint{2000, 10},
         kRight.area},
        {"a point on the monitor below",
         {kLeft, kRight, kBelow},
         DesktopPoint{5, 1500},
         kBelow.area},
        {"a point on the seam of two",
         {kLeft, kRight, kBelow},
         DesktopPoint{1920, 500},
         kRight.area},
        {"a point on the top edge of the lower",
         {kLeft, kRight, kBelow},
         DesktopPoint{0, 1080},
         kBelow.area},
        {"a point on no monitor", {kLeft, kRight, kBelow}, DesktopPoint{2500, 1500}, kRight.area},
        {"no point", {kLeft, kRight, kBelow}, std::nullopt, kRight.area},
        {"no point and no primary", {kBelow, kLeft}, std::nullopt, kBelow.area},
        {"no monitor", {}, DesktopPoint{10, 10}, DesktopArea{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseMonitor(c.monitors, c.point), c.chosen) << c.name;
}

}  // namespace
}  // namespace platform
