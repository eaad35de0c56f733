/*
 * Waits for the player's centred window to match a golden title picture, then stops the player and
 * checks it exits with 0.
 */
#include "tests/player/title_on_screen.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "tests/player/player_process.h"

namespace test {

RouteRule ChoiceCursor(int tolerance, const char* why) {
    // Keeps RouteRule's default edge share, so only area, tolerance and reason differ.
    return AreaRule({264, 127, 380, 157}, tolerance, RouteRule{}.edge_share, why);
}

std::optional<RgbaImage> AwaitCentredTitle(pid_t player, const VirtualScreen& screen,
                                           std::string_view golden,
                                           const std::vector<RouteRule>& rules,
                                           const std::filesystem::path& file) {
    // Held outside the predicate so the last grab is returned even without a match.
    std::optional<RgbaImage> shown;
    int status = 0;
    const bool matched = Await(
        player,
        [&] {
            // Centres the window: (1280 − 640) / 2 = 320 and (1024 − 480) / 2 = 272.
            shown = screen.Grab(320, 272, 640, 480, file);
            return shown.has_value() && PassesRouteRules(*shown, golden, rules);
        },
        status);
    if (matched) {
        kill(player, SIGTERM);
        EXPECT_EQ(ExitStatusOf(player), 0);
    }
    return shown;
}

}  // namespace test
