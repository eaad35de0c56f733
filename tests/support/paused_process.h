#pragma once

#include <sys/types.h>

#include <functional>

namespace test {

// Another process of the test's (forked), standing for another program or another copy of the
// game: it runs a body, which may stop at points (Pause) until the test lets it go on, and ends
// with what the body returns as its exit status.
class PausedProcess {
  public:
    explicit PausedProcess(std::function<int(PausedProcess&)> body);
    // Lets it go on and waits for its end, if it was not waited for before.
    ~PausedProcess();
    PausedProcess(const PausedProcess&) = delete;
    PausedProcess& operator=(const PausedProcess&) = delete;

    // In the test: waits until the body reached its pause (or ended); true when it paused.
    bool WaitForPause();
    // In the test: lets it go on to its next pause and waits for it; true when it paused there,
    // false when it ended first (Finish then tells how).
    bool GoOn();
    // In the test: lets it go on through every pause left and waits for its end: its exit status,
    // or -1 when it did not end by its own exit.
    int Finish();

    // In the body: tells the test it is here, and waits until the test lets it go on.
    void Pause();

  private:
    bool finishing_ = false;
    pid_t child_ = -1;
    int paused_[2] = {-1, -1};
    int go_on_[2] = {-1, -1};
};

}  // namespace test
