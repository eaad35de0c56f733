/*
 * Re-runs selected test cases of this executable in a child that first enters a new user namespace
 * and lowers one inotify limit there. It then reports the child's exit status, or why the child
 * could not start. Every string and pointer the child uses is built before fork, and a
 * close-on-exec pipe carries a failed step's message back. A successful exec closes that pipe with
 * nothing written, so the parent reads end of file, and an empty refusal means the run took place.
 * InotifyLimitInForce reads back the variable the parent passed, so the child run can tell which
 * limit it is under.
 */
#include "tests/support/inotify_limit.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace test {
namespace {

constexpr const char* kInForce = "QVARN_TEST_INOTIFY_LIMIT";
// The exit status of a child that could not start the run; its reason comes through a pipe.
constexpr int kNotStarted = 127;

// Only system calls: the child of a process with threads.
bool WriteWhole(const char* path, const std::string& text) {
    const int file = open(path, O_WRONLY | O_CLOEXEC);
    if (file < 0) {
        return false;
    }
    const bool written = write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close may change errno, so the write's errno is kept for refuse to report.
    const int kept_errno = errno;
    close(file);
    errno = kept_errno;
    return written;
}

}  // namespace

LimitedRun RunUnderInotifyLimit(const std::string& filter, const std::string& limit, int value) {
    // All that the child needs is made before it is forked: it makes only system calls.
    // The executable running, even where a build replaced its file since.
    const char* const self = "/proc/self/exe";
    const std::string filter_option = "--gtest_filter=" + filter;
    const std::string limit_file = "/proc/sys/user/max_inotify_" + limit;
    const std::string limit_value = std::to_string(value);
    // For limit "watches" and value 0 this is QVARN_TEST_INOTIFY_LIMIT=watches=0, and
    // InotifyLimitInForce in the child then returns "watches=0".
    const std::string in_force = std::string(kInForce) + "=" + limit + "=" + limit_value;
    // The namespace's root is the user as they are outside it, as `unshare -r` maps.
    const std::string user_map = "0 " + std::to_string(geteuid()) + " 1";
    const std::string group_map = "0 " + std::to_string(getegid()) + " 1";
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        // Drops any inherited entry starting with the variable's name, so the child sees only the
        // one added below.
        if (std::strncmp(*variable, kInForce, std::strlen(kInForce)) != 0) {
            environment.push_back(*variable);
        }
    }
    environment.push_back(const_cast<char*>(in_force.c_str()));
    environment.push_back(nullptr);
    char* const arguments[] = {const_cast<char*>(self), const_cast<char*>(filter_option.c_str()),
                               nullptr};
    int reason[2];
    if (pipe2(reason, O_CLOEXEC) != 0) {
        return {std::nullopt, std::string("pipe2: ") + std::strerror(errno)};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(reason[0]);
        const auto refuse = [&](const char* step) {
            const char* error = strerrordesc_np(errno);
            [[maybe_unused]] ssize_t told = write(reason[1], step, std::strlen(step));
            told = write(reason[1], ": ", 2);
            told = write(reason[1], error, std::strlen(error));
            _exit(kNotStarted);
        };
        if (unshare(CLONE_NEWUSER) != 0) {
            refuse("a user namespace (unshare CLONE_NEWUSER)");
        }
        // An unprivileged process must deny setgroups before the kernel accepts its gid_map.
        if (!WriteWhole("/proc/self/setgroups", "deny")) {
            refuse("/proc/self/setgroups");
        }
        if (!WriteWhole("/proc/self/uid_map", user_map)) {
            refuse("/proc/self/uid_map");
        }
        if (!WriteWhole("/proc/self/gid_map", group_map)) {
            refuse("/proc/self/gid_map");
        }
        // Written only after the maps are in place, as the namespace's mapped root.
        if (!WriteWhole(limit_file.c_str(), limit_value)) {
            refuse(limit_file.c_str());
        }
        execve(self, arguments, environment.data());
        refuse(self);
    }
    // The parent closes its write end so that the read below sees end of file once the child has
    // exec'd or exited.
    close(reason[1]);
    if (child < 0) {
        close(reason[0]);
        return {std::nullopt, std::string("fork: ") + std::strerror(errno)};
    }
    std::string refusal;
    char buffer[256];
    // Reads until end of file, retrying on EINTR and giving up on any other error.
    for (ssize_t length; (length = read(reason[0], buffer, sizeof buffer)) != 0;) {
        if (length > 0) {
            refusal.append(buffer, static_cast<std::size_t>(length));
        } else if (errno != EINTR) {
            break;
        }
    }
    close(reason[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A refusal takes precedence over the status, which in that case is kNotStarted.
    if (!refusal.empty()) {
        return {std::nullopt, refusal};
    }
    // A child ended by a signal reports 128 plus the signal's number, as a shell does: SIGKILL
    // gives 137.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ""};
}

std::string InotifyLimitInForce() {
    const char* in_force = std::getenv(kInForce);
    return in_force == nullptr ? "" : in_force;
}

}  // namespace test
