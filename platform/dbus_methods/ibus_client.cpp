/*
 * Keeps one ibus input context and passes its commits, composition and candidates to the listener.
 * The context is asked for once in the constructor, and a failed answer refuses the client for
 * good. ibus sends each of the preedit, lookup table and auxiliary text as an Update signal
 * carrying the content and its visibility, plus separate Show and Hide signals. The last content
 * is therefore stored, so that a Show can tell the listener again. The auxiliary text is never
 * shown itself; it serves only to find the candidate page's place in the whole list.
 */
#include "platform/dbus_methods/ibus_client.h"

#include <utility>

namespace platform {
namespace {

constexpr const char* kService = "org.freedesktop.IBus";
constexpr const char* kPath = "/org/freedesktop/IBus";
constexpr const char* kContextInterface = "org.freedesktop.IBus.InputContext";
constexpr const char* kProgramName = "qvarn-player";

// The context shows its composition, its candidates and the text beside them through the program
// (so that ibus's panel shows none of them in a window of its own), which has the focus of its own
// window.
constexpr std::uint32_t kPreeditText = 1u << 0;
constexpr std::uint32_t kAuxiliaryText = 1u << 1;
constexpr std::uint32_t kLookupTable = 1u << 2;
constexpr std::uint32_t kFocus = 1u << 3;
constexpr std::uint32_t kReleaseMask = 1u << 30;
// ibus numbers the keys from the keyboard's own numbers, 8 below the window system's.
constexpr std::uint32_t kKeycodeOffset = 8;

}  // namespace

// Null where the bus cannot be opened, or where the listener or the context call could not be set
// up.
std::unique_ptr<IbusClient> IbusClient::Connect(const std::string& address,
                                                MethodListener& listener) {
    std::unique_ptr<BusConnection> connection = BusConnection::Open(address);
    if (!connection) {
        return nullptr;
    }
    std::unique_ptr<IbusClient> client(new IbusClient(std::move(connection), listener));
    if (client->refused_) {
        return nullptr;
    }
    return client;
}

IbusClient::IbusClient(std::unique_ptr<BusConnection> connection, MethodListener& listener)
    : connection_(std::move(connection)),
      context_(*connection_, kService, kContextInterface, "SetCursorLocation"),
      listener_(listener) {
    // The context is asked for only here; there is no retry.
    const bool asked =
        connection_->Listen([this](sd_bus_message* message) { Take(message); }) &&
        connection_->Call(
            kService, kPath, kService, "CreateInputContext",
            [](sd_bus_message* call) { return sd_bus_message_append(call, "s", kProgramName); },
            [this](sd_bus_message* reply) { TakeContext(reply); }, kContextPatienceUs);
    refused_ = !asked;
}

void IbusClient::TakeContext(sd_bus_message* reply) {
    const char* path = nullptr;
    // An error or unreadable path marks the client refused, and Process then returns false.
    if (ErrorNameOf(reply) != nullptr || sd_bus_message_read(reply, "o", &path) <= 0) {
        refused_ = true;
        return;
    }
    context_.Take(path, "SetCapabilities", [](sd_bus_message* call) {
        // Capability bits 1, 2, 4 and 8, sent as one uint32 (15).
        return sd_bus_message_append(call, "u",
                                     kPreeditText | kAuxiliaryText | kLookupTable | kFocus);
    });
}

void IbusClient::ProcessKey(const MethodKey& key, WaitingKeys::Number number) {
    // Keycodes below 8 are sent as 0 so the unsigned subtraction cannot wrap; for example, keycode
    // 38 goes out as 30.
    const std::uint32_t keycode = key.keycode >= kKeycodeOffset ? key.keycode - kKeycodeOffset : 0;
    // A release is sent as the state with bit 30 set.
    const std::uint32_t state = key.state | (key.press ? 0 : kReleaseMask);
    context_.ProcessKey(
        [&](sd_bus_message* call) {
            return sd_bus_message_append(call, "uuu", key.keysym, keycode, state);
        },
        number, listener_);
}

bool IbusClient::Process() {
    return connection_->Process() && !refused_ && !context_.IsSilent();
}

void IbusClient::Take(sd_bus_message* message) {
    if (context_.TakeLateAnswer(message)) {
        return;
    }
    const auto is = [&](const char* member) { return context_.IsSignalOfTyping(message, member); };
    if (is("CommitText")) {
        // Only the text of the IBusText is committed; its attributes are dropped.
        if (const std::optional<IbusText> text = ReadIbusText(message)) {
            listener_.OnCommit(text->text);
        }
    } else if (is("UpdatePreeditText") || is("UpdatePreeditTextWithMode")) {
        // Both signals are read the same way: text, cursor, visibility. Any argument after those
        // is left unread.
        TakePreedit(message);
    } else if (is("ShowPreeditText")) {
        ShowPreedit(true);
    } else if (is("HidePreeditText")) {
        ShowPreedit(false);
    } else if (is("UpdateLookupTable")) {
        TakeLookupTable(message);
    } else if (is("ShowLookupTable")) {
        ShowCandidates(true);
    } else if (is("HideLookupTable")) {
        ShowCandidates(false);
    } else if (is("UpdateAuxiliaryText")) {
        TakeAuxiliaryText(message);
    } else if (is("ShowAuxiliaryText")) {
        ShowAuxiliaryText(true);
    } else if (is("HideAuxiliaryText")) {
        ShowAuxiliaryText(false);
    }
}

void IbusClient::TakePreedit(sd_bus_message* message) {
    std::optional<IbusText> text = ReadIbusText(message);
    std::uint32_t cursor = 0;
    int visible = 0;
    // The cursor is in characters. A malformed signal changes nothing.
    if (!text || sd_bus_message_read(message, "ub", &cursor, &visible) <= 0) {
        return;
    }
    preedit_ = std::move(*text);
    preedit_cursor_ = cursor;
    ShowPreedit(visible != 0);
}

void IbusClient::ShowPreedit(bool visible) {
    // A hidden or empty preedit clears the composition, while the stored preedit is kept for a
    // later Show.
    if (!visible || preedit_.text.empty()) {
        listener_.OnComposition({});
        return;
    }
    listener_.OnComposition(ComposedTextOf(preedit_, preedit_cursor_));
}

void IbusClient::TakeLookupTable(sd_bus_message* message) {
    std::optional<IbusLookupTable> table = ReadIbusLookupTable(message);
    int visible = 0;
    if (!table || sd_bus_message_read(message, "b", &visible) <= 0) {
        return;
    }
    // The table is stored before it is shown, so a later ShowLookupTable can reuse it.
    table_ = std::move(table);
    ShowCandidates(visible != 0);
}

void IbusClient::ShowCandidates(bool visible) {
    // Records whether the listener currently holds a list, which ShowAuxiliaryText relies on.
    candidates_shown_ = visible && table_ && !table_->candidates.empty();
    if (!candidates_shown_) {
        listener_.OnCandidates(std::nullopt);
        return;
    }
    MethodCandidates candidates;
    candidates.texts = table_->candidates;
    candidates.selected = SelectedOfTable();
    // The page size comes from the table, not from the number of candidates.
    candidates.page_size = static_cast<int>(table_->page_size);
    if (const std::optional<CandidateListPlace> place = ToldPlace()) {
        candidates.list_selection = place->selection;
        candidates.list_count = place->count;
    }
    listener_.OnCandidates(candidates);
}

int IbusClient::SelectedOfTable() const {
    // The cursor counts as a selection only while it is visible and inside the candidates.
    const bool selected = table_->cursor_visible && table_->cursor < table_->candidates.size();
    return selected ? static_cast<int>(table_->cursor) : -1;
}

// A table of more candidates than a page holds is the method's whole list; one of a page at most
// may be the page of a longer list, whose place the auxiliary text may tell.
std::optional<CandidateListPlace> IbusClient::ToldPlace() const {
    // For example, a table of 25 candidates with a page size of 10 is the whole list, so no place
    // is looked for.
    if (!auxiliary_visible_ || table_->candidates.size() > table_->page_size) {
        return std::nullopt;
    }
    return ToldPlaceOfPage(auxiliary_, static_cast<int>(table_->candidates.size()),
                           SelectedOfTable());
}

void IbusClient::TakeAuxiliaryText(sd_bus_message* message) {
    std::optional<IbusText> text = ReadIbusText(message);
    int visible = 0;
    if (!text || sd_bus_message_read(message, "b", &visible) <= 0) {
        return;
    }
    // The text is stored whether or not it is visible, so a later Show can use it.
    auxiliary_ = std::move(text->text);
    ShowAuxiliaryText(visible != 0);
}

// The program shows nothing of the auxiliary text but the place of the candidates' page it may
// tell: the list shown is told again, with the place as it is now.
void IbusClient::ShowAuxiliaryText(bool visible) {
    auxiliary_visible_ = visible;
    // The list is told again only where one is shown, so hidden candidates stay hidden.
    if (candidates_shown_) {
        ShowCandidates(true);
    }
}

}  // namespace platform
