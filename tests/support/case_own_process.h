#pragma once

namespace test {

// For a case that checks what the program does at the first start of a library in its process
// (SDL's, which keeps what its first start made of it for the run): the case runs in a process
// of its own, the test executable started afresh for it alone, as ctest runs a case, whatever
// cases this process ran before it.

// True in the process RunCaseInItsOwnProcess started for the current case.
bool IsTheCasesOwnProcess();
// Runs the current case in a new process of the test executable and waits for its end; the
// current case is skipped where it skipped there, and fails, with that process's output, unless
// it ran there and passed.
void RunCaseInItsOwnProcess();

}  // namespace test
