#pragma once

#include "platform/files/file_hooks.h"

namespace test {

// Each step of a whole-file replacement, with the hook that makes its next try fail.
struct FailingWriteStep {
    const char* step;
    void (*fail)(int);
};

inline constexpr FailingWriteStep kFailingWriteSteps[] = {{"create", platform::FailNextOpens},
                                                          {"write", platform::FailNextWrites},
                                                          {"flush", platform::FailNextFlushes},
                                                          {"rename", platform::FailNextRenames}};

}  // namespace test
