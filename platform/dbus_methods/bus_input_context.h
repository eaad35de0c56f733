#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "platform/dbus_methods/bus_connection.h"
#include "platform/dbus_methods/bus_method_client.h"
#include "platform/dbus_methods/waiting_keys.h"

namespace platform {

// The program's input context at a method over D-Bus: its object path once the method made it,
// and the focus and cursor the program told, told again to a context made anew.
class BusInputContext {
  public:
    // `service` and `interface` name the context's method and interface; `cursor_member` the
    // call that tells it the text's cursor.
    BusInputContext(BusConnection& connection, const char* service, const char* interface,
                    const char* cursor_member);

    bool IsMade() const { return !path_.empty(); }
    // Takes the context the method made: tells it what the program asks of it (`asks`, told by
    // `asks_member`), then the focus and cursor told so far.
    void Take(const char* path, const char* asks_member, const BusConnection::Arguments& asks);
    // The context went with its method. False where there was none.
    bool Lose();
    // Whether `message` is the context's own signal `member`, sent since the program gave the
    // context its first key: what a context sends before that is not of the program's typing (a
    // method that shares its composition among contexts sends a context the program gave up, or
    // one of another program's, on to the context focused next).
    bool IsSignalOfTyping(sd_bus_message* message, const char* member) const;

    bool Tell(const char* member, const BusConnection::Arguments& arguments = {});
    void SetFocus(bool focused);
    void SetCursor(int x, int y, int width, int height);
    // Sends a key by `key`'s arguments; the method's answer, or its silence, an error or a key
    // that could not be sent, reaches `listener` as the key given back.
    void ProcessKey(const BusConnection::Arguments& key, WaitingKeys::Number number,
                    MethodListener& listener);
    // A key went unanswered for kKeyAnswerPatienceUs: the method is taken as gone.
    bool IsSilent() const { return silent_; }
    // Heard no more: what the context sends is passed over.
    void Mute() { muted_ = true; }
    // A key's answer that came after its patience (the connection hands its listeners a reply
    // it no longer awaits): true where `message` is one, which is then taken.
    bool TakeLateAnswer(sd_bus_message* message);
    // A key the context was given is not answered yet, in its time or after.
    bool AwaitsAnswers() const { return awaited_ > 0 || !late_.empty(); }

  private:
    void NoteLate(sd_bus_message* timed_out);

    BusConnection& connection_;
    const char* service_;
    const char* interface_;
    const char* cursor_member_;
    std::string path_;
    bool focused_ = false;
    struct Rect {
        int x, y, width, height;
    };
    std::optional<Rect> cursor_;
    bool silent_ = false;
    bool given_keys_ = false;
    bool muted_ = false;
    // The keys sent whose answer has not come yet, and those of them past their patience, by
    // the cookies of their calls.
    int awaited_ = 0;
    std::set<std::uint64_t> late_;
};

}  // namespace platform
