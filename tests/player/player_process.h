// The player run as a process of its own by the player tests: started on a game folder with
// environment entries of the test's, waited for, and ended.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace test {

// A player still running this long after its start is killed and its test fails, so that no
// player outlives its test: far more than a loaded machine needs. A sanitized player is given
// longer.
inline constexpr std::chrono::seconds kPlayerPatience{300 * QVARN_TIME_SCALE};

// Starts the player (QVARN_PLAYER) on a folder with extra environment entries, its stderr into
// `errors` when one is named, and a command line after the folder when one is given; its
// process id, or -1.
pid_t StartPlayer(const std::filesystem::path& folder, const std::vector<std::string>& environment,
                  const std::filesystem::path& errors = {}, const char* command_line = nullptr);

// The exit status of a started player; -1 when it did not exit by itself.
int WaitForPlayer(pid_t child);

// The environment entries that preload a library of the tests' into the player: a sanitized
// player takes a library loaded before its sanitizer's.
std::vector<std::string> Preloading(const char* library);

// Polls a started player until `ready` holds (true) or it ends (false, its wait status in
// `status` and its resource use in `usage` when given); one still running after `patience` is
// killed (false).
bool AwaitPlayer(pid_t child, bool (*ready)(void*), void* context, int& status,
                 std::chrono::seconds patience, rusage* usage);
template <typename Ready>
bool Await(pid_t child, Ready ready, int& status, std::chrono::seconds patience = kPlayerPatience,
           rusage* usage = nullptr) {
    return AwaitPlayer(
        child, [](void* context) { return (*static_cast<Ready*>(context))(); }, &ready, status,
        patience, usage);
}

// The exit status of a signalled player, its resource use in `usage` when given; -1 when it did
// not exit by itself, or was killed still running after kPlayerPatience.
int ExitStatusOf(pid_t child, rusage* usage = nullptr);

}  // namespace test
