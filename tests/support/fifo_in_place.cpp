#include "tests/support/fifo_in_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <system_error>

namespace test {
namespace {

// Far longer than any refusal takes: a reader still in the open by then waits for a writer.
constexpr std::chrono::seconds kHangGuard{5};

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
