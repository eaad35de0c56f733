/*
 * Wraps one sd-bus client connection for use with an outside poll loop. Open configures and starts
 * the connection; PollEntry and Deadline say what to wait for, and Process dispatches what
 * arrived. Call and Listen move their callbacks to the heap and hand them to floating slots, so
 * each callback lives exactly as long as the connection keeps its slot. Every call is built by
 * NewCall with auto-start turned off.
 */
#include "platform/dbus_methods/bus_connection.h"

#include <time.h>

#include <utility>

namespace platform {
namespace {

// The one trampoline for both replies and filtered messages; it always returns 0, so a filter
// never consumes a message and processing goes on.
template <typename Function>
int CallKept(sd_bus_message* message, void* userdata, sd_bus_error*) {
    (*static_cast<Function*>(userdata))(message);
    return 0;
}

template <typename Function>
void ForgetKept(void* userdata) {
    delete static_cast<Function*>(userdata);
}

// The slot that calls `function` is left to the connection, which frees the function with it.
template <typename Function>
void LeaveToConnection(sd_bus_slot* slot, Function* function) {
    sd_bus_slot_set_userdata(slot, function);
    sd_bus_slot_set_destroy_callback(slot, ForgetKept<Function>);
    sd_bus_slot_set_floating(slot, 1);
    sd_bus_slot_unref(slot);
}

}  // namespace

std::unique_ptr<BusConnection> BusConnection::Open(const std::string& address) {
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0) {
        return nullptr;
    }
    // No file descriptors are negotiated, and sd_bus_start only begins connecting; whether the bus
    // accepts the connection is learned later through Process and WasUp.
    if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
        sd_bus_set_trusted(bus, 0) < 0 || sd_bus_negotiate_fds(bus, 0) < 0 ||
        sd_bus_start(bus) < 0) {
        // A bus that fails at any step is closed and released here, since no object takes it over.
        sd_bus_close(bus);
        sd_bus_unref(bus);
        return nullptr;
    }
    return std::unique_ptr<BusConnection>(new BusConnection(bus));
}

// Not flushed: a method that stopped reading would hold the program here.
BusConnection::~BusConnection() {
    sd_bus_close_unref(bus_);
}

sd_bus_message* BusConnection::NewCall(const char* destination, const char* path,
                                       const char* interface, const char* member,
                                       const Arguments& arguments) {
    sd_bus_message* call = nullptr;
    if (sd_bus_message_new_method_call(bus_, &call, destination, path, interface, member) < 0) {
        return nullptr;
    }
    // Turning auto-start off keeps the bus from launching the destination on demand. An empty
    // Arguments adds nothing, and a negative result from it drops the half-built call.
    if (sd_bus_message_set_auto_start(call, 0) < 0 || (arguments && arguments(call) < 0)) {
        sd_bus_message_unref(call);
        return nullptr;
    }
    return call;
}

bool BusConnection::Call(const char* destination, const char* path, const char* interface,
                         const char* member, const Arguments& arguments, Answer answer,
                         std::uint64_t timeout_us) {
    sd_bus_message* call = NewCall(destination, path, interface, member, arguments);
    if (call == nullptr) {
        return false;
    }
    // The answer is moved to the heap so the slot can own it; until the send succeeds, this
    // function still owns it.
    auto* kept = new Answer(std::move(answer));
    sd_bus_slot* slot = nullptr;
    const int sent = sd_bus_call_async(bus_, &slot, call, CallKept<Answer>, kept, timeout_us);
    // The call's reference is dropped whether or not sending worked, since sd-bus holds its own
    // reference while the call is queued.
    sd_bus_message_unref(call);
    if (sent < 0) {
        delete kept;
        return false;
    }
    LeaveToConnection(slot, kept);
    return true;
}

bool BusConnection::Tell(const char* destination, const char* path, const char* interface,
                         const char* member, const Arguments& arguments) {
    sd_bus_message* call = NewCall(destination, path, interface, member, arguments);
    if (call == nullptr) {
        return false;
    }
    // With no reply expected, the bus sends none back and no slot is needed.
    sd_bus_message_set_expect_reply(call, 0);
    const int sent = sd_bus_send(bus_, call, nullptr);
    sd_bus_message_unref(call);
    return sent >= 0;
}

bool BusConnection::Listen(Listener listener) {
    auto* kept = new Listener(std::move(listener));
    sd_bus_slot* slot = nullptr;
    if (sd_bus_add_filter(bus_, &slot, CallKept<Listener>, kept) < 0) {
        delete kept;
        return false;
    }
    LeaveToConnection(slot, kept);
    return true;
}

// The messages a match brings are handed on as every message is, to the listeners.
bool BusConnection::Match(const std::string& rule) {
    // Passing a null slot binds the match to the connection's lifetime.
    const auto ignore = [](sd_bus_message*, void*, sd_bus_error*) { return 0; };
    return sd_bus_add_match_async(bus_, nullptr, rule.c_str(), ignore, nullptr, nullptr) >= 0;
}

pollfd BusConnection::PollEntry() const {
    const int events = sd_bus_get_events(bus_);
    // A negative event mask from sd-bus is turned into 0, so poll waits only on the deadline.
    return pollfd{sd_bus_get_fd(bus_), static_cast<short>(events < 0 ? 0 : events), 0};
}

std::uint64_t BusConnection::Deadline() const {
    std::uint64_t deadline = UINT64_MAX;
    // sd_bus_get_timeout gives an absolute CLOCK_MONOTONIC time in microseconds, which Now
    // matches; any failure counts as no deadline.
    return sd_bus_get_timeout(bus_, &deadline) < 0 ? UINT64_MAX : deadline;
}

std::uint64_t BusConnection::Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Example: 2 s and 500,000,000 ns give 2,500,000 µs.
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 +
           static_cast<std::uint64_t>(now.tv_nsec) / 1'000;
}

bool BusConnection::Process() {
    // sd_bus_process handles at most one thing per call and returns positive while there was work,
    // so it is repeated until it returns 0.
    for (;;) {
        const int processed = sd_bus_process(bus_, nullptr);
        // Latched: once the connection has been ready, WasUp stays true even after it closes.
        up_ = up_ || sd_bus_is_ready(bus_) > 0;
        if (processed < 0) {
            return false;
        }
        if (processed == 0) {
            return sd_bus_is_open(bus_) > 0;
        }
    }
}

const char* ErrorNameOf(sd_bus_message* reply) {
    if (reply == nullptr) {
        // A missing reply is reported as no reply, the same name a timeout carries.
        return SD_BUS_ERROR_NO_REPLY;
    }
    const sd_bus_error* error = sd_bus_message_get_error(reply);
    return error != nullptr && error->name != nullptr ? error->name : nullptr;
}

}  // namespace platform
