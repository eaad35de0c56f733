/*
 * Captures what the X library writes to stderr while opening a display, so that a refused
 * connection's words can be reported later. While an XConnectionRefusalWatch lives,
 * OpenWatchingRefusal sends stderr to an in-memory file around the open. When the open succeeds,
 * the words are written back to stderr; when it fails, they are stored with the display name as
 * the last refusal, which Refusal reads under the same lock.
 */
#include "platform/x/connection/x_connection_refusal.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

// This lock guards watching and last_refusal.
std::mutex watch_lock;
bool watching = false;
std::optional<XConnectionRefusal> last_refusal;

// Stderr sent to a file in memory while one lives; the words written meanwhile are read back
// at its end.
class StderrKeptAside {
  public:
    StderrKeptAside() {
        // The copy of stderr is placed above descriptor 2 and marked close-on-exec; End restores
        // stderr from it.
        earlier_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        if (earlier_ < 0)
            return;
        kept_ = memfd_create("x-connection-words", MFD_CLOEXEC);
        // If the redirect fails, kept_ is -1, stderr is left as it was, and End returns no words.
        if (kept_ >= 0 && dup2(kept_, STDERR_FILENO) < 0) {
            close(kept_);
            kept_ = -1;
        }
    }
    ~StderrKeptAside() {
        if (kept_ >= 0)
            close(kept_);
        if (earlier_ >= 0)
            close(earlier_);
    }
    StderrKeptAside(const StderrKeptAside&) = delete;
    StderrKeptAside& operator=(const StderrKeptAside&) = delete;

    // Gives stderr back; what was written to it meanwhile.
    std::string End() {
        std::string words;
        if (kept_ < 0)
            return words;
        // Stderr is restored before the read. pread reads from offset 0 on, whatever file position
        // the writes left behind.
        dup2(earlier_, STDERR_FILENO);
        char buffer[512];
        ssize_t got = 0;
        off_t at = 0;
        while ((got = pread(kept_, buffer, sizeof buffer, at)) > 0) {
            words.append(buffer, static_cast<std::size_t>(got));
            at += got;
        }
        return words;
    }

  private:
    int earlier_ = -1;
    int kept_ = -1;
};

void WriteToStderr(const std::string& words) {
    std::size_t written = 0;
    while (written < words.size()) {
        // A partial write carries on from where it stopped; an error or a zero-byte write ends the
        // loop.
        const ssize_t done = write(STDERR_FILENO, words.data() + written, words.size() - written);
        if (done <= 0)
            return;
        written += static_cast<std::size_t>(done);
    }
}

std::string WithoutLineEnd(std::string words) {
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r'))
        words.pop_back();
    return words;
}

}  // namespace

XConnectionRefusalWatch::XConnectionRefusalWatch() {
    const std::lock_guard lock(watch_lock);
    watching = true;
    // Starting a watch drops any refusal stored by an earlier one.
    last_refusal.reset();
}

XConnectionRefusalWatch::~XConnectionRefusalWatch() {
    const std::lock_guard lock(watch_lock);
    watching = false;
    last_refusal.reset();
}

std::optional<XConnectionRefusal> XConnectionRefusalWatch::Refusal() const {
    const std::lock_guard lock(watch_lock);
    return last_refusal;
}

// While a watch lives the lock is held through the open: two opens at once would each send
// stderr aside.
Display* OpenWatchingRefusal(Display* (*open)(const char*), const char* name) {
    std::unique_lock lock(watch_lock);
    // Without a watch, the lock is released before the open, so unwatched opens neither wait nor
    // touch stderr.
    if (!watching) {
        lock.unlock();
        return open(name);
    }
    StderrKeptAside aside;
    Display* display = open(name);
    std::string words = aside.End();
    // Each watched open replaces the last refusal, so a successful open clears it.
    last_refusal.reset();
    if (display != nullptr) {
        WriteToStderr(words);
    } else if (words = WithoutLineEnd(std::move(words)); !words.empty()) {
        // A null or empty name stands for the DISPLAY variable; if that is unset as well, the
        // stored name is empty.
        const char* named = name != nullptr && *name != '\0' ? name : std::getenv("DISPLAY");
        last_refusal = XConnectionRefusal{named != nullptr ? named : "", std::move(words)};
    }
    return display;
}

}  // namespace platform
