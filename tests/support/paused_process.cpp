#include "tests/support/paused_process.h"

#include <sys/socket.h>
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

// What the test tells a paused body: go on to the next pause, or through every pause left.
constexpr char kToNextPause = 1;
constexpr char kToEnd = 0;

// One byte through a socket, whatever signal comes between: true when it came (or went).
bool ReadByte(int descriptor, char& byte) {
    ssize_t got;
    do
        got = read(descriptor, &byte, 1);
    while (got < 0 && errno == EINTR);
    return got == 1;
}
bool ReadByte(int descriptor) {
    char byte = 0;
    return ReadByte(descriptor, byte);
}
// Sent, not written: to a process that ended already it fails, with no SIGPIPE.
void WriteByte(int descriptor, char byte) {
    while (send(descriptor, &byte, 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

}  // namespace

PausedProcess::PausedProcess(std::function<int(PausedProcess&)> body) {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, paused_) != 0 ||
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, go_on_) != 0)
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

bool PausedProcess::GoOn() {
    if (child_ <= 0)
        return false;
    WriteByte(go_on_[1], kToNextPause);
    return ReadByte(paused_[0]);
}

int PausedProcess::Finish() {
    if (child_ <= 0)
        return -1;
    // Told by a byte, not by the socket's end alone: a process forked later holds that end open
    // too.
    WriteByte(go_on_[1], kToEnd);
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
    if (finishing_)
        return;
    WriteByte(paused_[1], 1);
    char told = kToEnd;
    finishing_ = !ReadByte(go_on_[0], told) || told == kToEnd;
}

}  // namespace test
