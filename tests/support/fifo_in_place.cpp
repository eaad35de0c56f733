#include "tests/support/fifo_in_place.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

namespace test {
namespace {

// Far longer than any refusal takes: a reader still in the open by then waits for a writer.
constexpr std::chrono::seconds kHangGuard{5};
// How long a writer let go may take to write and close before it is left to its end of file.
constexpr int kDrainMilliseconds = 10000;

// Opens the reading end without waiting and reads whatever a writer sends until it closes; true
// when a writer held the FIFO open (one waiting in its open for a reader counts, since it
// holds the FIFO once a reader comes). Read to the end, the writer never meets a closed pipe.
bool DrainWriter(const std::filesystem::path& path) {
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader < 0)
        return false;
    bool writer = false;
    char bytes[4096];
    for (;;) {
        const ssize_t count = read(reader, bytes, sizeof bytes);
        if (count == 0)
            break;
        if (count < 0 && errno != EAGAIN)
            break;
        writer = true;
        pollfd wait{reader, POLLIN, 0};
        if (count < 0 && poll(&wait, 1, kDrainMilliseconds) <= 0)
            break;
    }
    close(reader);
    return writer;
}

}  // namespace

FifoInPlace::FifoInPlace(const std::filesystem::path& path) : path_(path) {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    made_ = mkfifo(path_.c_str(), 0600) == 0;
    watcher_ = std::thread([this] {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_signal_.wait_for(lock, kHangGuard, [this] { return stop_; })) {
            // Opening the writing end without waiting succeeds only while a reader holds the
            // FIFO open or waits in its open; closing it at once gives that reader the end of
            // the file.
            const int writer = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                close(writer);
                ++readers_let_go_;
            }
            if (DrainWriter(path_))
                ++writers_let_go_;
        }
    });
}

FifoInPlace::~FifoInPlace() {
    StopWatcher();
}

int FifoInPlace::ReadersLetGo() {
    StopWatcher();
    return readers_let_go_;
}

int FifoInPlace::WritersLetGo() {
    StopWatcher();
    return writers_let_go_;
}

void FifoInPlace::StopWatcher() {
    if (!watcher_.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    stop_signal_.notify_one();
    watcher_.join();
}

}  // namespace test
