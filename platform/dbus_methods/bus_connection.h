#pragma once

#include <poll.h>
#include <systemd/sd-bus.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// A connection to a message bus as its client, through sd-bus: made, used and ended on one
// thread. No call it makes starts a service the bus could start on demand.
class BusConnection {
  public:
    // The answer to a call: a reply, or an error (the bus's, a timeout, the connection's end).
    using Answer = std::function<void(sd_bus_message* reply)>;
    // Fills a call's arguments; a negative number refuses the call.
    using Arguments = std::function<int(sd_bus_message* call)>;
    // A message that came: a signal, say.
    using Listener = std::function<void(sd_bus_message* message)>;

    // Starts connecting to the bus at `address`; null where the address is refused at once
    // (malformed, or nothing listens there).
    static std::unique_ptr<BusConnection> Open(const std::string& address);
    ~BusConnection();
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    // Calls a method; `answer` is called once, unless the connection is ended first. False where
    // the call could not be sent.
    bool Call(const char* destination, const char* path, const char* interface, const char* member,
              const Arguments& arguments, Answer answer, std::uint64_t timeout_us);
    // Calls a method whose answer does not matter.
    bool Tell(const char* destination, const char* path, const char* interface, const char* member,
              const Arguments& arguments);
    // Every message that comes is handed to `listener` before anything else is done with it.
    bool Listen(Listener listener);
    // Asks the bus for the signals `rule` matches (a match rule).
    bool Match(const std::string& rule);

    // What to wait for: the connection's descriptor and events, and the time (CLOCK_MONOTONIC,
    // µs) by which it is to be processed whatever comes (UINT64_MAX: none).
    pollfd PollEntry() const;
    std::uint64_t Deadline() const;
    // CLOCK_MONOTONIC now, in µs, as the deadlines are.
    static std::uint64_t Now();
    // Processes what came, handing each message on; false once the connection is closed.
    bool Process();
    // The bus took the connection (it answered the program's greeting) at some time: a connection
    // that ends before is one the bus refused.
    bool WasUp() const { return up_; }

  private:
    explicit BusConnection(sd_bus* bus) : bus_(bus) {}
    sd_bus_message* NewCall(const char* destination, const char* path, const char* interface,
                            const char* member, const Arguments& arguments);

    sd_bus* bus_;
    bool up_ = false;
};

// A reply's own error, or null where it is no error.
const char* ErrorNameOf(sd_bus_message* reply);

}  // namespace platform
