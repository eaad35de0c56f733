// What refused the player's start, in its own words: an X server that refuses the connection,
// a display whose colours the game cannot draw in, a window the window system refuses without a
// reason or with one CP932 cannot hold. Each on an X server (or a preloaded library) of the
// test's own; QVARN_PLAYER names the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/player/player_process.h"
#include "tests/player/title_on_screen.h"
#include "tests/support/built_locale.h"
#include "tests/support/golden.h"
#include "tests/support/temp_tree.h"
#include "tests/support/virtual_screen.h"
#include "tests/support/x_access.h"
#include "tools/lib/demo/demo_game.h"

namespace {

constexpr test::XCookie kServersCookie{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr test::XCookie kOtherCookie{16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

using test::Await;
using test::ExitStatusOf;
using test::Preloading;
using test::StartPlayer;

// The player on an X server: SDL's choice of driver (none named) or the X driver named.
std::vector<std::string> OnDisplay(const std::string& display, bool driver_named) {
    return {"DISPLAY=" + display,
            "WAYLAND_DISPLAY=", driver_named ? "SDL_VIDEODRIVER=x11" : "SDL_VIDEODRIVER="};
}

class DisplayRefusalTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(tools::WriteDemoGame(game_)); }

    // Runs the player to its end; its exit status, its stderr in `printed`.
    int Run(const std::vector<std::string>& environment, std::string& printed) {
        const int status = ExitStatusOf(StartPlayer(game_, environment, errors_));
        printed = tree_.read("errors.txt");
        return status;
    }

    test::TempTree tree_;
    std::filesystem::path game_ = tree_.path("demo");
    std::filesystem::path errors_ = tree_.path("errors.txt");
};

// The line of an X display that refused the connection, with the server's words.
std::string RefusedLine(const std::string& display, const char* words) {
    return "The X display " + display + " refused the connection: " + words +
           ". The game needs a window, so it does not start\n";
}

constexpr char kNoCookieWords[] = "Authorization required, but no authorization protocol specified";

// An X server that refuses the connection (a cookie it does not hold, none, local clients shut
// out as "xhost -" does) ends the start with the fatal status and one line that names the display
// and says the server's words, once, whether SDL chose the X driver or was told to; the raw line
// the X library writes is not printed. Shown the server's cookie, or before the local clients are
// shut out, the game starts.
TEST_F(DisplayRefusalTest, AnXServerThatRefusesTheConnectionIsNamedAsRefusing) {
    const std::filesystem::path servers = tree_.path("server.auth");
    const std::filesystem::path other = tree_.path("other.auth");
    ASSERT_TRUE(test::WriteXAuthority(servers, kServersCookie));
    ASSERT_TRUE(test::WriteXAuthority(other, kOtherCookie));
    const test::VirtualScreen guarded(test::VirtualScreen::Desktop::kBare, 640, 480, 24, servers);
    ASSERT_FALSE(guarded.Display().empty()) << "Xvfb did not start";
    const test::VirtualScreen open(test::VirtualScreen::Desktop::kBare, 640, 480);
    ASSERT_FALSE(open.Display().empty()) << "Xvfb did not start";
    struct Case {
        const char* name;
        const test::VirtualScreen& screen;
        std::filesystem::path authority;
        const char* words;  // null: the game starts
        bool shut_out = false;
    };
    const Case cases[] = {
        {"the server's cookie", guarded, servers, nullptr},
        {"a cookie the server does not hold", guarded, other, "Invalid MIT-MAGIC-COOKIE-1 key"},
        {"no cookie", guarded, tree_.path("none.auth"), kNoCookieWords},
        {"local clients let in", open, tree_.path("none.auth"), nullptr},
        {"local clients shut out", open, tree_.path("none.auth"), kNoCookieWords, true},
    };
    for (const Case& one : cases) {
        if (one.shut_out) {
            ASSERT_TRUE(test::ShutOutLocalClients(one.screen.Display()));
        }
        for (const bool driver_named : {false, true}) {
            SCOPED_TRACE(std::string(one.name) + (driver_named ? ", driver named" : ""));
            std::vector<std::string> environment = OnDisplay(one.screen.Display(), driver_named);
            environment.push_back("XAUTHORITY=" + one.authority.string());
            environment.push_back("QVARN_EXIT_AFTER_FRAMES=1");
            std::string printed;
            EXPECT_EQ(Run(environment, printed), one.words != nullptr ? 255 : 0) << printed;
            if (one.words != nullptr) {
                EXPECT_EQ(printed, RefusedLine(one.screen.Display(), one.words));
            } else {
                EXPECT_EQ(printed.find("refused"), std::string::npos) << printed;
            }
        }
    }
}

// On an 8-bit X server neither route can draw the game's colours: the start ends with the fatal
// status and a line that says so, and the box that would say it too cannot show on that screen,
// which its own line says.
TEST_F(DisplayRefusalTest, AnEightBitDisplayIsSaidToShowColoursTheGameCannotDraw) {
    const test::VirtualScreen screen(test::VirtualScreen::Desktop::kBare, 640, 480, 8);
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    for (const char* route : {"SoftModeFlag=0", "SoftModeFlag=1"}) {
        SCOPED_TRACE(route);
        tree_.write("demo/Game.ini", std::string("Start=0\r\n") + route + "\r\n");
        std::vector<std::string> environment = OnDisplay(screen.Display(), true);
        environment.push_back("QVARN_AUTO_CONFIRM=0");
        environment.push_back("QVARN_EXIT_AFTER_FRAMES=60");
        std::string printed;
        EXPECT_EQ(Run(environment, printed), 255);
        EXPECT_EQ(printed,
                  "[No window] The display shows colours the game cannot draw in: the game draws "
                  "in true colour of 15 bits or more, so it does not start\n"
                  "The message box above could not be shown (the X screen shows no true colours): "
                  "it is taken as answered with OK\n");
    }
}

// On a 16- and a 24-bit X server both routes draw the title: the window, centred on the screen,
// comes to show the route's picture, within a 16-bit pixel's rounding of each colour.
TEST_F(DisplayRefusalTest, SixteenAndTwentyFourBitDisplaysShowTheTitle) {
    for (const int depth : {16, 24}) {
        const test::VirtualScreen screen(test::VirtualScreen::Desktop::kBare, 1280, 1024, depth);
        ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
        for (const auto& [route, golden] : {std::pair{"SoftModeFlag=1", "demo-start"},
                                            std::pair{"SoftModeFlag=0", "demo-start-gl"}}) {
            SCOPED_TRACE(std::to_string(depth) + " bits, " + route);
            tree_.write("demo/Game.ini", std::string("Start=0\r\n") + route + "\r\n");
            std::vector<std::string> environment = OnDisplay(screen.Display(), true);
            environment.push_back("QVARN_AUTO_CONFIRM=0");
            test::RouteRule whole;
            whole.tolerance = depth == 16 ? 8 : 2;
            const std::vector<test::RouteRule> rules{whole, test::ChoiceCursor()};
            const pid_t player = StartPlayer(game_, environment, errors_);
            const std::optional<test::RgbaImage> shown =
                test::AwaitCentredTitle(player, screen, golden, rules, tree_.path("screen.png"));
            ASSERT_TRUE(shown.has_value()) << "nothing grabbed from " << screen.Display();
            EXPECT_TRUE(test::MatchesGoldenOnOtherRoute(*shown, golden, rules))
                << tree_.read("errors.txt");
        }
    }
}

// A window the window system refuses without a reason is said to have been refused without
// one; a reason with characters CP932 lacks reaches stderr whole in a UTF-8 terminal, as the
// locale names it.
TEST_F(DisplayRefusalTest, AWindowRefusedWithoutAReasonOrWithOneCp932LacksIsSaidWhole) {
    constexpr char kNoReasonLine[] =
        "[No window] The window system refused the game's window and gave no reason. The game "
        "needs a window, so it does not start\n";
    struct Case {
        const char* reason;
        const char* expected;
    };
    const Case cases[] = {
        {"", kNoReasonLine},
        {" \n", kNoReasonLine},
        {"é한 refused",
         "[No window] The window system refused the game's window: é한 refused. The game needs a "
         "window, so it does not start\n"},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.reason);
        std::vector<std::string> environment{
            "QVARN_EXIT_AFTER_FRAMES=1", "LC_ALL=C.UTF-8",
            std::string("QVARN_TEST_REFUSAL_REASON=") + one.reason};
        for (std::string& entry : Preloading(QVARN_TEST_WINDOW_REFUSAL))
            environment.push_back(std::move(entry));
        std::string printed;
        EXPECT_EQ(Run(environment, printed), 255);
        EXPECT_EQ(printed, one.expected);
    }
}

// In a terminal whose locale is EUC-JP the refused window's line is written in EUC-JP: "é" as
// its JIS X 0212 bytes, and "?" for the one character EUC-JP lacks.
TEST_F(DisplayRefusalTest, InAnEucJpTerminalTheRefusalIsWrittenInEucJp) {
    ASSERT_TRUE(test::BuildLocale(std::getenv("QVARN_LOCALEDEF"), tree_.path("locales"), "ja_JP",
                                  "EUC-JP", "ja_JP.eucJP"))
        << "no locale ja_JP.eucJP was built";
    std::vector<std::string> environment{"QVARN_EXIT_AFTER_FRAMES=1", "LC_ALL=ja_JP.eucJP",
                                         "LOCPATH=" + tree_.path("locales").string(),
                                         "QVARN_TEST_REFUSAL_REASON=é한 refused"};
    for (std::string& entry : Preloading(QVARN_TEST_WINDOW_REFUSAL))
        environment.push_back(std::move(entry));
    std::string printed;
    EXPECT_EQ(Run(environment, printed), 255);
    EXPECT_EQ(printed,
              "[No window] The window system refused the game's window: \x8F\xAB\xB1? refused. "
              "The game needs a window, so it does not start\n");
}

}  // namespace
