#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace test {

// A FIFO made in place of a file (whatever was there is removed). Code that opens it for
// reading and waits there for a writer, or for writing and waits for a reader, would hang; a
// watcher lets such a reader or writer go after a generous while, so that the test ends, and
// counts it. The watcher stops with the object.
class FifoInPlace {
  public:
    explicit FifoInPlace(const std::filesystem::path& path);
    ~FifoInPlace();
    FifoInPlace(const FifoInPlace&) = delete;
    FifoInPlace& operator=(const FifoInPlace&) = delete;

    bool made() const { return made_; }

    // The readers the watcher had to let go: 0 unless something waited in the FIFO's open.
    // The watcher stops first, so that the count is final.
    int ReadersLetGo();
    // The writers the watcher had to let go, read to their end: 0 unless something waited in
    // the FIFO's open for writing or wrote into it. The watcher stops first.
    int WritersLetGo();

  private:
    void StopWatcher();

    std::filesystem::path path_;
    bool made_ = false;
    std::mutex mutex_;
    std::condition_variable stop_signal_;
    bool stop_ = false;
    int readers_let_go_ = 0;
    int writers_let_go_ = 0;
    std::thread watcher_;
};

}  // namespace test
