#pragma once

#include <optional>
#include <string>

namespace test {

// How a run of some of this test executable's cases under an inotify limit ended: its exit
// status, or why no such run could be made here.
struct LimitedRun {
    std::optional<int> exit_status;
    std::string refusal;
};

// Runs the cases `filter` (a --gtest_filter) of this test executable again, in a user namespace
// of their own whose inotify limit `limit` ("instances" or "watches",
// /proc/sys/user/max_inotify_*) is `value`: the limits of the machine and of every other process
// stay as they are. Within that run, InotifyLimitInForce() names the limit.
LimitedRun RunUnderInotifyLimit(const std::string& filter, const std::string& limit, int value);

// Within a run made by RunUnderInotifyLimit, the limit in force ("watches=0"); else empty.
std::string InotifyLimitInForce();

}  // namespace test
