#include "layer/core/files/background_writes.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "layer/core/files/whole_file_replacement.h"
#include "layer/core/layer_api.h"

namespace layer {
namespace {

struct QueuedWrite {
    std::string target;
    std::string path;
    std::vector<unsigned char> bytes;
};

// The writes wait in order; one thread writes them one at a time while there are any, and ends
// when none is left.
struct BackgroundWriter {
    std::mutex mutex;
    std::condition_variable done;
    std::deque<QueuedWrite> queue;
    bool writing = false;
    int failures = 0;
};

// Never destroyed, since a writing thread may still be leaving it while the program ends; a
// normal end waits for the writes handed over, so that none is cut short.
BackgroundWriter& Writer() {
    static BackgroundWriter* const writer = [] {
        std::atexit(&FinishBackgroundWrites);
        return new BackgroundWriter;
    }();
    return *writer;
}

void WriteQueued(BackgroundWriter& writer) {
    std::unique_lock lock(writer.mutex);
    while (!writer.queue.empty()) {
        QueuedWrite write = std::move(writer.queue.front());
        writer.queue.pop_front();
        lock.unlock();
        const int written =
            ReplaceWholeFile(std::move(write.target), write.path, write.bytes.data(),
                             static_cast<int>(write.bytes.size()));
        lock.lock();
        if (written != 0)
            ++writer.failures;
    }
    writer.writing = false;
    writer.done.notify_all();
}

}  // namespace

void QueueBackgroundWrite(std::string target, std::string path, const void* data, int size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    QueuedWrite write{std::move(target), std::move(path),
                      std::vector<unsigned char>(bytes, bytes + size)};
    BackgroundWriter& writer = Writer();
    std::lock_guard lock(writer.mutex);
    std::erase_if(writer.queue,
                  [&](const QueuedWrite& waiting) { return waiting.target == write.target; });
    writer.queue.push_back(std::move(write));
    if (!writer.writing) {
        writer.writing = true;
        std::thread(&WriteQueued, std::ref(writer)).detach();
    }
}

void FinishBackgroundWrites() {
    BackgroundWriter& writer = Writer();
    std::unique_lock lock(writer.mutex);
    writer.done.wait(lock, [&] { return !writer.writing; });
}

int TakeBackgroundWriteFailures(int wait) {
    if (wait != 0)
        FinishBackgroundWrites();
    BackgroundWriter& writer = Writer();
    std::lock_guard lock(writer.mutex);
    return std::exchange(writer.failures, 0);
}

}  // namespace layer
