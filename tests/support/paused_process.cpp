#include "tests/support/paused_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace test {
namespace {

void CloseEnd(int& descriptor) {
    if (descriptor >= 0)
        close(descriptor);
    descriptor = -1;
}

// One byte through a pipe, whatever signal comes between: true when it came (or went).
bool ReadByte(int descriptor) {
    char byte = 0;
    ssize_t got;
    do
        got = read(descriptor, &byte, 1);
    while (got < 0 && errno == EINTR);
    return got == 1;
}
void WriteByte(int descriptor) {
    const char byte = 1;
    while (write(descriptor, &byte, 1) < 0 && errno == EINTR) {
    }
}

}  // namespace

PausedProcess::PausedProcess(std::function<int(PausedProcess&)> body) {
    if (pipe(paused_) != 0 || pipe(go_on_) != 0)
        return;
    child_ = fork();
    if (child_ == 0) {
        CloseEnd(paused_[0]);
        CloseEnd(go_on_[1]);
        _exit(body(*this));
    }
    CloseEnd(paused_[1]);
    CloseEnd(go_on_[0]);
}

PausedProcess::~PausedProcess() {
    Finish();
    CloseEnd(paused_[0]);
    CloseEnd(go_on_[1]);
}

bool PausedProcess::WaitForPause() {
    return child_ > 0 && ReadByte(paused_[0]);
}

int PausedProcess::Finish() {
    if (child_ <= 0)
        return -1;
    CloseEnd(go_on_[1]);
    const pid_t child = std::exchange(child_, -1);
    int status = 0;
    pid_t ended;
    do
        ended = waitpid(child, &status, 0);
    while (ended < 0 && errno == EINTR);
    return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void PausedProcess::Pause() {
    WriteByte(paused_[1]);
    ReadByte(go_on_[0]);
}

}  // namespace test
