#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dbus_methods/ibus_values.h"

namespace test {

// An IBusText variant as ibus sends it: the type name, no attachments, the text and its
// attribute list.
int AppendIbusText(sd_bus_message* m, const std::string& text,
                   const std::vector<platform::IbusAttribute>& attributes);

// A stand-in of ibus's daemon on a bus of its own, at a socket in `folder`: it answers a
// program's Hello, makes its input context, and answers each key as the test says, sending what
// the test says before the answer. It may be paused (as a stopped process: nothing is read or
// answered until it goes on) and closed (as when it quits). Runs on a thread of its own.
class FakeIbus {
  public:
    // What the method sends on the context's account.
    struct Signal {
        enum class Kind {
            kCommit,
            kPreedit,
            kLookupTable,
            kAuxiliaryText,
            kShowAuxiliaryText,
            kHideAuxiliaryText
        };
        Kind kind = Kind::kCommit;
        // A commit's, a composition's or an auxiliary text's; the auxiliary text is sent shown.
        std::string text;
        // A composition's cursor and the run shown with a background (none where start == end).
        std::uint32_t cursor = 0;
        std::uint32_t selected_start = 0;
        std::uint32_t selected_end = 0;
        // A lookup table's candidates, cursor and page size; shown where not empty.
        std::vector<std::string> candidates;
        std::uint32_t page_size = 0;
    };
    struct Answer {
        bool taken = false;
        std::vector<Signal> before;
    };
    // Answers a key (its key symbol, and whether it is a press).
    using Answerer = std::function<Answer(std::uint32_t keysym, bool press)>;

    // Takes Return, committing `text` with it, as at a composition's end; gives the other keys
    // back.
    static Answerer TakingReturnCommitting(const std::string& text);

    explicit FakeIbus(const std::string& folder);
    ~FakeIbus();
    FakeIbus(const FakeIbus&) = delete;
    FakeIbus& operator=(const FakeIbus&) = delete;

    std::string Address() const;
    // The daemon's address file as a running daemon writes it, naming this one (the pid, this
    // process's).
    std::string AddressFile() const;
    void SetAnswerer(Answerer answerer);
    // Returns once the method took the change: paused, nothing sent to it after is read.
    void Pause(bool paused);
    // Ends every connection and listens no more.
    void Close();
    // Sends `signal` on each connection's context, with no key asked for: what a method sends on
    // its own, as a commit of a composition left over from before. Returns once it is written.
    void Send(const Signal& signal);

    // The key events the method was given (presses and releases), whether its context is
    // focused, and the capabilities the program last set on it (0 before it set any).
    int KeysGiven() const;
    // The connections it took.
    int Connections() const;
    // A program's connection waits to be taken (as while the method is paused).
    bool ConnectionWaits() const;
    bool Focused() const;
    std::uint32_t Capabilities() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace test
