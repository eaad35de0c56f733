#pragma once

#include <sys/syscall.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace test {

// True while the thread of this process blocks in the kernel's poll, where the window's thread
// waits for the window system.
inline bool IsThreadWaitingInPoll(pid_t thread) {
    std::ifstream call("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    call >> number;
#ifdef SYS_poll
    if (number == SYS_poll)
        return true;
#endif
    return number == SYS_ppoll;
}

// The thread of this process of that name (as the program named it), or -1.
inline pid_t ThreadNamed(const std::string& name) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string named;
        std::getline(comm, named);
        if (named == name)
            return static_cast<pid_t>(std::stol(task.path().filename().string()));
    }
    return -1;
}

// How many times the thread has stopped running so far, waiting or put aside: a thread that
// waits on events while nothing comes keeps the count.
inline long ThreadSwitches(pid_t thread) {
    std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
    long switches = 0;
    for (std::string line; std::getline(status, line);) {
        for (const char* key : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"}) {
            if (line.rfind(key, 0) == 0)
                switches += std::stol(line.substr(std::string(key).size()));
        }
    }
    return switches;
}

}  // namespace test
