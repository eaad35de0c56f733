#pragma once

#include <systemd/sd-bus.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace test {

// A service of the test's own on a message bus, under a well-known name: it answers each method
// call made to it (by that name or by its connection's unique name) as the test says (an empty
// reply where it says nothing), keeps a line of each call, and may give its name up and take it
// again. Runs on a thread of its own.
class FakeBusService {
  public:
    // Replies to `call` (sd_bus_reply_method_return or _errorf); a negative number is an error.
    using Answerer = std::function<int(sd_bus_message* call)>;

    // `name` is asked for at once, where `take_name` says so.
    FakeBusService(const std::string& address, const std::string& name, bool take_name = true);
    ~FakeBusService();
    FakeBusService(const FakeBusService&) = delete;
    FakeBusService& operator=(const FakeBusService&) = delete;

    // Connected, with its name taken where it was asked for.
    bool IsUp() const;
    // The calls of `member` (on any path) are answered by `answerer`.
    void Answer(const std::string& member, Answerer answerer);
    void TakeName();
    void GiveNameUp();
    // Each call made to the service so far, as "Member" and its first argument where that is a
    // string or a number: "Inhibit qvarn-player", "UnInhibit 7"; and "Gone" where a connection
    // that called it left the bus.
    std::vector<std::string> Calls() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace test
