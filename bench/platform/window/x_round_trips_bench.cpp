// What the player costs the other clients of its X server: a client that makes a round trip to
// the server every millisecond, 4000 times, beside no player, beside the player on the software
// route and beside it on the GL route, each on an X server of its own (the Xvfb that QVARN_XVFB
// names, else the one found at configure time). The player (QVARN_PLAYER, else the one built
// here) plays the demo on its map while the client measures. Reported: the client's whole wait
// (the benchmark's time), its longest round trip and the round trips over 5 ms. Goal: beside
// either route the client waits about as long as beside no player.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/virtual_screen.h"
#include "tools/lib/demo/demo_game.h"

// After Google Test's headers (the virtual screen's): Xlib's macros (None) would break them.
#include <X11/Xlib.h>

namespace {

constexpr int kRoundTrips = 4000;
constexpr auto kPause = std::chrono::milliseconds(1);
// A player not on its map this long after its start is given up.
constexpr auto kStartPatience = std::chrono::seconds(120);

enum Player { kNoPlayer, kSoftwareRoute, kGlRoute };

struct Waits {
    double total_ms = 0;
    double longest_ms = 0;
    int over_5_ms = 0;
};

Waits MeasureRoundTrips(Display* display) {
    Waits waits;
    for (int i = 0; i < kRoundTrips; ++i) {
        const auto start = std::chrono::steady_clock::now();
        XSync(display, False);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        waits.total_ms += ms;
        waits.longest_ms = std::max(waits.longest_ms, ms);
        waits.over_5_ms += ms > 5.0 ? 1 : 0;
        std::this_thread::sleep_for(kPause);
    }
    return waits;
}

bool Holds(const std::filesystem::path& file, const std::string& text) {
    std::ifstream in(file, std::ios::binary);
    const std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return read.find(text) != std::string::npos;
}

// The player on the demo in `folder`, its stderr into the folder; -1 when it cannot start.
pid_t StartPlayerOn(const std::filesystem::path& folder, const std::string& display) {
    const char* named = std::getenv("QVARN_PLAYER");
    const std::string program = named != nullptr ? named : QVARN_BENCH_PLAYER;
    std::vector<std::string> environment{
        "SDL_VIDEODRIVER=x11",    "DISPLAY=" + display,
        "SDL_AUDIODRIVER=dummy",  "MESA_SHADER_CACHE_DISABLE=true",
        "QVARN_AUTO_CONFIRM=1",   "XDG_RUNTIME_DIR=" + (folder / "runtime").string(),
        "HOME=" + folder.string()};
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string game = (folder / "game").string();
    const std::string errors = (folder / "errors.txt").string();
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(game.c_str()),
                            nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t player = -1;
    if (posix_spawn(&player, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        player = -1;
    posix_spawn_file_actions_destroy(&actions);
    return player;
}

// Waits until the player is on its map: true, or false when it ended or took too long.
bool AwaitMap(pid_t player, const std::filesystem::path& errors) {
    const auto deadline = std::chrono::steady_clock::now() + kStartPatience;
    while (!Holds(errors, "ようこそ、ゆうしゃさん！\n")) {
        if (waitpid(player, nullptr, WNOHANG) == player ||
            std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void BM_OtherClientsRoundTrips(benchmark::State& state) {
    const auto player_kind = static_cast<Player>(state.range(0));
    if (std::getenv("QVARN_XVFB") == nullptr && *QVARN_BENCH_XVFB != '\0')
        setenv("QVARN_XVFB", QVARN_BENCH_XVFB, 1);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("qvarn-round-trips-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "runtime");
    chmod((folder / "runtime").c_str(), 0700);
    if (player_kind != kNoPlayer &&
        (!tools::WriteDemoGame(folder / "game") ||
         !(std::ofstream(folder / "game" / "Game.ini")
           << (player_kind == kGlRoute ? "Start=0\r\nSoftModeFlag=0\r\n"
                                       : "Start=0\r\nSoftModeFlag=1\r\n")))) {
        state.SkipWithError("the demo game cannot be written");
        return;
    }
    for (auto _ : state) {
        const test::VirtualScreen screen;
        if (screen.Display().empty()) {
            state.SkipWithError("no X server: QVARN_XVFB names none");
            break;
        }
        pid_t player = -1;
        if (player_kind != kNoPlayer) {
            player = StartPlayerOn(folder, screen.Display());
            if (player < 0 || !AwaitMap(player, folder / "errors.txt")) {
                state.SkipWithError("the player did not reach its map");
                break;
            }
        }
        Display* display = XOpenDisplay(screen.Display().c_str());
        const Waits waits = display != nullptr ? MeasureRoundTrips(display) : Waits{};
        if (display != nullptr)
            XCloseDisplay(display);
        if (player > 0) {
            kill(player, SIGTERM);
            waitpid(player, nullptr, 0);
        }
        state.SetIterationTime(waits.total_ms / 1000.0);
        state.counters["longest_ms"] = waits.longest_ms;
        state.counters["over_5_ms"] = waits.over_5_ms;
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OtherClientsRoundTrips)
    ->ArgName("player")
    ->Arg(kNoPlayer)
    ->Arg(kSoftwareRoute)
    ->Arg(kGlRoute)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
