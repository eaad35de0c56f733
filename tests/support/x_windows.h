#pragma once

#include <sys/types.h>

#include <string>

namespace test {

// Destroys the top-level windows that a process shows on an X server (found by the process id
// its client sets on them), as another client can: the windows go without a close request.
// The number of windows destroyed; 0 when the server cannot be reached.
int DestroyWindowsOfProcess(const std::string& display_name, pid_t process);

}  // namespace test
