// The player program run on the demo game as a user runs it, headless: exit codes, the
// frame it dumps and what it leaves in "Game.ini". QVARN_PLAYER names the program.
#include <X11/Xproto.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "game/map/map_state/map_data.h"
#include "tests/player/player_process.h"
#include "tests/player/title_on_screen.h"
#include "tests/support/fifo_in_place.h"
#include "tests/support/golden.h"
#include "tests/support/sjis.h"
#include "tests/support/temp_tree.h"
#include "tests/support/virtual_screen.h"
#include "tests/support/withheld_showing.h"
#include "tests/support/x_input.h"
#include "tests/support/x_request_count.h"
#include "tests/support/x_windows.h"
#include "tools/lib/data_writers/command_codes.h"
#include "tools/lib/data_writers/command_list_builder.h"
#include "tools/lib/data_writers/common_event_writer.h"
#include "tools/lib/data_writers/qva_folder.h"
#include "tools/lib/data_writers/qva_writer.h"
#include "tools/lib/demo/demo_events.h"
#include "tools/lib/demo/demo_game.h"
#include "tools/lib/demo/demo_map.h"
#include "tools/lib/demo/demo_pictures.h"
#include "tools/lib/demo/endless_frame_events.h"
#include "tools/lib/demo/string_doubling_event.h"

namespace {

using test::Await;
using test::ChoiceCursor;
using test::ExitStatusOf;
using test::kPlayerPatience;
using test::Preloading;
using test::StartPlayer;
using test::WaitForPlayer;

// Runs the player on a folder with extra environment entries, its stderr into `errors` when
// one is named, and a command line after the folder when one is given; the exit status.
int RunPlayer(const std::filesystem::path& folder, const std::vector<std::string>& environment,
              const std::filesystem::path& errors = {}, const char* command_line = nullptr) {
    return WaitForPlayer(StartPlayer(folder, environment, errors, command_line));
}

// The exit status of a started player, as ExitStatusOf, and its peak resident memory in KiB.
int ExitStatusAndPeakMemory(pid_t child, long& peak_kib) {
    rusage usage{};
    const int status = ExitStatusOf(child, &usage);
    peak_kib = usage.ru_maxrss;
    return status;
}

// Runs a program (a path taken from the environment variable `program`) in `folder` with the
// given arguments and extra environment entries, its stdout and stderr into `out` and `errors`;
// the exit status, or -1.
int RunProgramIn(const char* program, const std::filesystem::path& folder,
                 const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment, const std::filesystem::path& out,
                 const std::filesystem::path& errors) {
    const char* path = std::getenv(program);
    if (path == nullptr)
        return -1;
    std::vector<char*> argv{const_cast<char*>(path)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        for (const std::string& entry : environment)
            putenv(const_cast<char*>(entry.c_str()));
        if (chdir(folder.c_str()) != 0 || std::freopen(out.c_str(), "w", stdout) == nullptr ||
            std::freopen(errors.c_str(), "w", stderr) == nullptr)
            _exit(127);
        execv(path, argv.data());
        _exit(127);
    }
    return WaitForPlayer(child);
}

bool FileHolds(const std::filesystem::path& file, const std::string& text) {
    std::ifstream in(file, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    return written.find(text) != std::string::npos;
}

// The window with the focus on `display` is the player's, titled `name`.
bool PlayersWindowHasTheFocus(const std::string& display, pid_t player, const std::string& name) {
    const std::optional<test::FocusedWindow> focus = test::WindowWithFocus(display);
    return focus && focus->process == player && focus->name == name;
}

class PlayerRunTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(tools::WriteDemoGame(game_)); }

    test::TempTree tree_;
    std::filesystem::path game_ = tree_.path("demo");
};

// Nothing confirms the title, so that the dump shows its message and choice.
TEST_F(PlayerRunTest, TheDemoRunsHeadlessAndDumpsItsLastFrame) {
    const std::filesystem::path frame = tree_.path("frame.png");
    ASSERT_EQ(RunPlayer(game_, {"QVARN_AUTO_CONFIRM=0", "QVARN_EXIT_AFTER_FRAMES=120",
                                "QVARN_DUMP_FRAME=" + frame.string()}),
              0);
    const std::optional<test::RgbaImage> image = test::ReadPng(frame);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 640);
    EXPECT_EQ(image->height, 480);
    EXPECT_TRUE(test::MatchesGolden(*image, "demo-start"));
    const std::string ini = tree_.read("demo/Game.ini");
    EXPECT_EQ(ini.rfind("Start=0\r\n", 0), 0u) << ini;
}

// On the offscreen driver GL starts and draws the demo; a test play copies the layer's log to
// stderr, which names the 3D start-up.
TEST_F(PlayerRunTest, OnAGlCapableDriverTheDemoIsDrawnThroughDirect3D) {
    const std::filesystem::path frame = tree_.path("frame.png");
    const std::filesystem::path errors = tree_.path("errors.txt");
    ASSERT_EQ(
        RunPlayer(game_,
                  {"SDL_VIDEODRIVER=offscreen", "QVARN_DEBUG_OUTPUT=1", "QVARN_AUTO_CONFIRM=0",
                   "QVARN_EXIT_AFTER_FRAMES=120", "QVARN_DUMP_FRAME=" + frame.string()},
                  errors, "Test_Of_Main"),
        0);
    const std::string printed = tree_.read("errors.txt");
    EXPECT_NE(printed.find("Direct3D 関連の初期化は正常に終了しました"), std::string::npos)
        << printed;
    const std::optional<test::RgbaImage> image = test::ReadPng(frame);
    ASSERT_TRUE(image.has_value());
    // The choice cursor is an image with an alpha channel drawn under a blinking blend
    // parameter: the software renderer truncates the product of the two before it blends and
    // truncates the blend, the hardware multiplies and blends exactly and rounds once.
    const test::RouteRule cursor =
        ChoiceCursor(4, "alpha times blend parameter truncated before the blend, or exact");
    // Anti-aliased text: the texture cache holds a grey level v as alpha (v - 1) / 15 and
    // blends the edge and then the body, where the software route composes both from 16
    // levels into one pixel. The text is checked against the GL picture of its own below.
    std::vector<test::RouteRule> rules{test::RouteRule{}, cursor};
    for (const auto& [left, top, right, bottom] :
         {std::array{180, 55, 425, 110}, std::array{262, 127, 380, 212},
          std::array{10, 295, 335, 370}}) {
        test::RouteRule text;
        text.left = left;
        text.top = top;
        text.right = right;
        text.bottom = bottom;
        text.tolerance = 255;
        text.why = "4-bit texture alpha, edge then body, against 16-level composed glyphs";
        rules.push_back(text);
    }
    EXPECT_TRUE(test::MatchesGoldenOnOtherRoute(*image, "demo-start", rules));
    EXPECT_TRUE(test::MatchesGolden(*image, "demo-start-gl", 2));
}

// On an X server the window shows what GL draws: its client area, centred on the screen, comes
// to match the GL picture of the demo's start. The cursor blinks, and a grab catches it at any
// point of its beat.
TEST_F(PlayerRunTest, OnAnXServerTheWindowShowsTheGlPicture) {
    const test::VirtualScreen screen;
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    const std::filesystem::path errors = tree_.path("errors.txt");
    const pid_t player = StartPlayer(game_,
                                     {"SDL_VIDEODRIVER=x11", "DISPLAY=" + screen.Display(),
                                      "QVARN_DEBUG_OUTPUT=1", "QVARN_AUTO_CONFIRM=0"},
                                     errors, "Test_Of_Main");
    const std::vector<test::RouteRule> rules{test::RouteRule{}, ChoiceCursor()};
    const std::optional<test::RgbaImage> shown =
        test::AwaitCentredTitle(player, screen, "demo-start-gl", rules, tree_.path("screen.png"));
    ASSERT_TRUE(shown.has_value()) << "nothing grabbed from " << screen.Display();
    EXPECT_TRUE(test::MatchesGoldenOnOtherRoute(*shown, "demo-start-gl", rules));
    const std::string printed = tree_.read("errors.txt");
    EXPECT_NE(printed.find("Direct3D 関連の初期化は正常に終了しました"), std::string::npos)
        << printed;
}

// The first line of a process's memory map that holds a library of OpenGL or of its drivers, or
// "".
std::string GlLibraryMapped(pid_t process) {
    std::ifstream maps("/proc/" + std::to_string(process) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        for (const char* name : {"/libGL.", "/libGLX", "/libGLdispatch", "/libEGL", "_dri.so"}) {
            if (line.find(name) != std::string::npos)
                return line;
        }
    }
    return "";
}

// A GL driver that crashes when a context is made (the test's own GLX vendor library): the
// default start ends by its fault, as a driver's crash ends it, and leaves "Start=1"; the next
// start chooses the software route for good and runs to its title, as a start with
// "SoftModeFlag=1" does, and neither loads a GL library.
TEST_F(PlayerRunTest, AGlDriverThatCrashesTheStartIsLeftForTheSoftwareRoute) {
#ifndef QVARN_FAULTING_GL_VENDOR_FOLDER
    GTEST_SKIP() << "no faulting GL driver was built: libglvnd's vendor header is missing";
#else
    const test::VirtualScreen screen;
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    const std::filesystem::path errors = tree_.path("errors.txt");
    const std::vector<std::string> chosen{"SDL_VIDEODRIVER=x11", "DISPLAY=" + screen.Display(),
                                          "LD_LIBRARY_PATH=" QVARN_FAULTING_GL_VENDOR_FOLDER,
                                          "__GLX_VENDOR_LIBRARY_NAME=qvarn_faulting"};
    tree_.write("demo/Game.ini", "Start=0\r\nSoftModeFlag=0\r\nFrameSkip=2\r\n");
    int status = 0;
    Await(
        StartPlayer(game_, chosen, errors), [] { return false; }, status);
    // The fault ends the process by SIGSEGV; a sanitizer's handler names it and exits.
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) ||
                FileHolds(errors, "Sanitizer: SEGV"))
        << "not ended by the driver's fault: " << tree_.read("errors.txt");
    EXPECT_EQ(tree_.read("demo/Game.ini").rfind("Start=1\r\nSoftModeFlag=0\r\n", 0), 0u);

    for (const char* ini : {"", "Start=0\r\nSoftModeFlag=1\r\nFrameSkip=2\r\n"}) {
        SCOPED_TRACE(*ini == '\0' ? "the start after the crash" : "SoftModeFlag=1");
        if (*ini != '\0')
            tree_.write("demo/Game.ini", ini);
        const std::filesystem::path frame = tree_.path("frame.png");
        std::filesystem::remove(frame);
        std::vector<std::string> environment = chosen;
        environment.insert(environment.end(),
                           {"QVARN_AUTO_CONFIRM=0", "QVARN_EXIT_AFTER_FRAMES=120",
                            "QVARN_DUMP_FRAME=" + frame.string()});
        const pid_t player = StartPlayer(game_, environment, errors);
        std::string mapped;
        Await(
            player,
            [&] {
                if (mapped.empty())
                    mapped = GlLibraryMapped(player);
                return false;
            },
            status);
        ASSERT_TRUE(WIFEXITED(status)) << tree_.read("errors.txt");
        EXPECT_EQ(WEXITSTATUS(status), 0) << tree_.read("errors.txt");
        EXPECT_EQ(mapped, "");
        const std::optional<test::RgbaImage> image = test::ReadPng(frame);
        ASSERT_TRUE(image.has_value());
        EXPECT_TRUE(test::MatchesGolden(*image, "demo-start"));
        const std::string written = tree_.read("demo/Game.ini");
        EXPECT_EQ(written.rfind("Start=0\r\nSoftModeFlag=1\r\n", 0), 0u) << written;
        EXPECT_NE(written.find("FrameSkip=2\r\n"), std::string::npos) << written;
    }
#endif
}

// A window destroyed by another client, not asked to close, ends the game as a close does on
// both routes: status 0 and "Game.ini" written at the shutdown with the player's frame skip
// (removed here once the start has written it whole).
TEST_F(PlayerRunTest, AWindowDestroyedFromOutsideEndsTheGameAsAClose) {
    const test::VirtualScreen screen;
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    for (const char* route : {"SoftModeFlag=1", "SoftModeFlag=0"}) {
        tree_.write("demo/Game.ini", std::string("Start=0\r\n") + route + "\r\nFrameSkip=2\r\n");
        const pid_t player = StartPlayer(
            game_, {"SDL_VIDEODRIVER=x11", "DISPLAY=" + screen.Display(), "QVARN_AUTO_CONFIRM=0"},
            tree_.path("errors.txt"));
        const auto started = [&] {
            return FileHolds(game_ / "Game.ini", "SEandBGM=") &&
                   FileHolds(game_ / "Game.ini", "Start=0") &&
                   test::CountWindowsOfProcess(screen.Display(), player) > 0;
        };
        int status = 0;
        ASSERT_TRUE(Await(player, started, status)) << route;
        std::filesystem::remove(game_ / "Game.ini");
        EXPECT_EQ(test::DestroyWindowsOfProcess(screen.Display(), player), 1) << route;
        EXPECT_EQ(ExitStatusOf(player), 0) << route << ": " << tree_.read("errors.txt");
        ASSERT_TRUE(std::filesystem::exists(game_ / "Game.ini")) << route;
        const std::string ini = tree_.read("demo/Game.ini");
        EXPECT_EQ(ini.rfind("Start=0\r\n", 0), 0u) << route << ": " << ini;
        EXPECT_NE(ini.find("FrameSkip=2\r\n"), std::string::npos) << route << ": " << ini;
    }
}

// How the window ends from outside, under a window manager.
enum class OutsideEnd {
    kDestroyedAsItAppears,
    kDestroyedWhileTheScreensAreMade,
    kDestroyedSoonAfterTheStart,
    kDestroyedOnTheMap,
    kConnectionKilled,
};

struct OutsideEndCase {
    const char* name;
    OutsideEnd end;
};

constexpr OutsideEndCase kOutsideEnds[] = {
    {"destroyed 0 to 0.3 s after it appears", OutsideEnd::kDestroyedAsItAppears},
    {"destroyed while the start makes the screens", OutsideEnd::kDestroyedWhileTheScreensAreMade},
    {"destroyed 1 to 2 s after the start", OutsideEnd::kDestroyedSoonAfterTheStart},
    {"destroyed on the map", OutsideEnd::kDestroyedOnTheMap},
    {"X connection killed", OutsideEnd::kConnectionKilled},
};

// Runs of each case: QVARN_OUTSIDE_END_RUNS (the stress target asks for many), else 2.
int OutsideEndRuns() {
    const char* runs = std::getenv("QVARN_OUTSIDE_END_RUNS");
    return runs != nullptr && std::atoi(runs) > 0 ? std::atoi(runs) : 2;
}

// The instance lock files the players left in this process's runtime folder.
std::vector<std::filesystem::path> InstanceLockFiles() {
    std::vector<std::filesystem::path> locks;
    for (const auto& entry : std::filesystem::directory_iterator(std::getenv("XDG_RUNTIME_DIR"))) {
        if (entry.path().filename().string().starts_with("qvarn-instance-"))
            locks.push_back(entry.path());
    }
    return locks;
}

// The instance lock left in this process's runtime folder can be taken: no player holds it.
bool InstanceLockIsFree() {
    for (const std::filesystem::path& lock : InstanceLockFiles()) {
        const int descriptor = open(lock.c_str(), O_RDWR);
        const bool free = descriptor >= 0 && flock(descriptor, LOCK_EX | LOCK_NB) == 0;
        if (descriptor >= 0)
            close(descriptor);
        if (!free)
            return false;
    }
    return true;
}

// Kills a player still running when a run stops early, so that none holds the next run's lock.
class PlayerReaper {
  public:
    explicit PlayerReaper(pid_t player) : player_(player) {}
    ~PlayerReaper() {
        if (player_ > 0 && waitpid(player_, nullptr, WNOHANG) == 0) {
            kill(player_, SIGKILL);
            waitpid(player_, nullptr, 0);
        }
    }
    PlayerReaper(const PlayerReaper&) = delete;
    PlayerReaper& operator=(const PlayerReaper&) = delete;

  private:
    pid_t player_;
};

// One run of a case on a route: the player started with "Game.ini" at FrameSkip=1, the choice F5
// made in an earlier session, and, once its start is over, "Game.ini" removed, so that only the
// end can write it again; then the window is ended from outside. What went wrong, or nothing.
std::string EndFromOutside(const test::VirtualScreen& screen, test::TempTree& tree,
                           const std::filesystem::path& game, const char* route, OutsideEnd end) {
    tree.write("demo/Game.ini", std::string("Start=0\r\n") + route + "\r\nFrameSkip=1\r\n");
    const std::filesystem::path errors = tree.path("errors.txt");
    std::filesystem::remove(errors);
    const bool to_the_map = end == OutsideEnd::kDestroyedOnTheMap;
    std::vector<std::string> environment{
        "SDL_VIDEODRIVER=x11", "DISPLAY=" + screen.Display(),
        to_the_map ? "QVARN_AUTO_CONFIRM=1" : "QVARN_AUTO_CONFIRM=0"};
    // The screens are made in the start's first screen-mode change, which the log names; made
    // to wait a minute there, the start holds still until the window is destroyed.
    const bool in_the_screens = end == OutsideEnd::kDestroyedWhileTheScreensAreMade;
    if (in_the_screens) {
        environment.push_back("QVARN_DEBUG_OUTPUT=1");
        environment.push_back("QVARN_MODE_CHANGE_WAIT=60000");
    }
    const pid_t player =
        StartPlayer(game, environment, errors, in_the_screens ? "Test_Of_Main" : nullptr);
    const PlayerReaper reaper(player);
    int status = 0;
    // A window manager frames the window in its own time: each end waits for it on the screen.
    const auto shown = [&] { return test::CountWindowsOfProcess(screen.Display(), player) > 0; };
    if (end == OutsideEnd::kDestroyedAsItAppears || in_the_screens) {
        const auto ready = [&] {
            if (in_the_screens && !FileHolds(errors, "画面モード変更処理を開始します\r\n"))
                return false;
            return shown();
        };
        if (!Await(player, ready, status))
            return "the player ended before its window showed";
        if (!in_the_screens)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::rand() % 301));
        if (test::DestroyWindowsOfProcess(screen.Display(), player) != 1)
            return "no window of the player was found to end";
    } else {
        const auto ready = [&] {
            if (to_the_map)
                return FileHolds(errors, "ようこそ、ゆうしゃさん！\n") && shown();
            return FileHolds(game / "Game.ini", "SEandBGM=") &&
                   FileHolds(game / "Game.ini", "Start=0") && shown();
        };
        if (!Await(player, ready, status))
            return "the player ended before its start was over";
        const auto started = std::chrono::steady_clock::now();
        std::filesystem::remove(game / "Game.ini");
        const auto wait = std::chrono::milliseconds(to_the_map ? 300 : 1000 + std::rand() % 1000);
        std::this_thread::sleep_until(started + wait);
        const int ended = end == OutsideEnd::kConnectionKilled
                              ? test::KillClientOfProcess(screen.Display(), player)
                              : test::DestroyWindowsOfProcess(screen.Display(), player);
        if (ended != 1)
            return "no window of the player was found to end";
    }
    Await(
        player, [] { return false; }, status);
    // Nothing but the guard kills the player here.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return "the player was still running after the guard";
    if (!WIFEXITED(status))
        return "the player was ended by signal " + std::to_string(WTERMSIG(status));
    const int expected_status = end == OutsideEnd::kConnectionKilled ? 255 : 0;
    const std::string printed = tree.read("errors.txt");
    if (WEXITSTATUS(status) != expected_status)
        return "exit status " + std::to_string(WEXITSTATUS(status)) + ": " + printed;
    if (end == OutsideEnd::kConnectionKilled &&
        printed.find("The connection to the display " + screen.Display() +
                     " was lost: the game ends\n") == std::string::npos)
        return "the lost connection was not named: " + printed;
    if (!std::filesystem::exists(game / "Game.ini"))
        return "Game.ini was not written at the end";
    const std::string ini = tree.read("demo/Game.ini");
    if (ini.rfind("Start=0\r\n", 0) != 0 || ini.find("FrameSkip=1\r\n") == std::string::npos ||
        ini.find(std::string(route) + "\r\n") == std::string::npos)
        return "Game.ini holds " + ini;
    if (!InstanceLockIsFree())
        return "the instance lock is still held";
    return {};
}

// Every case of ending the window from outside, each run several times on a route; a line per
// case counts the runs and the failures.
void EndFromOutsideOnRoute(test::TempTree& tree, const std::filesystem::path& game,
                           const char* route) {
    const test::VirtualScreen screen(test::VirtualScreen::Desktop::kWithWindowManager);
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb or the window manager did not start";
    const int runs = OutsideEndRuns();
    for (const auto& [name, end] : kOutsideEnds) {
        int failed = 0;
        for (int run = 1; run <= runs; ++run) {
            const std::string problem = EndFromOutside(screen, tree, game, route, end);
            if (!problem.empty())
                ++failed;
            EXPECT_EQ(problem, "") << route << ", " << name << ", run " << run;
        }
        std::printf("%s, %s: %d runs, %d failed\n", route, name, runs, failed);
    }
}

// A window ended from outside under a window manager ends the game as a close does, whenever
// it comes: the player ends by itself at once, with "Game.ini" written as a close writes it (the
// frame-skip choice in it) and the instance lock gone with it; a killed X connection is named and
// ends with the layer's fatal status.
TEST_F(PlayerRunTest, AWindowEndedFromOutsideUnderAWindowManagerEndsTheGameOnTheGlRoute) {
    EndFromOutsideOnRoute(tree_, game_, "SoftModeFlag=0");
}

TEST_F(PlayerRunTest, AWindowEndedFromOutsideUnderAWindowManagerEndsTheGameOnTheSoftwareRoute) {
    EndFromOutsideOnRoute(tree_, game_, "SoftModeFlag=1");
}

#ifdef QVARN_X_REQUEST_COUNT
// From its start on, every other client of the X server is served as if the player were not
// there, on both routes: while the player makes its window and GL context, shows the window and
// plays, to the end of the run, it never holds the server for itself (a grab). Built where
// libXtst is there to count requests.
TEST_F(PlayerRunTest, TheXServerIsNeverHeldFromTheStartOn) {
    const test::VirtualScreen screen;
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    const std::filesystem::path errors = tree_.path("errors.txt");
    const struct {
        const char* route;
        const char* start_line;
    } routes[] = {
        {"SoftModeFlag=0", "Direct3D 関連の初期化は正常に終了しました"},
        {"SoftModeFlag=1", "ようこそ、ゆうしゃさん！\n"},
    };
    for (const auto& [route, start_line] : routes) {
        SCOPED_TRACE(route);
        tree_.write("demo/Game.ini", std::string("Start=0\r\n") + route + "\r\n");
        test::XRequestCount grabs(screen.Display(), X_GrabServer);
        ASSERT_TRUE(grabs.Recording()) << "the server records no requests";
        const pid_t player = StartPlayer(
            game_,
            {"SDL_VIDEODRIVER=x11", "DISPLAY=" + screen.Display(), "QVARN_DEBUG_OUTPUT=1",
             "QVARN_AUTO_CONFIRM=1", "QVARN_EXIT_AFTER_FRAMES=240"},
            errors, "Test_Of_Main");
        const PlayerReaper reaper(player);
        EXPECT_EQ(ExitStatusOf(player), 0) << tree_.read("errors.txt");
        EXPECT_TRUE(FileHolds(errors, start_line)) << tree_.read("errors.txt");
        EXPECT_EQ(grabs.Stop(), 0);
    }
}
#endif

// A window destroyed by another program before it is ever shown, while the player still makes it
// or once the player asks for it to be shown, ends the start as a close on both routes: the
// player ends by itself with status 0, one line of its own says why, and "Game.ini" is written
// as a close writes it. The test takes the window manager's part, so that the window is never
// shown.
TEST_F(PlayerRunTest, AWindowDestroyedBeforeItIsFirstShownEndsTheStartAsAClose) {
    const test::VirtualScreen screen;
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    using Moment = test::WithheldShowing::Moment;
    const struct {
        const char* name;
        const char* route;
        Moment moment;
    } cases[] = {
        {"GL, destroyed while it is made", "SoftModeFlag=0", Moment::kWhenMade},
        {"GL, destroyed when it is to be shown", "SoftModeFlag=0", Moment::kWhenShowingIsAsked},
        {"software, destroyed while it is made", "SoftModeFlag=1", Moment::kWhenMade},
        {"software, destroyed when it is to be shown", "SoftModeFlag=1",
         Moment::kWhenShowingIsAsked},
    };
    const std::filesystem::path errors = tree_.path("errors.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tree_.write("demo/Game.ini", std::string("Start=0\r\n") + c.route + "\r\nFrameSkip=2\r\n");
        test::WithheldShowing withheld(screen.Display());
        ASSERT_TRUE(withheld.Taken());
        const pid_t player = StartPlayer(
            game_, {"SDL_VIDEODRIVER=x11", "DISPLAY=" + screen.Display(), "QVARN_AUTO_CONFIRM=0"},
            errors);
        const PlayerReaper reaper(player);
        int status = 0;
        ASSERT_TRUE(Await(
            player, [&] { return withheld.Destroy(player, c.moment); }, status))
            << tree_.read("errors.txt");
        Await(
            player, [] { return false; }, status);
        ASSERT_TRUE(WIFEXITED(status)) << "not ended by itself: " << tree_.read("errors.txt");
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(tree_.read("errors.txt"),
                  "The game's window was destroyed by another program before it was shown: the "
                  "game ends\n");
        const std::string ini = tree_.read("demo/Game.ini");
        EXPECT_EQ(ini.rfind(std::string("Start=0\r\n") + c.route + "\r\nWindowModeFlag=", 0), 0u)
            << ini;
        EXPECT_NE(ini.find("FrameSkip=2\r\n"), std::string::npos) << ini;
    }
}

// A window destroyed by another program the moment it is shown, before the player has taken the
// notice that it is mapped in, ends the game as a close on both routes, however far the start
// came: the player ends by itself with status 0 and "Game.ini" is written as a close writes it.
// The test takes the window manager's part: it shows the window and destroys it at once.
TEST_F(PlayerRunTest, AWindowDestroyedAsItIsShownEndsTheGameAsAClose) {
    const test::VirtualScreen screen;
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    const std::filesystem::path errors = tree_.path("errors.txt");
    for (const char* route : {"SoftModeFlag=0", "SoftModeFlag=1"}) {
        SCOPED_TRACE(route);
        tree_.write("demo/Game.ini", std::string("Start=0\r\n") + route + "\r\nFrameSkip=2\r\n");
        test::WithheldShowing withheld(screen.Display());
        ASSERT_TRUE(withheld.Taken());
        const pid_t player = StartPlayer(
            game_, {"SDL_VIDEODRIVER=x11", "DISPLAY=" + screen.Display(), "QVARN_AUTO_CONFIRM=0"},
            errors);
        const PlayerReaper reaper(player);
        int status = 0;
        ASSERT_TRUE(Await(
            player,
            [&] { return withheld.Destroy(player, test::WithheldShowing::Moment::kAsItIsShown); },
            status))
            << tree_.read("errors.txt");
        Await(
            player, [] { return false; }, status);
        ASSERT_TRUE(WIFEXITED(status)) << "not ended by itself: " << tree_.read("errors.txt");
        EXPECT_EQ(WEXITSTATUS(status), 0) << tree_.read("errors.txt");
        const std::string ini = tree_.read("demo/Game.ini");
        EXPECT_EQ(ini.rfind(std::string("Start=0\r\n") + route + "\r\nWindowModeFlag=", 0), 0u)
            << ini;
        EXPECT_NE(ini.find("FrameSkip=2\r\n"), std::string::npos) << ini;
    }
}

// The X server ending while the game starts ends the game as a lost connection does at any other
// time, at the layer's first reading of the desktop (the first atom SDL's video start asks for)
// as when the GL library starts on the new window (it asks whether the server shares memory):
// status 255, the lost display named, "Game.ini" written; neither Xlib's own end (status 1) nor a
// fault in the GL library.
TEST_F(PlayerRunTest, AnXServerGoneDuringTheStartEndsTheGameAsALostDisplay) {
    const std::filesystem::path errors = tree_.path("errors.txt");
    for (const char* moment : {"first atom", "MIT-SHM"}) {
        SCOPED_TRACE(moment);
        const test::VirtualScreen screen;
        ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
        tree_.write("demo/Game.ini", "Start=0\r\nSoftModeFlag=0\r\nFrameSkip=2\r\n");
        const pid_t player = StartPlayer(
            game_,
            {"SDL_VIDEODRIVER=x11", "DISPLAY=" + screen.Display(), "QVARN_AUTO_CONFIRM=0",
             std::string("LD_PRELOAD=") + QVARN_TEST_X_SERVER_KILLER,
             "QVARN_TEST_X_SERVER_PID=" + std::to_string(screen.Server()),
             std::string("QVARN_TEST_X_SERVER_KILLED_AT=") + moment},
            errors);
        const PlayerReaper reaper(player);
        int status = 0;
        Await(
            player, [] { return false; }, status);
        ASSERT_TRUE(WIFEXITED(status))
            << "ended by signal " << WTERMSIG(status) << ": " << tree_.read("errors.txt");
        EXPECT_EQ(WEXITSTATUS(status), 255) << tree_.read("errors.txt");
        EXPECT_TRUE(FileHolds(errors, "The connection to the display " + screen.Display() +
                                          " was lost: the game ends\n"))
            << tree_.read("errors.txt");
        const std::string ini = tree_.read("demo/Game.ini");
        EXPECT_EQ(ini.rfind("Start=0\r\nSoftModeFlag=0\r\nWindowModeFlag=", 0), 0u) << ini;
        EXPECT_NE(ini.find("FrameSkip=2\r\n"), std::string::npos) << ini;
    }
}

// A close during the start has this long to be answered: half the minute the start would
// otherwise wait, however slowly a loaded machine runs the end.
constexpr std::chrono::seconds kStartCloseAnswer{30};

// A close, by SIGTERM or by the window's close button, while the start waits for its first
// screen-mode change (made to wait a minute for the monitor, as a slow start does): the start
// ends there and the game ends as a close ends it, status 0 and "Game.ini" written with Start=0.
// The earlier start left unfinished in "Game.ini" chose software drawing for good, which the
// close writes, the frame skip kept.
TEST_F(PlayerRunTest, ACloseWhileTheStartWaitsIsAnsweredAtOnce) {
    const test::VirtualScreen screen;
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    const struct {
        const char* name;
        std::function<bool(pid_t)> close;
    } closes[] = {
        {"SIGTERM", [](pid_t player) { return kill(player, SIGTERM) == 0; }},
        {"the close button",
         [&](pid_t player) {
             return test::AskWindowsOfProcessToClose(screen.Display(), player) == 1;
         }},
    };
    const std::filesystem::path errors = tree_.path("errors.txt");
    for (const auto& [name, close] : closes) {
        SCOPED_TRACE(name);
        tree_.write("demo/Game.ini", "Start=1\r\nSoftModeFlag=0\r\nFrameSkip=2\r\n");
        std::filesystem::remove(errors);
        const pid_t player = StartPlayer(game_,
                                         {"SDL_VIDEODRIVER=x11", "DISPLAY=" + screen.Display(),
                                          "QVARN_DEBUG_OUTPUT=1", "QVARN_MODE_CHANGE_WAIT=60000"},
                                         errors, "Test_Of_Main");
        const PlayerReaper reaper(player);
        int status = 0;
        // The close button needs the window on the screen.
        ASSERT_TRUE(Await(
            player,
            [&] {
                return FileHolds(errors, "画面モード変更処理を開始します\r\n") &&
                       test::CountWindowsOfProcess(screen.Display(), player) > 0;
            },
            status));
        ASSERT_TRUE(close(player));
        Await(
            player, [] { return false; }, status, kStartCloseAnswer);
        ASSERT_TRUE(WIFEXITED(status)) << "not answered: " << tree_.read("errors.txt");
        EXPECT_EQ(WEXITSTATUS(status), 0) << tree_.read("errors.txt");
        const std::string ini = tree_.read("demo/Game.ini");
        EXPECT_EQ(ini.rfind("Start=0\r\nSoftModeFlag=1\r\n", 0), 0u) << ini;
        EXPECT_NE(ini.find("FrameSkip=2\r\n"), std::string::npos) << ini;
    }
}

// The 640 x 480 picture a 1280 x 1024 screen shows full screen: doubled, between bars of 32
// rows, every other pixel of it.
test::RgbaImage PictureOfFullScreen(const test::RgbaImage& screen) {
    test::RgbaImage picture{640, 480, std::vector<std::uint8_t>(640 * 480 * 4)};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::size_t from =
                (static_cast<std::size_t>(32 + 2 * y) * screen.width + 2 * x) * 4;
            std::copy_n(screen.pixels.begin() + static_cast<std::ptrdiff_t>(from), 4,
                        picture.pixels.begin() + (static_cast<std::ptrdiff_t>(y) * 640 + x) * 4);
        }
    }
    return picture;
}

// The bars above and below the picture a 1280 x 1024 screen shows full screen are black.
bool BarsAreBlack(const test::RgbaImage& screen) {
    for (int y = 0; y < screen.height; ++y) {
        if (y >= 32 && y < screen.height - 32)
            continue;
        for (int x = 0; x < screen.width; ++x) {
            const std::uint8_t* pixel =
                &screen.pixels[(static_cast<std::size_t>(y) * screen.width + x) * 4];
            if (pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0)
                return false;
        }
    }
    return true;
}

// A game that asks for full screen covers the whole screen with its picture, on both routes,
// with no window manager as under one: the window lies over the screen and shows the demo's
// start doubled between black bars, where nothing of the window it was before it was full screen
// is left.
TEST_F(PlayerRunTest, InFullScreenThePictureFillsTheScreenWithOrWithoutAWindowManager) {
    using Desktop = test::VirtualScreen::Desktop;
    const struct {
        const char* name;
        Desktop desktop;
        const char* route;
        const char* golden;
        int tolerance;
    } cases[] = {
        {"no window manager, GL", Desktop::kBare, "SoftModeFlag=0", "demo-start-gl", 2},
        {"no window manager, software", Desktop::kBare, "SoftModeFlag=1", "demo-start", 0},
        {"a window manager, GL", Desktop::kWithWindowManager, "SoftModeFlag=0", "demo-start-gl", 2},
        {"a window manager, software", Desktop::kWithWindowManager, "SoftModeFlag=1", "demo-start",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::VirtualScreen screen(c.desktop);
        ASSERT_FALSE(screen.Display().empty()) << "Xvfb or the window manager did not start";
        tree_.write("demo/Game.ini",
                    std::string("Start=0\r\n") + c.route + "\r\nWindowModeFlag=0\r\n");
        const pid_t player = StartPlayer(
            game_, {"SDL_VIDEODRIVER=x11", "DISPLAY=" + screen.Display(), "QVARN_AUTO_CONFIRM=0"},
            tree_.path("errors.txt"));
        const PlayerReaper reaper(player);
        test::RouteRule whole;
        whole.tolerance = c.tolerance;
        const std::vector<test::RouteRule> rules{whole, ChoiceCursor()};
        std::optional<test::WindowPlace> place;
        std::optional<test::RgbaImage> shown;
        int status = 0;
        const bool filled = Await(
            player,
            [&] {
                place = test::PlaceOfWindowOfProcess(screen.Display(), player);
                if (!place.has_value() || place->width != 1280 || place->height != 1024)
                    return false;
                const std::optional<test::RgbaImage> grabbed =
                    screen.Grab(0, 0, 1280, 1024, tree_.path("screen.png"));
                if (!grabbed.has_value() || !BarsAreBlack(*grabbed))
                    return false;
                shown = PictureOfFullScreen(*grabbed);
                return test::PassesRouteRules(*shown, c.golden, rules);
            },
            status);
        ASSERT_TRUE(place.has_value()) << "no window shown: " << tree_.read("errors.txt");
        EXPECT_EQ(place->x, 0);
        EXPECT_EQ(place->y, 0);
        EXPECT_EQ(place->width, 1280);
        EXPECT_EQ(place->height, 1024);
        ASSERT_TRUE(shown.has_value()) << "nothing grabbed from " << screen.Display();
        EXPECT_TRUE(filled);
        EXPECT_TRUE(test::MatchesGoldenOnOtherRoute(*shown, c.golden, rules));
        kill(player, SIGTERM);
        EXPECT_EQ(ExitStatusOf(player), 0) << tree_.read("errors.txt");
    }
}

#ifdef QVARN_X_INPUT
// How many times a text stands in a file.
int CountInFile(const std::filesystem::path& file, const std::string& text) {
    std::ifstream in(file, std::ios::binary);
    const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int count = 0;
    for (std::size_t at = held.find(text); at != std::string::npos; at = held.find(text, at + 1))
        ++count;
    return count;
}

// A game folder whose "Game.ini" cannot be written (here a folder has its name) shows the write
// failure's message box as it starts, on a bare X server and under a window manager alike: the
// box takes the input focus, and Return answers it. A quit signal with the box up, or after it
// was answered, ends the game as a close does, by itself with status 0 and no forced end, and
// leaves no window and the instance lock free, so that a new start works at once. Built where
// libXtst is there to press the key.
TEST_F(PlayerRunTest, AMessageBoxAnswersReturnAndAQuitSignalWithABoxUpEndsTheGame) {
    if (std::getenv("QVARN_WINDOW_MANAGER") == nullptr)
        GTEST_SKIP() << "no window manager: QVARN_WINDOW_MANAGER names none";
    std::filesystem::create_directory(game_ / "Game.ini");
    const std::filesystem::path errors = tree_.path("errors.txt");
    const std::string shown_box = "[書き込みエラー] Game.iniに書き込めませんでした。";
    using Desktop = test::VirtualScreen::Desktop;
    const struct {
        const char* name;
        Desktop desktop;
        bool return_first;
    } cases[] = {
        {"bare, the box answered", Desktop::kBare, true},
        {"bare, the box up", Desktop::kBare, false},
        {"under a window manager, the box up", Desktop::kWithWindowManager, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::VirtualScreen screen(c.desktop);
        ASSERT_FALSE(screen.Display().empty()) << "Xvfb or the window manager did not start";
        std::filesystem::remove(errors);
        const pid_t player = StartPlayer(
            game_, {"SDL_VIDEODRIVER=x11", "DISPLAY=" + screen.Display(), "QVARN_AUTO_CONFIRM=0"},
            errors);
        const PlayerReaper reaper(player);
        int status = 0;
        ASSERT_TRUE(Await(
            player,
            [&] {
                return FileHolds(errors, shown_box) &&
                       PlayersWindowHasTheFocus(screen.Display(), player, "書き込みエラー");
            },
            status))
            << tree_.read("errors.txt");
        if (c.return_first) {
            ASSERT_TRUE(test::StrikeKey(screen.Display(), XK_Return));
            // Answered, the box goes; the start's next write may show the next.
            ASSERT_TRUE(Await(
                player,
                [&] {
                    return test::CountWindowsOfProcess(screen.Display(), player) == 1 ||
                           CountInFile(errors, shown_box) > 1;
                },
                status))
                << tree_.read("errors.txt");
        }
        ASSERT_EQ(kill(player, SIGTERM), 0);
        Await(
            player, [] { return false; }, status);
        ASSERT_TRUE(WIFEXITED(status)) << "not ended by itself: " << tree_.read("errors.txt");
        EXPECT_EQ(WEXITSTATUS(status), 0) << tree_.read("errors.txt");
        EXPECT_FALSE(FileHolds(errors, "Quit signal not answered")) << tree_.read("errors.txt");
        EXPECT_EQ(test::CountWindowsOfProcess(screen.Display(), player), 0);
        EXPECT_TRUE(InstanceLockIsFree());
    }
}

// The starts of the test of the focus changing, in turn: full screen with the write-failure
// box, a window without it, full screen without it, a window with it.
constexpr struct {
    bool window;
    bool box;
} kFocusChangeStarts[] = {{false, true}, {true, false}, {false, false}, {true, true}};

// Starts on each route: QVARN_FOCUS_CHANGE_RUNS (`make test-focus-changes` asks for 50), else 2.
int FocusChangeRuns() {
    const char* runs = std::getenv("QVARN_FOCUS_CHANGE_RUNS");
    return runs != nullptr && std::atoi(runs) > 0 ? std::atoi(runs) : 2;
}

// A box that has not come with the focus this long after its moment is not coming.
constexpr std::chrono::seconds kBoxPatience{60 * QVARN_TIME_SCALE};

// One start under a window manager, in a window or in full screen: where the box is asked for,
// "Game.ini" cannot be written and the write-failure box comes, to be answered with Return at a
// random moment once it has the focus. From when the player's window shows, another window takes
// the focus one to three times, at random moments of the start and for random moments; then a
// quit signal ends the game. What went wrong, or nothing.
std::string ChangeFocusDuringTheStart(const test::VirtualScreen& screen, test::TempTree& tree,
                                      const std::filesystem::path& game, const char* route,
                                      bool window, bool box, std::mt19937& random) {
    tree.write("demo/Game.ini", std::string("Start=0\r\n") + route +
                                    "\r\nWindowModeFlag=" + (window ? "1" : "0") + "\r\n");
    const std::filesystem::path errors = tree.path("errors.txt");
    std::filesystem::remove(errors);
    std::vector<std::string> environment{"SDL_VIDEODRIVER=x11", "DISPLAY=" + screen.Display(),
                                         "QVARN_AUTO_CONFIRM=0"};
    if (box) {
        for (std::string& entry : Preloading(QVARN_TEST_SETTINGS_WRITE_FAILURE))
            environment.push_back(std::move(entry));
    }
    const pid_t player = StartPlayer(game, environment, errors);
    const PlayerReaper reaper(player);
    int status = 0;
    if (!Await(
            player, [&] { return test::CountWindowsOfProcess(screen.Display(), player) > 0; },
            status))
        return "the player ended before its window showed: " + tree.read("errors.txt");
    const auto shown = std::chrono::steady_clock::now();
    const auto moment = [&](int from, int to) {
        return std::chrono::milliseconds(std::uniform_int_distribution<int>(from, to)(random));
    };
    // The box's answer at its moment, the focus changes at theirs, in the order of the moments.
    std::vector<std::pair<std::chrono::milliseconds, std::chrono::milliseconds>> changes;
    for (int change = std::uniform_int_distribution<int>(1, 3)(random); change > 0; --change)
        changes.emplace_back(moment(0, 2500), moment(20, 800));
    if (box)
        changes.emplace_back(moment(0, 2500), std::chrono::milliseconds::zero());
    std::sort(changes.begin(), changes.end());
    for (const auto& [at, lasting] : changes) {
        std::this_thread::sleep_until(shown + at);
        if (lasting > std::chrono::milliseconds::zero()) {
            if (!test::TakeFocusFor(screen.Display(), lasting))
                return "the X server could not be reached";
            continue;
        }
        const bool box_focused = Await(
            player,
            [&] { return PlayersWindowHasTheFocus(screen.Display(), player, "書き込みエラー"); },
            status, kBoxPatience);
        if (!box_focused)
            return "the box did not come with the focus: " + tree.read("errors.txt");
        if (!test::StrikeKey(screen.Display(), XK_Return))
            return "the X server could not be reached";
    }
    std::this_thread::sleep_for(moment(0, 500));
    if (kill(player, SIGTERM) != 0)
        return "the player ended before the quit signal: " + tree.read("errors.txt");
    Await(
        player, [] { return false; }, status);
    if (WIFSIGNALED(status))
        return "the player was ended by signal " + std::to_string(WTERMSIG(status)) + ": " +
               tree.read("errors.txt");
    if (WEXITSTATUS(status) != 0 || FileHolds(errors, "Quit signal not answered"))
        return "exit status " + std::to_string(WEXITSTATUS(status)) + ": " +
               tree.read("errors.txt");
    return {};
}

// The focus taken by another window and given back at random moments of the start, and by the
// write-failure box, never ends the game by a signal: each start ends by its quit signal, with
// status 0, in a window and in full screen, on each route.
void ChangeFocusDuringTheStartOnRoute(test::TempTree& tree, const std::filesystem::path& game,
                                      const char* route) {
    const test::VirtualScreen screen(test::VirtualScreen::Desktop::kWithWindowManager);
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb or the window manager did not start";
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    const int runs = FocusChangeRuns();
    int failed = 0;
    for (int run = 0; run < runs; ++run) {
        const auto [window, box] = kFocusChangeStarts[run % std::size(kFocusChangeStarts)];
        const std::string problem =
            ChangeFocusDuringTheStart(screen, tree, game, route, window, box, random);
        if (!problem.empty())
            ++failed;
        EXPECT_EQ(problem, "") << route << (window ? ", a window" : ", full screen")
                               << (box ? ", the box" : "") << ", run " << run << ", seed " << seed;
    }
    std::printf("%s: %d runs, %d failed\n", route, runs, failed);
}

TEST_F(PlayerRunTest, TheFocusChangingAtRandomMomentsOfTheStartEndsNothingOnTheGlRoute) {
    ChangeFocusDuringTheStartOnRoute(tree_, game_, "SoftModeFlag=0");
}

TEST_F(PlayerRunTest, TheFocusChangingAtRandomMomentsOfTheStartEndsNothingOnTheSoftwareRoute) {
    ChangeFocusDuringTheStartOnRoute(tree_, game_, "SoftModeFlag=1");
}
#endif

// How a full-screen game's window loses the focus and gets it back.
enum class AwayAndBack {
    // Another program's window comes with the focus and goes; the window manager gives it back.
    kFocusTakenAWhile,
    // Another program takes the focus; the game is brought back as a task bar or Alt+Tab does.
    kFocusMovedThenActivated,
    // The window is minimised, then brought back as a task bar or Alt+Tab does.
    kMinimisedThenActivated,
};

// When it loses it: at a random moment of the start, on the title, or on the map.
enum class AwayMoment { kStart, kTitle, kPlay };

constexpr const char* kAwayMomentNames[] = {"in the start", "on the title", "on the map"};
constexpr const char* kAwayMomentCaseNames[] = {"InTheStart", "OnTheTitle", "OnTheMap"};

// Runs of each case (a way at a moment on a route): QVARN_FULL_SCREEN_RETURN_RUNS
// (`make test-focus-changes` asks for more), else 1.
int FullScreenReturnRuns() {
    const char* runs = std::getenv("QVARN_FULL_SCREEN_RETURN_RUNS");
    return runs != nullptr && std::atoi(runs) > 0 ? std::atoi(runs) : 1;
}

// At most this share of the demo map's picture changes as its figures walk and its water moves;
// between two pictures grabbed one after the other, at most the other share (its water moves by
// 7 %), which the title's transition into the map passes.
constexpr double kMovingShare = 0.15;
constexpr double kSettledShare = 0.08;

// The share of the pixels of two pictures of one size that differ by more than 2 in a channel.
double ShareDiffering(const test::RgbaImage& a, const test::RgbaImage& b) {
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
        for (std::size_t channel = 0; channel < 3; ++channel) {
            if (std::abs(a.pixels[i + channel] - b.pixels[i + channel]) > 2) {
                ++differing;
                break;
            }
        }
    }
    return static_cast<double>(differing) / static_cast<double>(a.pixels.size() / 4);
}

// One run of a game in full screen (or in a window) on a route: at its moment the window loses the
// focus and gets it back in its way; the game is then shown again as before: its window viewable,
// not minimised, with the focus, over the whole screen (or 640 x 480), the picture as it was (the
// title's golden, or within the map's moving figures of the picture before), in full screen
// between black bars. A quit signal then ends it. What went wrong, or nothing.
std::string LeaveAndComeBack(const test::VirtualScreen& screen, test::TempTree& tree,
                             const std::filesystem::path& game, const char* route, bool full_screen,
                             AwayAndBack way, AwayMoment moment, std::mt19937& random) {
    const bool software = std::string(route) == "SoftModeFlag=1";
    tree.write("demo/Game.ini", std::string("Start=0\r\n") + route +
                                    "\r\nWindowModeFlag=" + (full_screen ? "0" : "1") + "\r\n");
    const std::filesystem::path errors = tree.path("errors.txt");
    std::filesystem::remove(errors);
    const std::string& display = screen.Display();
    const pid_t player =
        StartPlayer(game,
                    {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display,
                     moment == AwayMoment::kPlay ? "QVARN_AUTO_CONFIRM=1" : "QVARN_AUTO_CONFIRM=0"},
                    errors);
    const PlayerReaper reaper(player);
    const auto milliseconds = [&](int from, int to) {
        return std::chrono::milliseconds(std::uniform_int_distribution<int>(from, to)(random));
    };
    test::RgbaImage picture;
    std::string seen = "nothing";
    // The window shown in its mode (with the focus, once it was given back), and the game's
    // picture grabbed from it; in full screen between black bars. Before, a bare server may leave
    // the focus with the pointer.
    bool focus_given = false;
    const auto shown = [&] {
        const std::optional<test::WindowShowing> showing =
            test::ShowingOfWindowOfProcess(display, player);
        if (!showing.has_value()) {
            seen = "no window";
            return false;
        }
        const test::WindowPlace& place = showing->place;
        seen = std::to_string(place.width) + " x " + std::to_string(place.height) + " at " +
               std::to_string(place.x) + "," + std::to_string(place.y) +
               (showing->viewable ? "" : ", not viewable") + (showing->iconic ? ", minimised" : "");
        const bool placed = full_screen ? place.x == 0 && place.y == 0 && place.width == 1280 &&
                                              place.height == 1024
                                        : place.width == 640 && place.height == 480;
        if (!showing->viewable || showing->iconic || !placed)
            return false;
        const std::optional<test::FocusedWindow> focus = test::WindowWithFocus(display);
        if (focus_given && (!focus || focus->process != player)) {
            seen += ", the focus elsewhere";
            return false;
        }
        const std::optional<test::RgbaImage> shot =
            full_screen ? screen.Grab(0, 0, 1280, 1024, tree.path("screen.png"))
                        : screen.Grab(place.x, place.y, 640, 480, tree.path("screen.png"));
        if (!shot.has_value() || (full_screen && !BarsAreBlack(*shot))) {
            seen += ", the bars not black";
            return false;
        }
        picture = full_screen ? PictureOfFullScreen(*shot) : *shot;
        return true;
    };
    test::RouteRule whole;
    whole.tolerance = software ? 0 : 2;
    const std::vector<test::RouteRule> title_rules{whole, ChoiceCursor()};
    const char* golden = software ? "demo-start" : "demo-start-gl";
    const auto shows_title = [&] {
        return shown() && test::PassesRouteRules(picture, golden, title_rules);
    };
    int status = 0;
    std::optional<test::RgbaImage> map_before;
    switch (moment) {
        case AwayMoment::kStart:
            if (!Await(
                    player, [&] { return test::CountWindowsOfProcess(display, player) > 0; },
                    status))
                return "the player ended before its window showed: " + tree.read("errors.txt");
            std::this_thread::sleep_for(milliseconds(0, 2500));
            break;
        case AwayMoment::kTitle:
            if (!Await(player, shows_title, status))
                return "the title was not shown (" + seen + "): " + tree.read("errors.txt");
            std::this_thread::sleep_for(milliseconds(0, 1000));
            break;
        case AwayMoment::kPlay: {
            // The greeting comes before the title's transition into the map: the map is shown
            // once four pictures in a row differ by its moving figures and water alone.
            int settled = 0;
            if (!Await(
                    player,
                    [&] {
                        if (!FileHolds(errors, "ようこそ、ゆうしゃさん！\n") || !shown())
                            return false;
                        const bool still = map_before.has_value() &&
                                           ShareDiffering(*map_before, picture) < kSettledShare;
                        settled = still ? settled + 1 : 0;
                        map_before = picture;
                        return settled == 3;
                    },
                    status))
                return "the map was not shown (" + seen + "): " + tree.read("errors.txt");
            std::this_thread::sleep_for(milliseconds(0, 1000));
            break;
        }
    }
    // The other program's window stays while the game comes back.
    std::optional<test::ShownXWindow> other;
    switch (way) {
        case AwayAndBack::kFocusTakenAWhile:
            if (!test::TakeFocusFor(display, milliseconds(20, 800)))
                return "the X server could not be reached";
            break;
        case AwayAndBack::kFocusMovedThenActivated:
            other.emplace(display, test::WindowPlace{100, 100, 320, 120});
            if (other->Id() == 0 || !test::FocusWindow(display, other->Id()))
                return "another window could not be shown and focused";
            std::this_thread::sleep_for(milliseconds(20, 800));
            if (!test::ActivateWindowOfProcess(display, player))
                return "the player's window could not be activated";
            break;
        case AwayAndBack::kMinimisedThenActivated: {
            // Waits until the player's window shows as `seen` tells.
            const auto await_showing = [&](bool (*seen)(const test::WindowShowing&)) {
                return Await(
                    player,
                    [&] {
                        const std::optional<test::WindowShowing> showing =
                            test::ShowingOfWindowOfProcess(display, player);
                        return showing.has_value() && seen(*showing);
                    },
                    status);
            };
            // A window is minimised once it shows (the start makes it hidden, and a window
            // manager takes no request for a window it does not manage yet).
            if (!await_showing([](const test::WindowShowing& showing) { return showing.viewable; }))
                return "the window was not shown: " + tree.read("errors.txt");
            if (!test::MinimiseWindowOfProcess(display, player))
                return "the player's window could not be minimised";
            if (!await_showing([](const test::WindowShowing& showing) { return showing.iconic; }))
                return "the window was not minimised: " + tree.read("errors.txt");
            std::this_thread::sleep_for(milliseconds(20, 800));
            if (!test::ActivateWindowOfProcess(display, player))
                return "the player's window could not be activated";
            break;
        }
    }
    focus_given = true;
    const bool back = Await(
        player,
        [&] {
            if (moment != AwayMoment::kPlay)
                return shows_title();
            return shown() && ShareDiffering(picture, *map_before) < kMovingShare;
        },
        status);
    if (!back)
        return "not back as before (" + seen + "): " + tree.read("errors.txt");
    if (kill(player, SIGTERM) != 0)
        return "the player ended before the quit signal: " + tree.read("errors.txt");
    Await(
        player, [] { return false; }, status);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "not ended by the quit signal with status 0: " + tree.read("errors.txt");
    return {};
}

// A full-screen game whose window loses the focus and gets it back comes back full screen, its
// picture as before, whether the focus goes in the start, on the title or on the map, with a
// window manager and without: taken a while by another program, moved to another program and the
// game brought back as a task bar does, or the window minimised and brought back. A game in a
// window comes back a window of its size. Each way at each moment on each route is a case of its
// own, of one start, so that each case ends well inside its limit on a loaded machine.
struct FocusReturnWay {
    const char* name;
    test::VirtualScreen::Desktop desktop;
    bool full_screen;
    AwayAndBack way;
};

constexpr FocusReturnWay kFocusReturnWays[] = {
    {"OnABareServerTheFocusMovedAndGivenBack", test::VirtualScreen::Desktop::kBare, true,
     AwayAndBack::kFocusMovedThenActivated},
    {"TheFocusTakenAWhile", test::VirtualScreen::Desktop::kWithWindowManager, true,
     AwayAndBack::kFocusTakenAWhile},
    {"TheFocusMovedAndTheGameActivated", test::VirtualScreen::Desktop::kWithWindowManager, true,
     AwayAndBack::kFocusMovedThenActivated},
    {"TheWindowMinimisedAndActivated", test::VirtualScreen::Desktop::kWithWindowManager, true,
     AwayAndBack::kMinimisedThenActivated},
    {"AGameInAWindowTheFocusMovedAndTheGameActivated",
     test::VirtualScreen::Desktop::kWithWindowManager, false,
     AwayAndBack::kFocusMovedThenActivated},
};

constexpr const char* kRoutes[] = {"SoftModeFlag=0", "SoftModeFlag=1"};
constexpr const char* kRouteNames[] = {"TheGlRoute", "TheSoftwareRoute"};

// A route (an index into kRoutes), a way (an index into kFocusReturnWays) and a moment.
using FocusReturnCase = std::tuple<std::size_t, std::size_t, AwayMoment>;

class FullScreenGameThatLosesTheFocus : public PlayerRunTest,
                                        public testing::WithParamInterface<FocusReturnCase> {};

TEST_P(FullScreenGameThatLosesTheFocus, ComesBackAsItWas) {
    const auto [route_index, way_index, moment] = GetParam();
    const char* route = kRoutes[route_index];
    const FocusReturnWay& c = kFocusReturnWays[way_index];
    if (c.desktop == test::VirtualScreen::Desktop::kWithWindowManager &&
        std::getenv("QVARN_WINDOW_MANAGER") == nullptr)
        GTEST_SKIP() << "no window manager named";
    const test::VirtualScreen screen(c.desktop);
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb or the window manager did not start";
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    const int runs = FullScreenReturnRuns();
    int failed = 0;
    for (int run = 0; run < runs; ++run) {
        const std::string problem =
            LeaveAndComeBack(screen, tree_, game_, route, c.full_screen, c.way, moment, random);
        if (!problem.empty())
            ++failed;
        EXPECT_EQ(problem, "") << route << ", " << c.name << ", "
                               << kAwayMomentNames[static_cast<int>(moment)] << ", run " << run
                               << ", seed " << seed;
    }
    std::printf("%s, %s, %s: %d runs, %d failed\n", route, c.name,
                kAwayMomentNames[static_cast<int>(moment)], runs, failed);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FullScreenGameThatLosesTheFocus,
    testing::Combine(testing::Range<std::size_t>(0, std::size(kRoutes)),
                     testing::Range<std::size_t>(0, std::size(kFocusReturnWays)),
                     testing::Values(AwayMoment::kStart, AwayMoment::kTitle, AwayMoment::kPlay)),
    [](const testing::TestParamInfo<FocusReturnCase>& info) {
        return std::string("On") + kRouteNames[std::get<0>(info.param)] + "_" +
               kFocusReturnWays[std::get<1>(info.param)].name + "_" +
               kAwayMomentCaseNames[static_cast<int>(std::get<2>(info.param))];
    });

// Starts the player on an X server, its stderr into `errors`, and waits until the game greets
// the player on its map: its process id, or -1 when it ended (or was ended) before.
pid_t StartOnTheMap(const std::filesystem::path& game, const test::VirtualScreen& screen,
                    const std::filesystem::path& errors) {
    const pid_t player = StartPlayer(
        game, {"SDL_VIDEODRIVER=x11", "DISPLAY=" + screen.Display(), "QVARN_AUTO_CONFIRM=1"},
        errors);
    int status = 0;
    const bool greeted = Await(
        player, [&] { return FileHolds(errors, "ようこそ、ゆうしゃさん！\n"); }, status);
    return greeted ? player : -1;
}

// After the screen shrank (RandR, 1280 x 1024 to 1024 x 768) while the game ran, F4 on the map
// fits the window to the screen as it is now and centres it there, whole on the screen.
TEST_F(PlayerRunTest, AfterTheScreenShrinksF4FitsTheWindowToTheScreenAsItIsNow) {
    const test::VirtualScreen screen;
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    const std::filesystem::path errors = tree_.path("errors.txt");
    const pid_t player = StartOnTheMap(game_, screen, errors);
    ASSERT_GT(player, 0) << tree_.read("errors.txt");
    const PlayerReaper reaper(player);
    int status = 0;
    ASSERT_TRUE(test::ResizeScreen(screen.Display(), 1024, 768));
    // F4 is held until the fit shows, so that a slow frame cannot miss it; the fit is a resize
    // and then a move, and the window is judged once it is wider and centred both.
    ASSERT_EQ(test::SendKeyToWindowsOfProcess(screen.Display(), player, XK_F4, true), 1);
    std::optional<test::WindowPlace> place;
    const bool fitted = Await(
        player,
        [&] {
            place = test::PlaceOfWindowOfProcess(screen.Display(), player);
            return place.has_value() && place->width > 640 &&
                   place->x == (1024 - place->width) / 2 && place->y == (768 - place->height) / 2;
        },
        status);
    test::SendKeyToWindowsOfProcess(screen.Display(), player, XK_F4, false);
    ASSERT_TRUE(fitted) << "the window was not fitted and centred: "
                        << (place ? std::to_string(place->width) + " x " +
                                        std::to_string(place->height) + " at " +
                                        std::to_string(place->x) + "," + std::to_string(place->y)
                                  : "no window");
    EXPECT_LE(place->x + place->width, 1024);
    EXPECT_LE(place->y + place->height, 768);
    kill(player, SIGTERM);
    EXPECT_EQ(ExitStatusOf(player), 0) << tree_.read("errors.txt");
}

// The frame-skip level F5 chooses is in "Game.ini" as soon as it is chosen, whole, the start
// over: a player killed then (SIGKILL, which nothing answers) keeps the choice.
TEST_F(PlayerRunTest, TheLevelF5ChoosesIsKeptThoughThePlayerIsKilled) {
    const test::VirtualScreen screen;
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    tree_.write("demo/Game.ini", "Start=0\r\nFrameSkip=0\r\n");
    const std::filesystem::path errors = tree_.path("errors.txt");
    const pid_t player = StartOnTheMap(game_, screen, errors);
    ASSERT_GT(player, 0) << tree_.read("errors.txt");
    const PlayerReaper reaper(player);
    int status = 0;
    ASSERT_EQ(test::SendKeyToWindowsOfProcess(screen.Display(), player, XK_F5, true), 1);
    EXPECT_TRUE(Await(
        player, [&] { return FileHolds(game_ / "Game.ini", "FrameSkip=1\r\n"); }, status))
        << tree_.read("errors.txt");
    kill(player, SIGKILL);
    waitpid(player, &status, 0);
    const std::string ini = tree_.read("demo/Game.ini");
    EXPECT_EQ(ini.rfind("Start=0\r\n", 0), 0u) << ini;
    EXPECT_NE(ini.find("FrameSkip=1\r\n"), std::string::npos) << ini;
}

// On the silent audio driver the sound system starts, plays the demo's sounds and ends; a test
// play's log names the start-up, the driver and the end.
TEST_F(PlayerRunTest, OnTheSilentAudioDriverTheSoundStartUpIsLogged) {
    const std::filesystem::path errors = tree_.path("errors.txt");
    ASSERT_EQ(RunPlayer(game_, {"QVARN_DEBUG_OUTPUT=1", "QVARN_EXIT_AFTER_FRAMES=60"}, errors,
                        "Test_Of_Main"),
              0);
    const std::string printed = tree_.read("errors.txt");
    for (const char* line : {"DirectSound の初期化は正常に終了しました", "dummy",
                             "DirectSound の終了処理は正常に終了しました"})
        EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
}

// SoftModeFlag=1 keeps the software route where GL could start: the software picture exactly.
TEST_F(PlayerRunTest, SoftwareDrawingOnAGlCapableDriverGivesTheSoftwarePicture) {
    tree_.write("demo/Game.ini", "Start=0\r\nSoftModeFlag=1\r\n");
    const std::filesystem::path frame = tree_.path("frame.png");
    ASSERT_EQ(
        RunPlayer(game_, {"SDL_VIDEODRIVER=offscreen", "QVARN_AUTO_CONFIRM=0",
                          "QVARN_EXIT_AFTER_FRAMES=120", "QVARN_DUMP_FRAME=" + frame.string()}),
        0);
    const std::optional<test::RgbaImage> image = test::ReadPng(frame);
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(test::MatchesGolden(*image, "demo-start"));
}

TEST_F(PlayerRunTest, AutoConfirmPrintsTheTitleMessageAndTakesTheFirstChoice) {
    const std::filesystem::path errors = tree_.path("errors.txt");
    ASSERT_EQ(RunPlayer(game_, {"QVARN_AUTO_CONFIRM=1", "QVARN_EXIT_AFTER_FRAMES=120"}, errors), 0);
    const std::string printed = tree_.read("errors.txt");
    const std::string message = "デモゲームへようこそ\n遊び方：決定キーで選びます\n";
    const std::string choice = "> はじめから\n  つづきから\n  おわる\n";
    const std::size_t at = printed.find(message);
    ASSERT_NE(at, std::string::npos) << printed;
    const std::size_t chosen = printed.find(choice, at + message.size());
    ASSERT_NE(chosen, std::string::npos) << printed;
    const std::size_t named = printed.find("qvarn: typed text \"ゆうしゃ\" (confirmed)\n", chosen);
    ASSERT_NE(named, std::string::npos) << printed;
    EXPECT_NE(printed.find("ようこそ、ゆうしゃさん！\n", named), std::string::npos) << printed;
}

TEST_F(PlayerRunTest, WithNoFramePresentedNothingIsDumped) {
    const std::filesystem::path frame = tree_.path("frame.png");
    ASSERT_EQ(RunPlayer(game_, {"QVARN_EXIT_AFTER_FRAMES=0", "QVARN_DUMP_FRAME=" + frame.string()}),
              0);
    EXPECT_FALSE(std::filesystem::exists(frame));
}

TEST_F(PlayerRunTest, ARunOfOneFrameDumpsThatFrame) {
    const std::filesystem::path frame = tree_.path("frame.png");
    ASSERT_EQ(RunPlayer(game_, {"QVARN_EXIT_AFTER_FRAMES=1", "QVARN_DUMP_FRAME=" + frame.string()}),
              0);
    EXPECT_TRUE(std::filesystem::exists(frame));
}

TEST_F(PlayerRunTest, AFolderWithoutGameDatFailsToStartAndLeavesGameIniAlone) {
    std::filesystem::remove(game_ / "Game.dat");
    tree_.write("demo/Game.ini", "kept");
    const std::filesystem::path errors = tree_.path("errors.txt");
    EXPECT_EQ(RunPlayer(game_, {"QVARN_EXIT_AFTER_FRAMES=1"}, errors), 1);
    EXPECT_EQ(tree_.read("demo/Game.ini"), "kept");
    // The path is written as this system writes paths.
    EXPECT_NE(tree_.read("errors.txt")
                  .find(std::filesystem::canonical(game_).string() + "/Game.dat がありません"),
              std::string::npos)
        << tree_.read("errors.txt");
}

// The first word asks the player or the demo writer itself: its usage line or its version on
// standard output, and nothing else done.
TEST_F(PlayerRunTest, TheFirstWordAsksForTheUsageOrTheVersion) {
    const std::filesystem::path empty = tree_.path("empty");
    std::filesystem::create_directory(empty);
    const struct {
        const char* program;
        const char* word;
        const char* answer;
    } cases[] = {
        {"QVARN_PLAYER", "--help", "usage: qvarn-player [GAMEFOLDER] [WORD...]: "},
        {"QVARN_PLAYER", "-h", "usage: qvarn-player [GAMEFOLDER] [WORD...]: "},
        {"QVARN_PLAYER", "--version", "qvarn-player " QVARN_VERSION "\n"},
        {"QVARN_MKDEMO", "--help", "usage: mkdemo [--string-doubling | --font-sizes N] OUTDIR\n"},
        {"QVARN_MKDEMO", "-h", "usage: mkdemo [--string-doubling | --font-sizes N] OUTDIR\n"},
        {"QVARN_MKDEMO", "--version", "mkdemo " QVARN_VERSION "\n"},
    };
    for (const auto& [program, word, answer] : cases) {
        SCOPED_TRACE(std::string(program) + " " + word);
        EXPECT_EQ(RunProgramIn(program, empty, {word, "more"}, {"QVARN_EXIT_AFTER_FRAMES=1"},
                               tree_.path("out.txt"), tree_.path("errors.txt")),
                  0);
        const std::string printed = tree_.read("out.txt");
        EXPECT_TRUE(printed.starts_with(answer)) << printed;
        EXPECT_TRUE(printed.ends_with("\n")) << printed;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        EXPECT_EQ(tree_.read("errors.txt"), "");
        EXPECT_TRUE(std::filesystem::is_empty(empty));
    }
}

// A folder named like the question is the game folder, or the folder the demo is written to.
TEST_F(PlayerRunTest, AFolderNamedLikeAQuestionIsTheFolderItNames) {
    const std::filesystem::path work = tree_.path("work");
    std::filesystem::create_directory(work);
    std::filesystem::rename(game_, work / "--help");
    EXPECT_EQ(RunProgramIn("QVARN_PLAYER", work, {"--help"}, {"QVARN_EXIT_AFTER_FRAMES=1"},
                           tree_.path("out.txt"), tree_.path("errors.txt")),
              0)
        << tree_.read("errors.txt");
    EXPECT_TRUE(std::filesystem::exists(work / "--help" / "Game.ini"));
    EXPECT_EQ(tree_.read("out.txt"), "");
    std::filesystem::create_directory(work / "-h");
    EXPECT_EQ(RunProgramIn("QVARN_MKDEMO", work, {"-h"}, {}, tree_.path("out.txt"),
                           tree_.path("errors.txt")),
              0);
    EXPECT_TRUE(std::filesystem::exists(work / "-h" / "Game.dat"));
}

// Where "Game.ini" cannot be written, every write of it fails, at the start, on F5 and at the
// end: the write error is shown once, and the game plays and ends as any other.
TEST_F(PlayerRunTest, WhereGameIniCannotBeWrittenTheWriteErrorIsShownOnce) {
    std::filesystem::create_directory(game_ / "Game.ini");
    const std::filesystem::path errors = tree_.path("errors.txt");
    EXPECT_EQ(RunPlayer(game_, {"QVARN_AUTO_CONFIRM=1", "QVARN_EXIT_AFTER_FRAMES=60"}, errors), 0);
    const std::string printed = tree_.read("errors.txt");
    const std::string box = "Game.iniに書き込めませんでした。";
    const std::size_t shown = printed.find(box);
    EXPECT_NE(shown, std::string::npos) << printed;
    EXPECT_EQ(printed.find(box, shown + 1), std::string::npos) << printed;
}

// A start map that cannot be read ends the game before its first frame: the map is named and
// the exit status says the start failed.
TEST_F(PlayerRunTest, AnUnreadableStartMapNamesItAndFailsTheStart) {
    tree_.write("demo/Data/MapData/Start.mps", "");
    const std::filesystem::path errors = tree_.path("errors.txt");
    EXPECT_EQ(RunPlayer(game_, {"QVARN_EXIT_AFTER_FRAMES=60"}, errors), 1);
    EXPECT_NE(tree_.read("errors.txt").find("Start.mps"), std::string::npos)
        << tree_.read("errors.txt");
}

// The game folder given is the one played, or the start fails naming it: never the player's
// own folder in its place.
TEST_F(PlayerRunTest, AGameFolderThatCannotBeUsedIsNamedAndTheStartFails) {
    const std::filesystem::path backslashed = tree_.path("a\\b\\Data");
    std::filesystem::rename(game_, backslashed);
    for (const std::filesystem::path& folder :
         {backslashed, tree_.path("missing"), tree_.path("日本語の名前/ゲーム")}) {
        const std::filesystem::path errors = tree_.path("errors.txt");
        EXPECT_EQ(RunPlayer(folder, {"QVARN_EXIT_AFTER_FRAMES=1"}, errors), 1) << folder;
        const std::string printed = tree_.read("errors.txt");
        EXPECT_NE(printed.find("The game folder " + folder.string() + " cannot be used"),
                  std::string::npos)
            << printed;
        EXPECT_EQ(printed.find("Game.dat"), std::string::npos) << printed;
    }
    EXPECT_FALSE(std::filesystem::exists(backslashed / "Game.ini"));
}

// Temporary files that a save or settings write cut short by a kill left behind are removed
// at the next start; everything else stays.
TEST_F(PlayerRunTest, LeftoverTemporaryWritesAreRemovedAtTheNextStart) {
    for (const char* leftover : {"demo/Save/.replacement.Ab3xZ9", "demo/.replacement.000000"})
        tree_.write(leftover, "cut short");
    for (const char* kept : {"demo/Save/.replacement.mine", "demo/Save/notes.txt"})
        tree_.write(kept, "the user's");
    ASSERT_EQ(RunPlayer(game_, {"QVARN_EXIT_AFTER_FRAMES=1"}), 0);
    EXPECT_FALSE(std::filesystem::exists(game_ / "Save" / ".replacement.Ab3xZ9"));
    EXPECT_FALSE(std::filesystem::exists(game_ / ".replacement.000000"));
    EXPECT_EQ(tree_.read("demo/Save/.replacement.mine"), "the user's");
    EXPECT_EQ(tree_.read("demo/Save/notes.txt"), "the user's");
}

// The reproducer: with "Game.dat" emptied the demo's title is lost, its play counter file is
// refused as another game's save and then written anew; the refused file is kept.
TEST_F(PlayerRunTest, AnEmptiedGameDatKeepsTheSaveItRefuses) {
    ASSERT_EQ(RunPlayer(game_, {"QVARN_AUTO_CONFIRM=1", "QVARN_EXIT_AFTER_FRAMES=120"}), 0);
    const std::string save = tree_.read("demo/Save/System.sav");
    ASSERT_FALSE(save.empty());
    tree_.write("demo/Game.dat", "");
    const std::filesystem::path errors = tree_.path("errors.txt");
    EXPECT_EQ(RunPlayer(game_, {"QVARN_AUTO_CONFIRM=1", "QVARN_EXIT_AFTER_FRAMES=120"}, errors), 0);
    const std::string printed = tree_.read("errors.txt");
    EXPECT_NE(printed.find("Save\\System.sav is no save this game accepts; it is kept as "
                           "Save\\System.sav.refused-1\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(tree_.read("demo/Save/System.sav.refused-1"), save);
    EXPECT_TRUE(std::filesystem::exists(game_ / "Save" / "System.sav"));
}

TEST_F(PlayerRunTest, ALayerThatCannotStartEndsWith255AndWritesNothing) {
    EXPECT_EQ(RunPlayer(game_, {"QVARN_EXIT_AFTER_FRAMES=1", "SDL_VIDEODRIVER=no-such-driver"}),
              255);
    EXPECT_FALSE(std::filesystem::exists(game_ / "Game.ini"));
}

// What a start whose window the window system refuses says on stderr: the test's library refuses
// it with a reason that holds an escape, shown and not obeyed.
constexpr const char* kWindowRefusedLine =
    "[No window] The window system refused the game's window: the test refuses every "
    "window\\x1b[2J. The game needs a window, so it does not start\n";

// A window the window system refuses ends the start with the fatal status and one line on stderr
// that names the refusal and its reason, on both routes; "Game.ini" keeps its settings and says
// the start is over, so that the next start does not take it for a crash. A start whose window is
// made says no such line.
TEST_F(PlayerRunTest, AWindowTheWindowSystemRefusesIsNamedWithItsReason) {
    const std::filesystem::path errors = tree_.path("errors.txt");
    for (const char* route : {"SoftModeFlag=0", "SoftModeFlag=1"}) {
        for (const bool refused : {true, false}) {
            SCOPED_TRACE(std::string(route) + (refused ? ", refused" : ", made"));
            const std::string ini = std::string("Start=0\r\n") + route + "\r\nFrameSkip=2\r\n";
            tree_.write("demo/Game.ini", ini);
            std::vector<std::string> environment{"QVARN_EXIT_AFTER_FRAMES=1"};
            if (refused) {
                for (std::string& entry : Preloading(QVARN_TEST_WINDOW_REFUSAL))
                    environment.push_back(std::move(entry));
            }
            EXPECT_EQ(RunPlayer(game_, environment, errors), refused ? 255 : 0);
            const std::string printed = tree_.read("errors.txt");
            if (refused)
                EXPECT_EQ(printed, kWindowRefusedLine);
            else
                EXPECT_EQ(printed.find("The window system refused"), std::string::npos) << printed;
            const std::string written = tree_.read("demo/Game.ini");
            EXPECT_EQ(written.rfind(std::string("Start=0\r\n") + route + "\r\n", 0), 0u) << written;
            EXPECT_NE(written.find("FrameSkip=2\r\n"), std::string::npos) << written;
        }
    }
}

#ifdef QVARN_X_INPUT
// On an X server a window the window system refuses is shown in a box as well, which takes the
// input focus; answered with Return, the start ends with the fatal status and its one line.
TEST_F(PlayerRunTest, AWindowTheWindowSystemRefusesIsShownInABox) {
    const test::VirtualScreen screen;
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    const std::filesystem::path errors = tree_.path("errors.txt");
    std::vector<std::string> environment{"SDL_VIDEODRIVER=x11", "DISPLAY=" + screen.Display(),
                                         "QVARN_AUTO_CONFIRM=0"};
    for (std::string& entry : Preloading(QVARN_TEST_WINDOW_REFUSAL))
        environment.push_back(std::move(entry));
    const pid_t player = StartPlayer(game_, environment, errors);
    const PlayerReaper reaper(player);
    int status = 0;
    ASSERT_TRUE(Await(
        player, [&] { return PlayersWindowHasTheFocus(screen.Display(), player, "No window"); },
        status))
        << tree_.read("errors.txt");
    ASSERT_TRUE(test::StrikeKey(screen.Display(), XK_Return));
    EXPECT_EQ(ExitStatusOf(player), 255) << tree_.read("errors.txt");
    EXPECT_EQ(tree_.read("errors.txt"), kWindowRefusedLine);
}
#endif

TEST_F(PlayerRunTest, AnUnfinishedEarlierStartChoosesSoftwareDrawingForGood) {
    tree_.write("demo/Game.ini", "Start=1\r\nSoftModeFlag=0\r\n");
    ASSERT_EQ(RunPlayer(game_, {"QVARN_EXIT_AFTER_FRAMES=1"}), 0);
    const std::string ini = tree_.read("demo/Game.ini");
    EXPECT_NE(ini.find("Start=0"), std::string::npos) << ini;
    EXPECT_NE(ini.find("SoftModeFlag=1"), std::string::npos) << ini;
}

// The demo whose start map's automatic event has an unknown code in place of the command
// that switches it off: it is picked again at once, frame after frame.
bool BreakTheAutomaticSwitch(const std::filesystem::path& game) {
    constexpr std::int32_t kSetVariable = 121;
    constexpr std::int32_t kOwnSelfVariable0 = 1100000;
    constexpr int kAutomaticStart = 1;
    game::MapData map = tools::DemoStartMap();
    tools::AddDemoEvents(map);
    int broken = 0;
    for (game::MapEvent& event : map.events) {
        if (event.pages[0].conditions.startKind != kAutomaticStart)
            continue;
        for (game::EventCommand& line : event.pages[0].commands) {
            if (line.args.size() > 1 && line.args[0] == kSetVariable &&
                line.args[1] == kOwnSelfVariable0) {
                line.args[0] = 0x7FFF;
                ++broken;
            }
        }
    }
    const std::vector<std::uint8_t> bytes = map.BuildMapImage(game::ScrambleSeeds{});
    std::ofstream out(game / "Data" / "MapData" / "Start.mps", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return broken == 1 && out.good();
}

// Signalled once the demo shows its title, as a user closes the window of a game that runs, or
// the terminal it was started from: "Game.ini" written at the end (removed here once the start
// wrote it) with the frame skip chosen in an earlier session. A closed terminal's hang-up
// comes from the kernel and again from the shell, a logout sends SIGTERM and SIGHUP: signals
// that come together are one close.
TEST_F(PlayerRunTest, SigtermOrSighupEndsTheDemoAsClosingItsWindowDoes) {
    const std::vector<int> sendings[] = {
        {SIGTERM}, {SIGHUP}, {SIGHUP, SIGHUP}, {SIGTERM, SIGHUP}, {SIGTERM, SIGTERM}};
    for (const std::vector<int>& signals : sendings) {
        std::string names;
        for (const int number : signals)
            names += std::string(strsignal(number)) + "; ";
        SCOPED_TRACE(names);
        tree_.write("demo/Game.ini", "Start=0\r\nFrameSkip=2\r\n");
        const std::filesystem::path errors = tree_.path("errors.txt");
        std::filesystem::remove(errors);
        const pid_t player = StartPlayer(game_, {"QVARN_AUTO_CONFIRM=1"}, errors);
        int status = 0;
        ASSERT_TRUE(Await(
            player, [&] { return FileHolds(errors, "デモゲームへようこそ\n"); }, status));
        std::filesystem::remove(game_ / "Game.ini");
        for (const int number : signals)
            kill(player, number);
        EXPECT_EQ(ExitStatusOf(player), 0) << tree_.read("errors.txt");
        const std::string ini = tree_.read("demo/Game.ini");
        EXPECT_EQ(ini.rfind("Start=0\r\n", 0), 0u) << ini;
        EXPECT_NE(ini.find("FrameSkip=2\r\n"), std::string::npos) << ini;
    }
}

TEST_F(PlayerRunTest, SigtermEndsAGameWhoseAutomaticEventNeverSwitchesOff) {
    ASSERT_TRUE(BreakTheAutomaticSwitch(game_));
    const std::filesystem::path errors = tree_.path("errors.txt");
    const pid_t player = StartPlayer(game_, {"QVARN_AUTO_CONFIRM=1"}, errors);
    // Signalled once the event has run a frame into the step cap.
    const std::string report = "1フレームあたりの処理が500000個を越えました";
    int status = 0;
    ASSERT_TRUE(Await(
        player, [&] { return FileHolds(errors, report); }, status));
    kill(player, SIGTERM);
    EXPECT_EQ(ExitStatusOf(player), 0);
}

// A string appended to itself 30 times in one frame: refused from the 27th doubling on, past
// 64 MiB, with a report naming the place each time; the string keeps its last text, which the
// event then writes out, and the player's memory stays far below the gigabyte it would reach.
TEST_F(PlayerRunTest, AStringDoubledInALoopStopsAtItsBoundAndTheGameGoesOn) {
    ASSERT_TRUE(tools::WriteDemoGame(game_, {tools::StringDoublingEvent(30, "Doubled.txt")}));
    const std::filesystem::path errors = tree_.path("errors.txt");
    const pid_t player =
        StartPlayer(game_, {"QVARN_AUTO_CONFIRM=1", "QVARN_EXIT_AFTER_FRAMES=30"}, errors);
    long peak_kib = 0;
    EXPECT_EQ(ExitStatusAndPeakMemory(player, peak_kib), 0);
    EXPECT_LT(peak_kib, 1000L * 1000) << "KiB at the peak";
    const std::string printed = tree_.read("errors.txt");
    const std::string report =
        "エラー：文字列が上限の64MBを越えるため、この処理を行いませんでした\n"
        "処理地点:【マップEv 0 コモンEv 4 行2】";
    std::size_t reports = 0;
    for (std::size_t at = printed.find(report); at != std::string::npos;
         at = printed.find(report, at + 1))
        ++reports;
    EXPECT_EQ(reports, 4u) << printed.substr(0, 2000);
    const std::string doubled = tree_.read("demo/Doubled.txt");
    EXPECT_EQ(doubled.size(), std::size_t{64} << 20);
    EXPECT_EQ(doubled.find_first_not_of('a'), std::string::npos);
}

// SIGTERM while a common event holds the game in one frame that never ends: the game ends as
// a close ends it, "Game.ini" written by the shutdown (removed here once the start wrote it).
TEST_F(PlayerRunTest, SigtermEndsAGameHeldInOneEndlessFrame) {
    ASSERT_TRUE(tools::WriteDemoGame(
        game_, tools::EndlessFrameEvents(tools::kFirstExtraCommonEvent, "Looping.txt")));
    const std::filesystem::path errors = tree_.path("errors.txt");
    const pid_t player = StartPlayer(game_, {"QVARN_AUTO_CONFIRM=1"}, errors);
    int status = 0;
    ASSERT_TRUE(Await(
        player, [&] { return std::filesystem::exists(game_ / "Looping.txt"); }, status));
    std::filesystem::remove(game_ / "Game.ini");
    kill(player, SIGTERM);
    EXPECT_EQ(ExitStatusOf(player), 0) << tree_.read("errors.txt");
    EXPECT_EQ(tree_.read("demo/Game.ini").rfind("Start=0\r\n", 0), 0u);
}

TEST_F(PlayerRunTest, AFolderNameEndingInA5CTrailByteStarts) {
    for (const char* name : {"デモ表", "デモソ"}) {
        const std::filesystem::path game = tree_.path(name);
        std::filesystem::rename(game_, game);
        EXPECT_EQ(RunPlayer(game, {"QVARN_EXIT_AFTER_FRAMES=1"}), 0) << name;
        const std::string ini = tree_.read(std::string(name) + "/Game.ini");
        EXPECT_EQ(ini.rfind("Start=0\r\n", 0), 0u) << name << ": " << ini;
        std::filesystem::rename(game, game_);
    }
}

TEST_F(PlayerRunTest, ARefusedArchiveIsNamedWhenItsFilesAreMissing) {
    std::filesystem::rename(game_ / "Data", tree_.path("PlainData"));
    tree_.write("demo/Data.qent", "not an archive, but long enough for a header");
    const std::filesystem::path errors = tree_.path("errors.txt");
    EXPECT_EQ(RunPlayer(game_, {"QVARN_EXIT_AFTER_FRAMES=1"}, errors), 1);
    const std::string text = tree_.read("errors.txt");
    EXPECT_NE(
        text.find("Data.qent was not opened: it is no archive, or one made with another key\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("Data.qent could not be opened)"), std::string::npos) << text;
}

// An archive beside the game folder, which anyone may have put in a shared folder, never
// stands in for the game's own folders: the game reads its own Data.qent.
TEST_F(PlayerRunTest, AnArchiveBesideTheGameFolderIsNotRead) {
    const std::string own = tools::WriteQvaArchive(tools::ReadQvaFolder(game_ / "Data"), {});
    std::filesystem::remove_all(game_ / "Data");
    tree_.write("demo/Data.qent", own);
    const tools::QvaNode basic_data{
        "BasicData", true, "", 0, {{"CDataBase.dat", false, "not the game's", 0, {}}}};
    tree_.write("demo.qent", tools::WriteQvaArchive(
                                 {"", true, "", 0, {{"Data", true, "", 0, {basic_data}}}}, {}));
    const std::filesystem::path errors = tree_.path("errors.txt");
    EXPECT_EQ(RunPlayer(game_, {"QVARN_EXIT_AFTER_FRAMES=1"}, errors), 0)
        << tree_.read("errors.txt");
}

// A FIFO or a folder in place of a file the player reads is a file that cannot be read: the
// start goes as it goes for a missing file, with its message, and never waits on the FIFO; a
// line of its own names the file and why it cannot be read.
TEST_F(PlayerRunTest, AFifoOrAFolderInPlaceOfAFileIsAFileThatCannotBeRead) {
    std::filesystem::copy(game_ / "Data", tree_.path("PlainData"),
                          std::filesystem::copy_options::recursive);
    const struct {
        const char* file;
        bool fifo;
        bool archive_only;
        int exit_status;
        const char* message;
    } cases[] = {
        {"Data/BasicData/CDataBase.dat", true, false, 1, "CDataBase.dat\r\nのファイルがあるか"},
        {"Data/BasicData/CDataBase.dat", false, false, 1, "CDataBase.dat\r\nのファイルがあるか"},
        {"Data/MapData/Start.mps", true, false, 1, "Start.mps がありません"},
        {"Data.qent", true, true, 1, "Data.qent was not opened: it cannot be read\n"},
        {"Data/Picture/Title.png", true, false, 0,
         "Data\\Picture\\Title.png: not a regular file\n"},
        {"Data/BasicData/CDataBase.dat", false, false, 1,
         "Data\\BasicData\\CDataBase.dat: not a regular file\n"},
        {"Game.dat", true, false, 1, "Game.dat: not a regular file\n"},
    };
    const std::filesystem::path errors = tree_.path("errors.txt");
    for (const auto& [file, fifo, archive_only, exit_status, message] : cases) {
        std::filesystem::remove_all(game_ / "Data");
        if (!archive_only)
            std::filesystem::copy(tree_.path("PlainData"), game_ / "Data",
                                  std::filesystem::copy_options::recursive);
        std::optional<test::FifoInPlace> pipe;
        if (fifo) {
            pipe.emplace(game_ / file);
            ASSERT_TRUE(pipe->made()) << file;
        } else {
            std::filesystem::remove(game_ / file);
            std::filesystem::create_directory(game_ / file);
        }
        const pid_t player =
            StartPlayer(game_, {"QVARN_AUTO_CONFIRM=1", "QVARN_EXIT_AFTER_FRAMES=30"}, errors);
        EXPECT_EQ(ExitStatusOf(player), exit_status) << file;
        const std::string printed = tree_.read("errors.txt");
        EXPECT_NE(printed.find(message), std::string::npos) << file << ": " << printed;
        pipe.reset();
        std::filesystem::remove_all(game_ / file);
    }
}

// Names from a game's data reach stderr shown, not obeyed: a picture file named with a
// terminal's title and clear sequences and a line feed is named escaped in its missing-file
// line, and a Shift-JIS name whose second bytes are 5C and 7C as it is.
TEST_F(PlayerRunTest, PictureNamesWithControlBytesAreShownEscaped) {
    const std::string hostile = "Picture\\\x1b]0;owned\x07\x1b[2J\x7f.png";
    const std::string kanji = "Picture\\" + test::Sjis(u8"表ポ") + ".png";
    const std::vector<std::uint8_t> events =
        tools::WriteCommonEventData({tools::PicturesByNameTitleEvent({hostile, kanji})},
                                    tools::CommonEventLayout::kNames, game::ScrambleSeeds{});
    tree_.write("demo/Data/BasicData/CommonEvent.dat", std::string(events.begin(), events.end()));
    const std::filesystem::path errors = tree_.path("errors.txt");
    EXPECT_EQ(RunPlayer(game_, {"QVARN_AUTO_CONFIRM=1", "QVARN_EXIT_AFTER_FRAMES=30"}, errors), 0);
    const std::string printed = tree_.read("errors.txt");
    for (const char control : {'\x1b', '\x07', '\x7f'})
        EXPECT_EQ(printed.find(control), std::string::npos) << printed;
    EXPECT_NE(printed.find("Data\\Picture\\\\x1b]0;owned\\x07\\x1b[2J\\x7f.png"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("Data\\Picture\\表ポ.png"), std::string::npos) << printed;
}

// A picture or sound of the demo that is there but does not decode: the game goes on as
// before, and one line on standard error names the file and what is wrong with it.
TEST_F(PlayerRunTest, ADamagedPictureOrSoundIsNamedAndTheGameGoesOn) {
    const struct {
        const char* file;
        std::size_t kept_bytes;
        const char* line;
    } cases[] = {
        {"Data/CharaChip/hero.png", 0,
         "Data\\CharaChip\\hero.png: not a PNG, JPEG, BMP, TGA or DDS image\n"},
        {"Data/Picture/Title.png", 40,
         "Data\\Picture\\Title.png: a damaged or unsupported PNG image\n"},
        {"Data/Sound/Tune.ogg", 100,
         "Data\\Sound\\Tune.ogg: a damaged or unsupported Ogg Vorbis sound\n"},
        {"Data/Sound/Decide.wav", 30,
         "Data\\Sound\\Decide.wav: a damaged or unsupported WAV sound\n"},
    };
    const std::filesystem::path errors = tree_.path("errors.txt");
    for (const auto& [file, kept_bytes, line] : cases) {
        const std::string whole = tree_.read(std::string("demo/") + file);
        tree_.write(std::string("demo/") + file, whole.substr(0, kept_bytes));
        EXPECT_EQ(RunPlayer(game_, {"QVARN_AUTO_CONFIRM=1", "QVARN_EXIT_AFTER_FRAMES=120"}, errors),
                  0)
            << file;
        const std::string printed = tree_.read("errors.txt");
        EXPECT_NE(printed.find(line), std::string::npos) << file << ": " << printed;
        tree_.write(std::string("demo/") + file, whole);
    }
}

// The images whose loads show no message of their own are named on standard error when
// they are missing, as damaged ones are.
TEST_F(PlayerRunTest, AMissingRuleOrIconImageIsNamed) {
    std::filesystem::remove(game_ / "Data" / "Picture" / "Rule.png");
    std::filesystem::remove(game_ / "Data" / "BasicData" / "icon001.png");
    const std::filesystem::path errors = tree_.path("errors.txt");
    EXPECT_EQ(RunPlayer(game_, {"QVARN_AUTO_CONFIRM=1", "QVARN_EXIT_AFTER_FRAMES=300"}, errors), 0);
    const std::string printed = tree_.read("errors.txt");
    for (const char* file : {"Data\\Picture\\Rule.png", "Data\\BasicData\\icon001.png"}) {
        EXPECT_NE(
            printed.find(std::string(file) + ": the image file is missing or cannot be read\n"),
            std::string::npos)
            << file << ": " << printed;
    }
}

// A runtime folder left from another login or after su is passed over as an unset one.
TEST_F(PlayerRunTest, AnUnusableRuntimeFolderDoesNotStopTheStart) {
    const std::filesystem::path file = tree_.write("plain-file", "not a folder");
    for (const std::filesystem::path& runtime : {tree_.path("missing/xdg"), file}) {
        EXPECT_EQ(
            RunPlayer(game_, {"QVARN_EXIT_AFTER_FRAMES=1", "XDG_RUNTIME_DIR=" + runtime.string()}),
            0)
            << runtime;
    }
}

// Folder names that are not UTF-8, whose last byte would begin a two-byte character.
TEST_F(PlayerRunTest, AFolderNameThatIsNotUtf8Starts) {
    for (const char* name : {"caf\xE9", "caf\xE9\\x\x83"}) {
        const std::filesystem::path game = tree_.path(name);
        std::filesystem::rename(game_, game);
        EXPECT_EQ(RunPlayer(game, {"QVARN_EXIT_AFTER_FRAMES=1"}), 0) << name;
        EXPECT_EQ(tree_.read(std::string(name) + "/Game.ini").rfind("Start=0\r\n", 0), 0u) << name;
        std::filesystem::rename(game, game_);
    }
}

// Saves linked into a synchronised folder, by relative links as an archive unpacks them: a
// save and "Game.ini" linked to files of their kind, then the Save folder itself linked; the
// files linked to are written, the links stay.
TEST_F(PlayerRunTest, ALinkedSaveGameIniAndSaveFolderAreWrittenThroughTheirLinks) {
    ASSERT_EQ(RunPlayer(game_, {"QVARN_AUTO_CONFIRM=1", "QVARN_EXIT_AFTER_FRAMES=120"}), 0);
    std::filesystem::create_directory(tree_.path("cloud"));
    for (const auto& [file, link] : {std::pair{"Save/System.sav", "../../cloud/System.sav"},
                                     std::pair{"Game.ini", "../cloud/Game.ini"}}) {
        std::filesystem::rename(game_ / file,
                                tree_.path("cloud") / std::filesystem::path(file).filename());
        std::filesystem::create_symlink(link, game_ / file);
    }
    tree_.write("cloud/Game.ini", "SoftModeFlag=1\r\n");
    const std::string save = tree_.read("cloud/System.sav");
    ASSERT_EQ(RunPlayer(game_, {"QVARN_AUTO_CONFIRM=1", "QVARN_EXIT_AFTER_FRAMES=120"}), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(game_ / "Save" / "System.sav"));
    EXPECT_TRUE(std::filesystem::is_symlink(game_ / "Game.ini"));
    EXPECT_NE(tree_.read("cloud/System.sav"), save);
    const std::string ini = tree_.read("cloud/Game.ini");
    EXPECT_EQ(ini.rfind("Start=0\r\n", 0), 0u) << ini;
    EXPECT_NE(ini.find("SoftModeFlag=1"), std::string::npos) << ini;

    std::filesystem::remove_all(game_ / "Save");
    std::filesystem::create_symlink("../cloud", game_ / "Save");
    const std::string linked_save = tree_.read("cloud/System.sav");
    ASSERT_EQ(RunPlayer(game_, {"QVARN_AUTO_CONFIRM=1", "QVARN_EXIT_AFTER_FRAMES=120"}), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(game_ / "Save"));
    EXPECT_NE(tree_.read("cloud/System.sav"), linked_save);
}

// What lies outside the game folder below a folder: each entry with its kind, contents or link
// target and modification time.
std::map<std::string, std::string> ListingOutside(const std::filesystem::path& root,
                                                  const std::filesystem::path& game) {
    std::map<std::string, std::string> listing;
    for (auto it = std::filesystem::recursive_directory_iterator(root);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        const std::filesystem::path& path = it->path();
        if (path == game) {
            it.disable_recursion_pending();
            continue;
        }
        struct stat status {};
        lstat(path.c_str(), &status);
        std::string entry = std::to_string(status.st_mtim.tv_sec) + "." +
                            std::to_string(status.st_mtim.tv_nsec) + " ";
        if (it->is_symlink()) {
            entry += "-> " + std::filesystem::read_symlink(path).string();
        } else if (it->is_regular_file()) {
            std::ifstream in(path, std::ios::binary);
            entry += std::string(std::istreambuf_iterator<char>(in), {});
        }
        listing[path.lexically_relative(root).string()] = entry;
    }
    return listing;
}

// Writes a game's events make through links: once, while V40 is 0, a parallel event writes a
// text file to "linked.txt" and to "out/x.txt" and saves under the prefix "out/save.dat".
game::CommonEvent HostileWrites() {
    constexpr std::int32_t kTextVariable = 3000004;
    constexpr std::int32_t kDoneVariable = 2000040;
    constexpr std::int32_t kSaveOrLoad = 220;
    constexpr std::int32_t kLiteralAssign = 4;
    namespace codes = tools::command_codes;
    game::CommonEvent event;
    event.number = tools::kFirstExtraCommonEvent;
    event.name = "hostile";
    event.trigger = 0x22;
    event.conditionVariable = kDoneVariable;
    event.conditionValue = 0;
    event.commands =
        tools::CommandListBuilder()
            .Add(codes::kStringOperation, {kTextVariable, codes::kAssignText, 0},
                 {"written by the game"})
            .Add(codes::kStringOperation, {kTextVariable, codes::kWriteFileOfText, 0},
                 {"linked.txt"})
            .Add(codes::kStringOperation, {kTextVariable, codes::kWriteFileOfText, 0},
                 {"out/x.txt"})
            .Add(codes::kStringOperation, {kTextVariable, codes::kAssignText, 0}, {"out/save.dat"})
            .Add(kSaveOrLoad, {0, kTextVariable})
            .Add(codes::kSetVariable, {kDoneVariable, 1, 0, kLiteralAssign})
            .Build();
    return event;
}

// Game folders unpacked into $HOME/Downloads/game with links out of them, as zip and tar restore
// links: whatever the player writes through them, nothing outside the game folder is created,
// changed or renamed, and stderr names each path.
TEST_F(PlayerRunTest, LinksOutOfAnUnpackedGameWriteNothingOutsideIt) {
    using Arrange = std::function<void(const std::filesystem::path& game)>;
    const auto link = [](const char* name, const char* to) -> Arrange {
        return [name, to](const std::filesystem::path& game) {
            std::filesystem::create_directories((game / name).parent_path());
            std::filesystem::create_symlink(to, game / name);
        };
    };
    const struct {
        const char* row;
        Arrange arrange;
        const char* command_line;
        bool writes_through_links;
        std::vector<const char*> named;
    } rows[] = {
        {"Game.ini linked to ~/.bashrc",
         link("Game.ini", "../../.bashrc"),
         nullptr,
         false,
         {"Game.ini"}},
        {"Log.txt linked to ~/.profile in test play",
         link("Log.txt", "../../.profile"),
         "Test_Of_Main",
         false,
         {"Log.txt"}},
        {"a save linked to a file outside",
         link("Save/System.sav", "../../../notes.txt"),
         nullptr,
         false,
         {"System.sav"}},
        {"the Save folder linked to ~", link("Save", "../.."), nullptr, false, {"System.sav"}},
        {"a text file and a save prefix through links",
         [&](const std::filesystem::path& game) {
             link("linked.txt", "../../.bashrc")(game);
             link("out", "../..")(game);
         },
         nullptr,
         true,
         {"linked.txt", "x.txt", "save.dat"}},
    };
    for (const auto& row : rows) {
        test::TempTree tree;
        const std::filesystem::path home = tree.path("home");
        const std::filesystem::path game = home / "Downloads" / "game";
        tree.write("home/.bashrc", "alias ll='ls -l'\n");
        tree.write("home/.profile", "PATH=$HOME/bin:$PATH\n");
        tree.write("home/notes.txt", "the user's notes");
        tree.write("home/save.dat", "the user's data");
        ASSERT_TRUE(tools::WriteDemoGame(game, row.writes_through_links
                                                   ? std::vector{HostileWrites()}
                                                   : std::vector<game::CommonEvent>{}))
            << row.row;
        row.arrange(game);
        const auto before = ListingOutside(home, game);
        const std::filesystem::path errors = tree.path("errors.txt");
        EXPECT_EQ(RunPlayer(game,
                            {"QVARN_AUTO_CONFIRM=1", "QVARN_EXIT_AFTER_FRAMES=120",
                             "HOME=" + home.string()},
                            errors, row.command_line),
                  0)
            << row.row;
        EXPECT_EQ(ListingOutside(home, game), before) << row.row;
        const std::string printed = tree.read("errors.txt");
        for (const char* named : row.named)
            EXPECT_NE(printed.find(named), std::string::npos) << row.row << ": " << printed;
    }
}

// Log.txt in test play as a FIFO (a tar archive carries one) or as a hard link to a file of the
// user's: the log is not written, one line names it, and the game runs to its end without
// waiting for a reader or changing the file elsewhere. A plain Log.txt is written.
TEST_F(PlayerRunTest, TheLogIsWrittenOnlyToAPlainFileOfItsOwn) {
    enum class Kind { kPlain, kFifo, kHardLink };
    const struct {
        const char* name;
        Kind kind;
    } cases[] = {{"a plain file", Kind::kPlain},
                 {"a FIFO", Kind::kFifo},
                 {"a hard link to a file outside", Kind::kHardLink}};
    const std::filesystem::path errors = tree_.path("errors.txt");
    const std::filesystem::path log = game_ / "Log.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tree_.write("notes.txt", "the user's notes");
        std::filesystem::remove(log);
        std::optional<test::FifoInPlace> fifo;
        if (c.kind == Kind::kPlain)
            tree_.write("demo/Log.txt", "an old log");
        else if (c.kind == Kind::kFifo)
            fifo.emplace(log);
        else
            std::filesystem::create_hard_link(tree_.path("notes.txt"), log);
        const pid_t player = StartPlayer(
            game_, {"QVARN_AUTO_CONFIRM=1", "QVARN_EXIT_AFTER_FRAMES=60"}, errors, "Test_Of_Main");
        EXPECT_EQ(ExitStatusOf(player), 0);
        if (fifo) {
            EXPECT_EQ(fifo->WritersLetGo(), 0) << "the player waited for a reader";
        }
        fifo.reset();
        EXPECT_EQ(tree_.read("notes.txt"), "the user's notes");
        const bool named = FileHolds(errors, "Log.txt is not written: ");
        EXPECT_EQ(named, c.kind != Kind::kPlain) << tree_.read("errors.txt");
        if (c.kind == Kind::kPlain) {
            EXPECT_NE(tree_.read("demo/Log.txt"), "an old log");
        }
    }
}

// "Game.ini" and a text file an event writes, each as a FIFO or as a hard link to a file of the
// user's: each is replaced whole by a new file of its own, the other name keeps the old text,
// and one line names each. Plain files are replaced with nothing said.
TEST_F(PlayerRunTest, AFifoOrAHardLinkAtAFileReplacedWholeIsNamed) {
    ASSERT_TRUE(tools::WriteDemoGame(game_, {tools::StringDoublingEvent(1, "Doubled.txt")}));
    enum class Kind { kPlain, kFifo, kHardLink };
    const struct {
        const char* name;
        Kind kind;
    } cases[] = {{"plain files", Kind::kPlain},
                 {"FIFOs", Kind::kFifo},
                 {"hard links to files outside", Kind::kHardLink}};
    const std::filesystem::path errors = tree_.path("errors.txt");
    for (const auto& [name, kind] : cases) {
        SCOPED_TRACE(name);
        for (const char* file : {"Game.ini", "Doubled.txt"}) {
            const std::filesystem::path at = game_ / file;
            const std::string outside = std::string("outside-") + file;
            tree_.write(outside, "the user's own");
            std::filesystem::remove(at);
            if (kind == Kind::kPlain)
                tree_.write(std::string("demo/") + file, "old");
            else if (kind == Kind::kFifo)
                ASSERT_EQ(mkfifo(at.c_str(), 0600), 0) << file;
            else
                std::filesystem::create_hard_link(tree_.path(outside), at);
        }
        EXPECT_EQ(RunPlayer(game_, {"QVARN_AUTO_CONFIRM=1", "QVARN_EXIT_AFTER_FRAMES=30"}, errors),
                  0);
        const std::string printed = tree_.read("errors.txt");
        for (const char* file : {"Game.ini", "Doubled.txt"}) {
            EXPECT_EQ(tree_.read(std::string("outside-") + file), "the user's own") << file;
            EXPECT_TRUE(std::filesystem::is_regular_file(game_ / file)) << file;
            const std::string line = std::string(file) + " is written as a new file: ";
            const std::size_t at = printed.find(line);
            EXPECT_EQ(at != std::string::npos, kind != Kind::kPlain) << file << ": " << printed;
            if (at != std::string::npos) {
                EXPECT_EQ(printed.find(line, at + 1), std::string::npos) << "named twice";
            }
        }
        EXPECT_EQ(tree_.read("demo/Doubled.txt"), "aa");
        EXPECT_EQ(tree_.read("demo/Game.ini").rfind("Start=0\r\n", 0), 0u);
    }
}

TEST_F(PlayerRunTest, ASecondCopySaysAnotherIsRunning) {
    ASSERT_EQ(RunPlayer(game_, {"QVARN_EXIT_AFTER_FRAMES=1"}), 0);
    // The first run left its lock file in this process's runtime folder: hold it as a running
    // copy would.
    const std::vector<std::filesystem::path> locks = InstanceLockFiles();
    ASSERT_FALSE(locks.empty());
    const std::filesystem::path& lock = locks.back();
    const int held = open(lock.c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    // What looks like a write cut short may be the running copy's write in progress.
    tree_.write("demo/Save/.replacement.Ab3xZ9", "being written");
    const std::filesystem::path errors = tree_.path("errors.txt");
    EXPECT_EQ(RunPlayer(game_, {"QVARN_EXIT_AFTER_FRAMES=1"}, errors), 255);
    close(held);
    EXPECT_EQ(tree_.read("demo/Save/.replacement.Ab3xZ9"), "being written");
    // Any game of the engine holds the same lock: the refusal says so, and names the lock.
    EXPECT_NE(tree_.read("errors.txt")
                  .find("A game made with the same engine is already running (another game, or "
                        "another copy of this one), and only one can run at a time; it holds "
                        "the lock file " +
                        lock.string() + ". This one ends.\n"),
              std::string::npos)
        << tree_.read("errors.txt");
}

// With no display SDL would fall back to its offscreen driver and run with no window: the
// start fails and says so. A driver that shows nothing is still taken when it is named.
TEST_F(PlayerRunTest, WithNoDisplayTheStartFailsUnlessAHeadlessDriverIsNamed) {
    const struct {
        const char* driver;
        int status;
    } cases[] = {{nullptr, 255}, {"dummy", 0}, {"offscreen", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver != nullptr ? c.driver : "unset");
        const std::filesystem::path errors = tree_.path("errors.txt");
        // An entry without "=" unsets the variable.
        const std::string driver =
            c.driver != nullptr ? std::string("SDL_VIDEODRIVER=") + c.driver : "SDL_VIDEODRIVER";
        EXPECT_EQ(
            RunPlayer(game_, {driver, "DISPLAY", "WAYLAND_DISPLAY", "QVARN_EXIT_AFTER_FRAMES=1"},
                      errors),
            c.status);
        EXPECT_EQ(FileHolds(errors, "No display was found"), c.status != 0)
            << tree_.read("errors.txt");
    }
}

// A video driver that SDL_VIDEODRIVER names and that cannot start, x11 with no X server or
// wayland with no compositor, ends the start with the fatal status and one line that names the
// driver and gives SDL's reason.
TEST_F(PlayerRunTest, ANamedVideoDriverThatCannotStartIsNamedWithItsReason) {
    const std::string nothing_there = tree_.path("nothing-there").string();
    const struct {
        const char* driver;
        std::vector<std::string> displays;
    } cases[] = {
        {"x11", {"DISPLAY=:65000", "WAYLAND_DISPLAY"}},
        {"wayland", {"DISPLAY", "WAYLAND_DISPLAY=" + nothing_there}},
    };
    const std::filesystem::path errors = tree_.path("errors.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        std::vector<std::string> environment = c.displays;
        environment.push_back(std::string("SDL_VIDEODRIVER=") + c.driver);
        environment.push_back("QVARN_EXIT_AFTER_FRAMES=1");
        EXPECT_EQ(RunPlayer(game_, environment, errors), 255);
        const std::string printed = tree_.read("errors.txt");
        EXPECT_EQ(printed.rfind(std::string("The video driver ") + c.driver +
                                    " (named by SDL_VIDEODRIVER) could not start: ",
                                0),
                  0u)
            << printed;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    }
}

// The outside libraries are run only from where the system keeps libraries. A library whose
// constructor leaves a marker stands in for both, in the game folder and in a folder of
// installed libraries; the marker names each copy that ran. A library search that reaches into
// the game folder ends the start before any library is loaded by name, with a line naming the
// entry.
TEST_F(PlayerRunTest, AnOutsideLibraryRunsOnlyWhenInstalledNeverFromTheGameFolder) {
    const std::filesystem::path installed = tree_.path("installed");
    std::filesystem::create_directory(installed);
    const char* const names[] = {"AquesTalk.so", "libGuruGuruSMF.so"};
    for (const char* name : names)
        std::filesystem::copy_file(QVARN_TEST_MARKER_LIBRARY, installed / name);
    const std::string ran_installed = (installed / "libGuruGuruSMF.so").string() + "\n" +
                                      (installed / "AquesTalk.so").string() + "\n";
    const std::string in_folder = "AquesTalk.so in the game folder is not loaded";
    const auto reached = [](const std::string& entry) {
        return "The library search path entry \"" + entry + "\" (LD_LIBRARY_PATH;";
    };
    const std::string relative = std::filesystem::relative(game_).string();
    const struct {
        const char* name;
        bool in_game_folder;
        std::string search_path;
        bool run_in_game_folder;
        int status;
        std::string ran;
        std::string said;
    } cases[] = {
        {"in the game folder", true, "", false, 0, "", in_folder},
        {"the game folder on the loader's path", true, game_.string(), false, 1, "",
         reached(game_.string())},
        {"an empty entry while the game folder is the working folder", true,
         ":" + installed.string(), true, 1, "", reached("")},
        {"a relative entry into the game folder", true, relative, false, 1, "", reached(relative)},
        {"installed", false, installed.string(), false, 0, ran_installed, ""},
        {"installed, and in the game folder too", true, installed.string(), false, 0, ran_installed,
         in_folder},
        {"installed, an empty entry while another folder is the working folder", false,
         ":" + installed.string(), false, 0, ran_installed, ""},
    };
    const std::filesystem::path marker = tree_.path("marker");
    const std::filesystem::path errors = tree_.path("errors.txt");
    const std::filesystem::path test_folder = std::filesystem::current_path();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : names) {
            std::filesystem::remove(game_ / name);
            if (c.in_game_folder)
                std::filesystem::copy_file(QVARN_TEST_MARKER_LIBRARY, game_ / name);
        }
        std::filesystem::remove(marker);
        if (c.run_in_game_folder)
            std::filesystem::current_path(game_);
        const int status = RunPlayer(
            game_,
            {"LD_LIBRARY_PATH=" + c.search_path, "QVARN_TEST_CONSTRUCTOR_MARKER=" + marker.string(),
             "QVARN_EXIT_AFTER_FRAMES=1"},
            errors);
        std::filesystem::current_path(test_folder);
        EXPECT_EQ(status, c.status) << tree_.read("errors.txt");
        EXPECT_EQ(std::filesystem::exists(marker) ? tree_.read("marker") : "", c.ran);
        if (c.said.empty())
            EXPECT_FALSE(FileHolds(errors, "is not loaded") || FileHolds(errors, "search path"))
                << tree_.read("errors.txt");
        else
            EXPECT_TRUE(FileHolds(errors, c.said)) << tree_.read("errors.txt");
    }
}

// The start and a frame load neither the MIDI synthesiser's library nor the movies' (the demo
// reads its MIDI tune at the start): they wait for the first frame to be over and for the first
// movie. The loader's own list of the files it loads tells, and names the libraries the start
// does load.
TEST_F(PlayerRunTest, TheStartLoadsNeitherTheMidiSynthesiserNorTheMovieLibraries) {
    const std::filesystem::path errors = tree_.path("errors.txt");
    ASSERT_EQ(RunPlayer(game_, {"LD_DEBUG=files", "QVARN_EXIT_AFTER_FRAMES=1"}, errors), 0);
    const std::string loaded = tree_.read("errors.txt");
    EXPECT_NE(loaded.find("file=libSDL2"), std::string::npos) << loaded.substr(0, 2000);
    for (const char* library :
         {"libfluidsynth", "libavformat", "libavcodec", "libswscale", "libswresample", "libavutil"})
        EXPECT_EQ(loaded.find(std::string("file=") + library), std::string::npos) << library;
}

// Whether the process's memory maps hold a library whose file name holds `name`.
bool MapsHold(pid_t process, const std::string& name) {
    std::ifstream maps("/proc/" + std::to_string(process) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find(name) != std::string::npos)
            return true;
    }
    return false;
}

// SIGTERM at random moments of the MIDI synthesiser's load, which begins with its library's
// mapping (the demo reads its MIDI tune at the start): the end does not wait for the load, whose
// worker the exit leaves where it is, and the player ends as from any close, with nothing said
// of the synthesiser. QVARN_SYNTH_END_RUNS sets the runs (3 by default; `make test-synth-ends`
// runs the sanitized player 30 times).
TEST_F(PlayerRunTest, ASigtermDuringTheMidiLoadEndsThePlayerCleanly) {
    const char* runs_asked = std::getenv("QVARN_SYNTH_END_RUNS");
    const int runs = runs_asked != nullptr ? std::atoi(runs_asked) : 3;
    std::mt19937 random(1215);
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        const std::filesystem::path errors = tree_.path("errors.txt");
        const pid_t player = StartPlayer(game_, {"QVARN_AUTO_CONFIRM=1"}, errors);
        int status = 0;
        ASSERT_TRUE(Await(
            player, [&] { return MapsHold(player, "libfluidsynth"); }, status))
            << tree_.read("errors.txt");
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution(0, 300)(random)));
        kill(player, SIGTERM);
        EXPECT_EQ(ExitStatusOf(player), 0) << tree_.read("errors.txt");
        const std::string printed = tree_.read("errors.txt");
        EXPECT_EQ(printed.find("Sanitizer"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("MIDI synthesiser"), std::string::npos) << printed;
    }
}

// Without the MIDI synthesiser's library or the movies' (a file of their names that is no
// library, first on the loader's search path), each is named once on standard error when the
// game first asks for it: MIDI music, played twice, is silent, the title's transition rule that
// is a movie is not shown, and the game goes on.
TEST_F(PlayerRunTest, WithoutTheMidiOrMovieLibrariesEachIsNamedOnceAndTheGameGoesOn) {
    using namespace tools::command_codes;
    constexpr std::int32_t kPlayMusicOne = 1 << 8;
    constexpr std::int32_t kPlayMusicZero = 0;
    tools::CommandListBuilder music;
    music.Add(140, {kPlayMusicOne, 0, 0, 0, 100, 100})
        .Add(kWait, {5})
        .Add(140, {kPlayMusicZero, 0, 0, 0, 100, 100})
        .Add(kWait, {5})
        .Add(140, {kPlayMusicOne, 0, 0, 0, 100, 100})
        .Add(kEndlessLoop)
        .Add(kWait, {60}, {}, 1)
        .Add(kLoopEnd);
    game::CommonEvent playing;
    playing.trigger = kParallelAlways;
    playing.commands = music.Build();
    ASSERT_TRUE(tools::WriteDemoGame(game_, {playing}));
    tree_.write("demo/Data/Picture/Rule.png", tree_.read("demo/Data/Movie/demo.mpg"));
    tree_.write("libraries/" QVARN_FLUIDSYNTH_FILE, "");
    tree_.write("libraries/" QVARN_AVFORMAT_FILE, "");
    const std::filesystem::path errors = tree_.path("errors.txt");
    EXPECT_EQ(RunPlayer(game_,
                        {"LD_LIBRARY_PATH=" + tree_.path("libraries").string(),
                         "QVARN_AUTO_CONFIRM=1", "QVARN_EXIT_AFTER_FRAMES=120"},
                        errors),
              0);
    const std::string printed = tree_.read("errors.txt");
    const auto count = [&](const std::string& text) {
        std::size_t found = 0;
        for (std::size_t at = printed.find(text); at != std::string::npos;
             at = printed.find(text, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count("MIDI synthesiser: its library " QVARN_FLUIDSYNTH_FILE " cannot be loaded ("),
              1u)
        << printed;
    EXPECT_EQ(count("file too short): MIDI music is silent\n"), 1u) << printed;
    EXPECT_EQ(count("Movies: their libraries cannot be loaded ("), 1u) << printed;
    EXPECT_EQ(count(QVARN_AVFORMAT_FILE ": file too short): no movie is shown\n"), 1u) << printed;
    EXPECT_EQ(tree_.read("demo/Game.ini").rfind("Start=0\r\n", 0), 0u) << "a whole start and end";
}

}  // namespace
