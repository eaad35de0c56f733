// Goal: the player program's first frame of the demo within 450 ms of processor time on an idle
// machine: user and system time of all its threads, from the program's load (its dynamic
// linking included) to its exit after one frame (QVARN_EXIT_AFTER_FRAMES=1) on the offscreen
// video driver and the silent audio driver. The median of the runs is `cpu_ms`, and the time
// each iteration reports. QVARN_PLAYER names another program to run; QVARN_BEFORE_PLAYER names
// a program to compare, run after each run of ours on the same game, its median
// `before_cpu_ms`: on a loaded machine only runs side by side compare.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/lib/demo/demo_game.h"

extern char** environ;

namespace {

// The environment of the runs: this process's, with the frame count, the drivers and a runtime
// folder of the game's own (so that no other game's instance lock stops a run) set over it.
std::vector<std::string> RunEnvironment(const std::filesystem::path& runtime) {
    const std::vector<std::string> set{"QVARN_EXIT_AFTER_FRAMES=1", "SDL_VIDEODRIVER=offscreen",
                                       "SDL_AUDIODRIVER=dummy",
                                       "XDG_RUNTIME_DIR=" + runtime.string()};
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('=') + 1);
        if (std::none_of(set.begin(), set.end(),
                         [&](const std::string& own) { return own.rfind(name, 0) == 0; }))
            environment.push_back(text);
    }
    environment.insert(environment.end(), set.begin(), set.end());
    return environment;
}

// The processor milliseconds of one run of `program` on the game, its output thrown away; -1
// when it does not start or does not end normally.
double RunOnce(const std::string& program, const std::filesystem::path& game,
               std::vector<std::string> environment) {
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string folder = game.string();
    std::vector<char*> argv{const_cast<char*>(program.c_str()), folder.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const bool spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    const auto ms = [](const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void BM_PlayerFirstFrameCpu(benchmark::State& state) {
    const char* named = std::getenv("QVARN_PLAYER");
    const std::string program = named != nullptr ? named : QVARN_BENCH_PLAYER;
    const char* before = std::getenv("QVARN_BEFORE_PLAYER");
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("qvarn-first-frame-bench-" + std::to_string(getpid()));
    const std::filesystem::path game = folder / "game";
    const std::filesystem::path runtime = folder / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    if (!tools::WriteDemoGame(game)) {
        state.SkipWithError("the demo game cannot be written");
        return;
    }
    const std::vector<std::string> environment = RunEnvironment(runtime);
    std::vector<double> ours;
    std::vector<double> theirs;
    for (auto _ : state) {
        const double ms = RunOnce(program, game, environment);
        const double before_ms = before != nullptr ? RunOnce(before, game, environment) : 0.0;
        if (ms < 0 || before_ms < 0) {
            state.SkipWithError("a run of the player failed");
            break;
        }
        state.SetIterationTime(ms / 1e3);
        ours.push_back(ms);
        theirs.push_back(before_ms);
    }
    std::filesystem::remove_all(folder);
    state.counters["cpu_ms"] = Median(ours);
    if (before != nullptr)
        state.counters["before_cpu_ms"] = Median(theirs);
}
BENCHMARK(BM_PlayerFirstFrameCpu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
