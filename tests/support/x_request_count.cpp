/*
 * Counts one core request from every client by recording through the X server's RECORD extension.
 * The constructor opens a control connection and a data connection and makes a context for the
 * single opcode. It then starts a thread that blocks in XRecordEnableContext and calls Take for
 * each batch, and it returns only once recording has started or the thread has ended. Stop
 * disables the context from the control connection and joins the thread, after which the count is
 * final. The destructor stops before freeing the context and closing both connections.
 */
#include "tests/support/x_request_count.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace test {

// The RECORD extension takes two connections: one whose context is enabled, blocking in the
// recorder's thread while it hands over what was recorded, and one that ends the recording.
struct XRequestCount::Recorder {
    Display* control = nullptr;
    Display* data = nullptr;
    XRecordContext context = 0;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    // started, ended and count are touched by both threads, always under mutex.
    bool started = false;
    bool ended = false;
    int count = 0;

    static void Take(XPointer self, XRecordInterceptData* intercepted) {
        auto* recorder = reinterpret_cast<Recorder*>(self);
        {
            const std::lock_guard lock(recorder->mutex);
            // The start-of-data notice is what the constructor and Recording() wait for; only
            // requests intercepted from clients add to count.
            if (intercepted->category == XRecordStartOfData)
                recorder->started = true;
            else if (intercepted->category == XRecordFromClient)
                ++recorder->count;
        }
        // Notified after the lock is released, so the waiter can take the mutex at once.
        recorder->changed.notify_all();
        XRecordFreeData(intercepted);
    }
};

XRequestCount::XRequestCount(const std::string& display_name, int opcode)
    : recorder_(std::make_unique<Recorder>()) {
    Recorder& r = *recorder_;
    r.control = XOpenDisplay(display_name.c_str());
    r.data = XOpenDisplay(display_name.c_str());
    int major = 0;
    int minor = 0;
    if (r.control == nullptr || r.data == nullptr ||
        !XRecordQueryVersion(r.control, &major, &minor))
        return;
    XRecordRange* range = XRecordAllocRange();
    // First and last are the same, so the range holds exactly one opcode.
    range->core_requests.first = static_cast<unsigned char>(opcode);
    range->core_requests.last = static_cast<unsigned char>(opcode);
    XRecordClientSpec clients = XRecordAllClients;
    r.context = XRecordCreateContext(r.control, 0, &clients, 1, &range, 1);
    XFree(range);
    XSync(r.control, False);
    if (r.context == 0)
        return;
    // Captures r by reference; the Recorder is held on the heap by recorder_, and Stop joins the
    // thread before it goes.
    r.thread = std::thread([&r] {
        XRecordEnableContext(r.data, r.context, &Recorder::Take, reinterpret_cast<XPointer>(&r));
        const std::lock_guard lock(r.mutex);
        // Reached when enabling fails or the context is disabled; it wakes the constructor's wait
        // and makes Recording() false.
        r.ended = true;
        r.changed.notify_all();
    });
    std::unique_lock lock(r.mutex);
    r.changed.wait(lock, [&r] { return r.started || r.ended; });
}

XRequestCount::~XRequestCount() {
    Stop();
    if (recorder_->context != 0)
        XRecordFreeContext(recorder_->control, recorder_->context);
    for (Display* display : {recorder_->control, recorder_->data}) {
        if (display != nullptr)
            XCloseDisplay(display);
    }
}

bool XRequestCount::Recording() const {
    const std::lock_guard lock(recorder_->mutex);
    return recorder_->started && !recorder_->ended;
}

int XRequestCount::Stop() {
    Recorder& r = *recorder_;
    if (r.thread.joinable()) {
        // Disabling on the control connection makes XRecordEnableContext return on the data
        // connection; the sync sends the request before the join waits.
        XRecordDisableContext(r.control, r.context);
        XSync(r.control, False);
        r.thread.join();
    }
    // After the join no Take can run, so the count holds every batch that was delivered.
    const std::lock_guard lock(r.mutex);
    return r.count;
}

}  // namespace test
