/*
 * Keeps one input context at fcitx5 on the session bus for as long as fcitx5 runs there, and
 * passes its commits, composition and candidate panel to the listener. The constructor listens to
 * every message, matches fcitx5's NameOwnerChanged signals and asks NameHasOwner; where fcitx5 is
 * present, AskForContext sends CreateInputContext. Each ask carries the owner-change count at its
 * sending, so a context made by an fcitx5 that has since gone is destroyed rather than taken.
 * Answers that come after the call's patience are kept by cookie in late_asks_, and Take catches
 * them. A failed ask is repeated through Deadline and Process.
 */
#include "platform/dbus_methods/fcitx5_client.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/dbus_methods/fcitx5_values.h"

namespace platform {
namespace {

constexpr const char* kService = "org.fcitx.Fcitx5";
constexpr const char* kMethodPath = "/org/freedesktop/portal/inputmethod";
constexpr const char* kMethodInterface = "org.fcitx.Fcitx.InputMethod1";
constexpr const char* kContextInterface = "org.fcitx.Fcitx.InputContext1";
constexpr const char* kBusService = "org.freedesktop.DBus";
constexpr const char* kBusPath = "/org/freedesktop/DBus";
constexpr const char* kProgramName = "qvarn-player";

// The context shows its composition, with its looks, through the program, and hands the program
// its panel where fcitx5 lets it.
constexpr std::uint64_t kPreedit = 1ull << 1;
constexpr std::uint64_t kFormattedPreedit = 1ull << 4;
constexpr std::uint64_t kClientSidePanel = 1ull << 39;

// A context fcitx5 could not make (its answer an error) is asked for again this much later, for
// as long as fcitx5 is on the bus.
constexpr std::uint64_t kAskAgainUs = 500'000;

}  // namespace

// Null where the bus cannot be opened, or where the constructor could not set up its listener, its
// match and its first call.
std::unique_ptr<Fcitx5Client> Fcitx5Client::Connect(const std::string& address,
                                                    const std::string& display,
                                                    MethodListener& listener) {
    std::unique_ptr<BusConnection> connection = BusConnection::Open(address);
    if (!connection) {
        return nullptr;
    }
    std::unique_ptr<Fcitx5Client> client(
        new Fcitx5Client(std::move(connection), display, listener));
    // At this point refused_ is set by the constructor from whether all three of its setup steps
    // went out.
    if (client->refused_) {
        return nullptr;
    }
    return client;
}

Fcitx5Client::Fcitx5Client(std::unique_ptr<BusConnection> connection, std::string display,
                           MethodListener& listener)
    : connection_(std::move(connection)),
      context_(*connection_, kService, kContextInterface, "SetCursorRect"),
      display_(std::move(display)),
      listener_(listener) {
    // Only NameOwnerChanged signals from the bus daemon whose first argument is fcitx5's name
    // reach Take, so it sees fcitx5 coming and going and no other name.
    const std::string owner_changes = std::string("type='signal',sender='") + kBusService +
                                      "',interface='" + kBusService +
                                      "',member='NameOwnerChanged',arg0='" + kService + "'";
    // The && chain stops at the first failure, so a failed Listen leaves the match and the call
    // unsent.
    const bool asked =
        connection_->Listen([this](sd_bus_message* message) { Take(message); }) &&
        connection_->Match(owner_changes) &&
        connection_->Call(
            kBusService, kBusPath, kBusService, "NameHasOwner",
            [](sd_bus_message* call) { return sd_bus_message_append(call, "s", kService); },
            [this](sd_bus_message* reply) {
                // An error or unreadable reply marks the client refused, and Process then returns
                // false. Where no owner is present, nothing is asked; a later NameOwnerChanged
                // that carries a new owner does the asking.
                int has_owner = 0;
                if (ErrorNameOf(reply) != nullptr ||
                    sd_bus_message_read(reply, "b", &has_owner) <= 0) {
                    refused_ = true;
                } else if (has_owner != 0) {
                    AskForContext();
                }
            },
            kContextPatienceUs);
    refused_ = !asked;
}

// Clears any pending retry first, so only a new failed answer sets one again. It returns while an
// ask is in flight or a context is held, which keeps to one ask at a time.
void Fcitx5Client::AskForContext() {
    ask_again_at_ = UINT64_MAX;
    if (asking_ || context_.IsMade()) {
        return;
    }
    // The owner-change count at the time of asking goes with the reply, so TakeContext can tell
    // whether fcitx5 has changed since.
    const unsigned owner = owner_changes_;
    // fcitx5 is told the display with an "x11:" prefix; for example, display ":0" gives "x11::0".
    const std::string display = "x11:" + display_;
    asking_ = connection_->Call(
        kService, kMethodPath, kMethodInterface, "CreateInputContext",
        [&](sd_bus_message* call) {
            // An a(ss) of 2 pairs: the program's name and the display.
            return sd_bus_message_append(call, "a(ss)", 2, "program", kProgramName, "display",
                                         display.c_str());
        },
        [this, owner](sd_bus_message* reply) {
            // Past its patience: the answer is awaited still, and taken as it comes.
            std::uint64_t cookie = 0;
            const char* error = ErrorNameOf(reply);
            // A no-reply error means the call's patience ran out. Its cookie is recorded with the
            // owner count so that the real answer, which Take receives later, still reaches
            // TakeContext. asking_ stays true in the meantime, so no new ask is sent.
            if (error != nullptr && std::strcmp(error, SD_BUS_ERROR_NO_REPLY) == 0 &&
                sd_bus_message_get_reply_cookie(reply, &cookie) >= 0) {
                late_asks_[cookie] = owner;
                return;
            }
            TakeContext(reply, owner);
        },
        kContextPatienceUs);
}

// A context is taken where none is held and the fcitx5 that made it is the one there now; any
// other is destroyed at the fcitx5 that made it, which would keep it for the program else.
void Fcitx5Client::TakeContext(sd_bus_message* reply, unsigned owner) {
    // The answer is current only if no NameOwnerChanged came since the ask. Only a current answer
    // ends the ask; a stale one leaves asking_ as TakeOwnerChange set it.
    const bool current = owner == owner_changes_;
    if (current) {
        asking_ = false;
    }
    const char* path = nullptr;
    // A failed current ask is tried again 500 ms from now. A failed stale one is dropped, because
    // TakeOwnerChange has already asked the new owner.
    if (ErrorNameOf(reply) != nullptr || sd_bus_message_read(reply, "o", &path) <= 0) {
        if (current) {
            ask_again_at_ = connection_->Now() + kAskAgainUs;
        }
        return;
    }
    // A stale context, or a second one while one is held, is destroyed at the unique name that
    // answered, or at the well-known name where the sender is not known.
    if (!current || context_.IsMade()) {
        const char* maker = sd_bus_message_get_sender(reply);
        connection_->Tell(maker != nullptr ? maker : kService, path, kContextInterface, "DestroyIC",
                          {});
        return;
    }
    context_.Take(path, "SetCapability", [](sd_bus_message* call) {
        // The capability bits are 2, 16 and 2^39, sent together as one uint64.
        return sd_bus_message_append(call, "t", kPreedit | kFormattedPreedit | kClientSidePanel);
    });
}

// The answer to an ask past its patience, which the connection hands its listeners as a reply
// it no longer awaits: true where `message` is one, which is then taken.
bool Fcitx5Client::TakeLateContext(sd_bus_message* message) {
    std::uint8_t type = 0;
    std::uint64_t cookie = 0;
    // Only method returns and errors carry a reply cookie; the empty-map check skips the work when
    // no ask is late.
    if (late_asks_.empty() || sd_bus_message_get_type(message, &type) < 0 ||
        (type != SD_BUS_MESSAGE_METHOD_RETURN && type != SD_BUS_MESSAGE_METHOD_ERROR) ||
        sd_bus_message_get_reply_cookie(message, &cookie) < 0) {
        return false;
    }
    const auto found = late_asks_.find(cookie);
    if (found == late_asks_.end()) {
        return false;
    }
    const unsigned owner = found->second;
    // The entry is erased before it is taken, so each late answer is taken at most once.
    late_asks_.erase(found);
    TakeContext(message, owner);
    return true;
}

void Fcitx5Client::ProcessKey(const MethodKey& key, WaitingKeys::Number number) {
    context_.ProcessKey(
        [&](sd_bus_message* call) {
            // The fourth argument is 1 for a release and 0 for a press.
            return sd_bus_message_append(call, "uuubu", key.keysym, key.keycode, key.state,
                                         key.press ? 0 : 1, key.time);
        },
        number, listener_);
}

std::uint64_t Fcitx5Client::Deadline() {
    // The earlier of the connection's deadline and the retry time; with no retry pending,
    // UINT64_MAX leaves the connection's deadline as it is.
    return std::min(connection_->Deadline(), ask_again_at_);
}

bool Fcitx5Client::Process() {
    // When the retry is due it is sent here, and AskForContext clears ask_again_at_.
    if (ask_again_at_ <= connection_->Now()) {
        AskForContext();
    }
    // Returns false once the connection fails, the client is refused or the context has gone
    // silent.
    return connection_->Process() && !refused_ && !context_.IsSilent();
}

void Fcitx5Client::LoseContext() {
    // Only where a context was held are the listener's composition cleared and its candidates
    // hidden.
    if (!context_.Lose()) {
        return;
    }
    listener_.OnComposition({});
    listener_.OnCandidates(std::nullopt);
}

void Fcitx5Client::Take(sd_bus_message* message) {
    // Late replies are checked first because they are replies, not signals, and would match none
    // of the tests below.
    if (TakeLateContext(message) || context_.TakeLateAnswer(message)) {
        return;
    }
    if (sd_bus_message_is_signal(message, kBusService, "NameOwnerChanged") > 0) {
        TakeOwnerChange(message);
        return;
    }
    const auto is = [&](const char* member) { return context_.IsSignalOfTyping(message, member); };
    if (is("CommitString")) {
        const char* text = nullptr;
        // An unreadable commit is dropped.
        if (sd_bus_message_read(message, "s", &text) > 0) {
            listener_.OnCommit(text);
        }
    } else if (is("UpdateFormattedPreedit")) {
        TakePreedit(message);
    } else if (is("UpdateClientSideUI")) {
        TakePanel(message);
    }
}

// fcitx5 came on the bus, or went: a context of the fcitx5 gone is gone with it.
void Fcitx5Client::TakeOwnerChange(sd_bus_message* message) {
    const char* name = nullptr;
    const char* old_owner = nullptr;
    const char* new_owner = nullptr;
    // The name is checked again even though the match rule already filters on it.
    if (sd_bus_message_read(message, "sss", &name, &old_owner, &new_owner) <= 0 ||
        std::strcmp(name, kService) != 0) {
        return;
    }
    // Raising the count makes every ask in flight stale, both the current one and those in
    // late_asks_. Clearing asking_ and the retry lets the new owner be asked at once.
    ++owner_changes_;
    asking_ = false;
    ask_again_at_ = UINT64_MAX;
    LoseContext();
    // An empty new owner means fcitx5 left the bus; nothing is asked until it returns.
    if (*new_owner != '\0') {
        AskForContext();
    }
}

void Fcitx5Client::TakePreedit(sd_bus_message* message) {
    const std::optional<Fcitx5Preedit> preedit = ReadFcitx5Preedit(message);
    // A malformed preedit is ignored, and the listener keeps the composition it was last told.
    if (preedit) {
        listener_.OnComposition(ComposedTextOf(*preedit));
    }
}

void Fcitx5Client::TakePanel(sd_bus_message* message) {
    const std::optional<Fcitx5Panel> panel = ReadFcitx5Panel(message);
    if (!panel) {
        return;
    }
    // A panel with no candidates hides the list.
    if (panel->candidates.empty()) {
        listener_.OnCandidates(std::nullopt);
        return;
    }
    MethodCandidates candidates;
    candidates.texts = panel->candidates;
    candidates.selected = panel->selected;
    // The panel carries no page size, so the number of candidates shown on this page stands in for
    // it.
    candidates.page_size = static_cast<int>(panel->candidates.size());
    // Set only where the text above or below tells a place. For example, "(7 / 208)" with a
    // 10-candidate page and candidate 6 selected gives selection 6 and count 208.
    if (panel->list_place) {
        candidates.list_selection = panel->list_place->selection;
        candidates.list_count = panel->list_place->count;
    }
    listener_.OnCandidates(candidates);
}

}  // namespace platform
