/*
 * Runs the player as a child process for tests and collects how it ended. StartPlayer forks and
 * execs the program named by QVARN_PLAYER, and the other functions take that pid, with -1 meaning
 * no process. AwaitPlayer polls a caller's readiness check until it holds, the child ends, or the
 * patience runs out and the child is killed. Await and ExitStatusOf build on it, so every wait is
 * bounded.
 */
#include "tests/player/player_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace test {

pid_t StartPlayer(const std::filesystem::path& folder, const std::vector<std::string>& environment,
                  const std::filesystem::path& errors, const char* command_line) {
    const char* player = std::getenv("QVARN_PLAYER");
    if (player == nullptr)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        // putenv keeps the pointer it is given; the child's copy of `environment` stays alive
        // until exec replaces the process.
        for (const std::string& entry : environment)
            putenv(const_cast<char*>(entry.c_str()));
        if (!errors.empty() && std::freopen(errors.c_str(), "w", stderr) == nullptr)
            _exit(127);
        // A null command_line ends the argument list early, so the player gets {player, folder}.
        execl(player, player, folder.c_str(), command_line, static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

int WaitForPlayer(pid_t child) {
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::vector<std::string> Preloading(const char* library) {
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    return {std::string("LD_PRELOAD=") + library,
            std::string("ASAN_OPTIONS=") +
                (sanitizer != nullptr ? std::string(sanitizer) + ":" : "") +
                "verify_asan_link_order=0"};
}

bool AwaitPlayer(pid_t child, bool (*ready)(void*), void* context, int& status,
                 std::chrono::seconds patience, rusage* usage) {
    if (child < 0) {
        status = -1;
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // The child has ended, so `status` now holds its wait status.
        if (wait4(child, &status, WNOHANG, usage) == child)
            return false;
        if (ready(context))
            return true;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            // Reaping after the kill fills `status` with SIGKILL and leaves no zombie.
            wait4(child, &status, 0, usage);
            return false;
        }
        usleep(10000);
    }
}

int ExitStatusOf(pid_t child, rusage* usage) {
    int status = 0;
    // The check never holds, so this waits until the child exits or is killed at kPlayerPatience.
    Await(
        child, [] { return false; }, status, kPlayerPatience, usage);
    return child >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test
