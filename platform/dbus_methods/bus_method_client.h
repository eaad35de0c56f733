#pragma once

#include <optional>
#include <string>

#include "platform/dbus_methods/bus_connection.h"
#include "platform/dbus_methods/waiting_keys.h"
#include "platform/method_events/input_method_events.h"
#include "platform/x/keys/x_method_key.h"

namespace platform {

// What an input method tells the program, as its input context's signals and answers say.
class MethodListener {
  public:
    virtual void OnCommit(const std::string& utf8) = 0;
    // The composition, its part being converted and its clauses.
    virtual void OnComposition(const ComposedText& composition) = 0;
    virtual void OnCandidates(const std::optional<MethodCandidates>& candidates) = 0;
    // The method's answer to a key; no answer in time, or an error, gives it back.
    virtual void OnKeyAnswer(WaitingKeys::Number number, bool taken) = 0;

  protected:
    ~MethodListener() = default;
};

// An input method reached over D-Bus, with one input context of the program's: made, used and
// ended on the method's thread.
class BusMethodClient {
  public:
    virtual ~BusMethodClient() = default;

    // The context is made: keys go to it.
    virtual bool IsReady() const = 0;
    // Focused while the window has the focus and takes text.
    virtual void SetFocus(bool focused) = 0;
    // Where the text's cursor is on the screen, for what the method shows of its own.
    virtual void SetCursor(int x, int y, int width, int height) = 0;
    // Drops the composition under way.
    virtual void Reset() = 0;
    virtual void ProcessKey(const MethodKey& key, WaitingKeys::Number number) = 0;

    virtual BusConnection& Connection() = 0;
    // The time (CLOCK_MONOTONIC, µs) by which Process is to run, whatever comes (UINT64_MAX:
    // none): the connection's, or the client's own.
    virtual std::uint64_t Deadline() { return Connection().Deadline(); }
    // Processes what came; false once the method is out of reach: its connection ended, it
    // refused the context, or it let a key go unanswered for kKeyAnswerPatienceUs (silent).
    virtual bool Process() = 0;
    virtual bool IsSilent() const = 0;
    // Given up for its silence: the composition under way is dropped (told after the keys the
    // method has yet to take, so that it leaves nothing to commit as the context goes), and what
    // the context sends is heard no more.
    virtual void GiveUp() = 0;
    // Given up: processes what came; true while a key the context was given is unanswered and
    // the connection open (a context made anew meanwhile could be handed what the method makes
    // of those keys).
    virtual bool AwaitsLateAnswers() = 0;
};

// The time a method has to answer a key before it is taken as gone.
constexpr std::uint64_t kKeyAnswerPatienceUs = 4'000'000;
// The time a method has to make the program's context.
constexpr std::uint64_t kContextPatienceUs = 5'000'000;

}  // namespace platform
