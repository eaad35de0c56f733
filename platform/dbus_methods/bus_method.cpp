// One thread owns the connections of the program's D-Bus services: the input method's and the
// screen saver's hold. It serves what the window's thread asks (keys, the focus, the cursor, a
// reset, the hold) in the order asked, and processes what the buses send in the order it comes,
// sending events on to SDL's queue as it goes. The two threads share the keys that wait and the
// asks, under one lock; the lock is never held while an event is put in SDL's queue, whose filter
// takes locks of its own. Where no method is reached, the thread waits for a sign that one may be
// there now (its address file or a bus's socket written, D-Bus's X launcher coming, a connection
// ending), never on a timer, save for a look every few seconds at a path whose watch cannot be
// made (inotify used up).
#include "platform/dbus_methods/bus_method.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dbus_methods/bus_addresses.h"
#include "platform/dbus_methods/bus_method_choice.h"
#include "platform/dbus_methods/bus_method_client.h"
#include "platform/dbus_methods/fcitx5_client.h"
#include "platform/dbus_methods/ibus_client.h"
#include "platform/dbus_methods/method_environment.h"
#include "platform/dbus_methods/path_watch.h"
#include "platform/dbus_methods/screen_saver_hold.h"
#include "platform/method_events/input_method_events.h"
#include "platform/system/machine_id.h"
#include "platform/x/connection/x_published_bus.h"

namespace platform {
namespace {

// Looks for a method, or for the session bus, come at most this often: a method that refuses the
// program's context as soon as it is reached is not asked again at once.
constexpr std::uint64_t kLookAgainUs = 500'000;

// As the thread is named among the program's.
constexpr const char* kThreadName = "qvarn-dbus";

thread_local bool sending = false;

// Events put in SDL's queue by the method's thread pass the filter as sent by the method.
class Sending {
  public:
    Sending() { sending = true; }
    ~Sending() { sending = false; }
    Sending(const Sending&) = delete;
    Sending& operator=(const Sending&) = delete;
};

bool SameCandidates(const std::optional<MethodCandidates>& a,
                    const std::optional<MethodCandidates>& b) {
    if (!a || !b) {
        return !a && !b;
    }
    return a->texts == b->texts && a->selected == b->selected && a->page_size == b->page_size &&
           a->list_selection == b->list_selection && a->list_count == b->list_count;
}

struct Ask {
    enum class Kind { kKey, kFocus, kCursor, kReset, kScreenSaverHold };
    Kind kind = Kind::kKey;
    MethodKey key;
    WaitingKeys::Number number = 0;
    // The focus, or the screen saver's hold.
    bool on = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class BusMethodService final : public MethodListener {
  public:
    BusMethodService() = default;
    ~BusMethodService() { End(); }
    BusMethodService(const BusMethodService&) = delete;
    BusMethodService& operator=(const BusMethodService&) = delete;

    void Start(MethodEnvironment environment);
    void End();

    void AskFor(const Ask& ask);
    std::optional<WaitingKeys::Number> KeepKey(const SDL_KeyboardEvent& event,
                                               const std::optional<MethodKey>& key,
                                               bool text_input_on);
    bool KeepText(WaitingKeys::Number number, const SDL_TextInputEvent& text);
    std::bitset<SDL_NUM_SCANCODES> WithMethod();
    bool IsReached();

    void OnCommit(const std::string& utf8) override;
    void OnComposition(const ComposedText& composition) override;
    void OnCandidates(const std::optional<MethodCandidates>& candidates) override;
    void OnKeyAnswer(WaitingKeys::Number number, bool taken) override;

  private:
    void Run();
    void Wake() const;
    void WatchWhereBusesAppear();
    void WaitForNews();
    void Serve(const Ask& ask);
    void Look();
    void LookForMethod();
    std::optional<std::string> SessionBus();
    std::unique_ptr<BusMethodClient> Reach(BusMethodKind kind);
    void LoseMethod();
    void SendAnswered();

    // Known to both threads, under the lock.
    std::mutex mutex_;
    bool running_ = false;
    bool stopping_ = false;
    // Written under the lock, read without it where only a glance is wanted.
    std::atomic<bool> ready_{false};
    bool focus_wanted_ = false;
    WaitingKeys waiting_;
    // Events taken from the keys that wait and not yet in SDL's queue.
    int in_flight_ = 0;
    std::vector<Ask> asks_;

    // Set before the thread starts.
    MethodEnvironment environment_;
    std::vector<BusMethodKind> kinds_;
    std::string machine_id_;
    int wake_ = -1;
    std::thread thread_;

    // The method's thread's own.
    std::unique_ptr<BusMethodClient> client_;
    BusMethodKind client_kind_ = BusMethodKind::kIbus;
    // A method given up for its silence, kept unheard until it answers the keys it was given.
    std::unique_ptr<BusMethodClient> given_up_;
    std::unique_ptr<ScreenSaverHold> hold_;
    // Where a method's bus or the session bus may appear, and whether that was told since the
    // last look, and when the next look may come.
    std::unique_ptr<PathWatch> paths_;
    std::unique_ptr<PublishedBusWatch> published_bus_;
    bool paths_told_ = false;
    bool published_bus_told_ = false;
    bool look_wanted_ = false;
    std::uint64_t next_look_ = 0;
    bool focused_ = false;
    std::optional<Ask> cursor_;
    bool composing_ = false;
    std::optional<MethodCandidates> candidates_;
};

BusMethodService service;

void BusMethodService::Start(MethodEnvironment environment) {
    End();
    const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        return;
    }
    kinds_ = BusMethodsToLookFor(environment);
    environment_ = std::move(environment);
    // ibus names its file of a machine with no identity so.
    machine_id_ = LocalMachineId().value_or("machine-id");
    wake_ = wake;
    {
        std::lock_guard lock(mutex_);
        running_ = true;
        stopping_ = false;
        ready_ = false;
        focus_wanted_ = false;
        waiting_ = WaitingKeys();
        in_flight_ = 0;
        asks_.clear();
    }
    thread_ = std::thread([this] { Run(); });
}

void BusMethodService::End() {
    if (!thread_.joinable()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        running_ = false;
        ready_ = false;
    }
    Wake();
    thread_.join();
    {
        // No key stays the method's past it: its key-up would come to no method.
        std::lock_guard lock(mutex_);
        waiting_ = WaitingKeys();
    }
    close(wake_);
    wake_ = -1;
}

void BusMethodService::Wake() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
}

void BusMethodService::AskFor(const Ask& ask) {
    {
        std::lock_guard lock(mutex_);
        if (!running_) {
            return;
        }
        if (ask.kind == Ask::Kind::kFocus) {
            focus_wanted_ = ask.on;
        }
        asks_.push_back(ask);
    }
    Wake();
}

std::optional<WaitingKeys::Number> BusMethodService::KeepKey(const SDL_KeyboardEvent& event,
                                                             const std::optional<MethodKey>& key,
                                                             bool text_input_on) {
    WaitingKeys::Number number = 0;
    {
        std::lock_guard lock(mutex_);
        if (!running_) {
            return std::nullopt;
        }
        const bool to_method = key && text_input_on && ready_.load() && focus_wanted_;
        if (!to_method && waiting_.IsEmpty() && in_flight_ == 0) {
            if (event.state == SDL_RELEASED) {
                waiting_.LetGo(event.keysym.scancode);
            }
            return std::nullopt;
        }
        number = waiting_.Keep(event);
        if (to_method) {
            Ask ask;
            ask.kind = Ask::Kind::kKey;
            ask.key = *key;
            ask.number = number;
            asks_.push_back(ask);
        } else {
            waiting_.Answer(number, false);
        }
    }
    Wake();
    return number;
}

bool BusMethodService::KeepText(WaitingKeys::Number number, const SDL_TextInputEvent& text) {
    {
        std::lock_guard lock(mutex_);
        if (!running_) {
            return false;
        }
        // A text kept goes on in its place, and one of a key the method took is dropped: either
        // way it is left out of SDL's queue now.
        waiting_.KeepText(number, text);
    }
    Wake();
    return true;
}

bool BusMethodService::IsReached() {
    return ready_.load(std::memory_order_relaxed);
}

std::bitset<SDL_NUM_SCANCODES> BusMethodService::WithMethod() {
    std::lock_guard lock(mutex_);
    return waiting_.WithMethod();
}

void BusMethodService::Run() {
    pthread_setname_np(pthread_self(), kThreadName);
    hold_ = std::make_unique<ScreenSaverHold>();
    WatchWhereBusesAppear();
    look_wanted_ = true;
    next_look_ = 0;
    for (;;) {
        std::vector<Ask> asks;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                break;
            }
            asks.swap(asks_);
        }
        // What came is taken before the keys asked since are sent: what a context sent before the
        // program's first key reaches it as such.
        if (client_ && !client_->Process()) {
            LoseMethod();
        }
        if (given_up_ && !given_up_->AwaitsLateAnswers()) {
            given_up_.reset();
            look_wanted_ = true;
        }
        hold_->Process();
        for (const Ask& ask : asks) {
            Serve(ask);
        }
        // Where a bus may have come or gone, a method given up is let go: another may be there.
        const bool paths_changed = paths_->TakeChanges(std::exchange(paths_told_, false));
        const bool published_bus_changed = (std::exchange(published_bus_told_, false) ||
                                            (published_bus_ && published_bus_->NoticeQueued())) &&
                                           published_bus_->TakeNotices();
        if (paths_changed || published_bus_changed) {
            given_up_.reset();
            look_wanted_ = true;
        }
        if (look_wanted_ && BusConnection::Now() >= next_look_) {
            Look();
        }
        // A notice read with the published address is not told by the descriptor.
        if (published_bus_ && published_bus_->NoticeQueued()) {
            Wake();
        }
        {
            std::lock_guard lock(mutex_);
            ready_ = running_ && client_ && client_->IsReady();
        }
        SendAnswered();
        WaitForNews();
    }
    client_.reset();
    given_up_.reset();
    hold_.reset();
    paths_.reset();
    published_bus_.reset();
    composing_ = false;
    candidates_.reset();
    focused_ = false;
    cursor_.reset();
}

// ibus's address file (or the socket its address names), and the session bus's socket or, where
// no address names one, D-Bus's X launcher: made once, as the thread starts.
void BusMethodService::WatchWhereBusesAppear() {
    std::vector<std::string> paths;
    if (std::find(kinds_.begin(), kinds_.end(), BusMethodKind::kIbus) != kinds_.end()) {
        if (environment_.ibus_address.empty()) {
            paths.push_back(IbusAddressFile(environment_, machine_id_));
        } else {
            const std::vector<std::string> sockets = SocketPathsOf(environment_.ibus_address);
            paths.insert(paths.end(), sockets.begin(), sockets.end());
        }
    }
    if (environment_.session_bus_address.empty()) {
        if (!environment_.runtime_folder.empty()) {
            paths.push_back(environment_.runtime_folder + "/bus");
        }
        published_bus_ = std::make_unique<PublishedBusWatch>(environment_.display, machine_id_);
    } else {
        const std::vector<std::string> sockets = SocketPathsOf(environment_.session_bus_address);
        paths.insert(paths.end(), sockets.begin(), sockets.end());
    }
    paths_ = std::make_unique<PathWatch>(paths);
}

// Until something comes: an ask, what a bus sends, a sign that a bus may be there now, or the
// time a call's answer or the next look is due.
void BusMethodService::WaitForNews() {
    std::vector<pollfd> entries = {{wake_, POLLIN, 0}};
    std::uint64_t deadline = look_wanted_ ? next_look_ : UINT64_MAX;
    deadline = std::min(deadline, paths_->Deadline());
    for (BusMethodClient* client : {client_.get(), given_up_.get()}) {
        if (client != nullptr) {
            entries.push_back(client->Connection().PollEntry());
            deadline = std::min(deadline, client->Deadline());
        }
    }
    if (BusConnection* hold = hold_->Connection()) {
        entries.push_back(hold->PollEntry());
        deadline = std::min(deadline, hold->Deadline());
    }
    const std::size_t paths_entry = entries.size();
    entries.push_back({paths_->Descriptor(), POLLIN, 0});
    const std::size_t published_bus_entry = entries.size();
    entries.push_back({published_bus_ ? published_bus_->Descriptor() : -1, POLLIN, 0});
    const std::uint64_t now = BusConnection::Now();
    const int timeout_ms = deadline == UINT64_MAX
                               ? -1
                               : static_cast<int>(std::min<std::uint64_t>(
                                     deadline > now ? (deadline - now + 999) / 1000 : 0, 60'000));
    poll(entries.data(), entries.size(), timeout_ms);
    paths_told_ = entries[paths_entry].revents != 0;
    published_bus_told_ = entries[published_bus_entry].revents != 0;
    std::uint64_t woken = 0;
    [[maybe_unused]] const ssize_t read_count = read(wake_, &woken, sizeof woken);
}

void BusMethodService::Serve(const Ask& ask) {
    switch (ask.kind) {
        case Ask::Kind::kKey:
            if (client_ && client_->IsReady()) {
                client_->ProcessKey(ask.key, ask.number);
            } else {
                OnKeyAnswer(ask.number, false);
            }
            break;
        case Ask::Kind::kFocus:
            focused_ = ask.on;
            if (client_) {
                client_->SetFocus(focused_);
            }
            break;
        case Ask::Kind::kCursor:
            cursor_ = ask;
            if (client_) {
                client_->SetCursor(ask.x, ask.y, ask.width, ask.height);
            }
            break;
        case Ask::Kind::kReset:
            if (client_) {
                client_->Reset();
            }
            break;
        case Ask::Kind::kScreenSaverHold:
            hold_->Want(ask.on);
            look_wanted_ = look_wanted_ || hold_->NeedsBus();
            break;
    }
}

// What may have come since the last look: a method, where none is ready, and the session bus,
// where the hold wants it.
void BusMethodService::Look() {
    look_wanted_ = false;
    next_look_ = BusConnection::Now() + kLookAgainUs;
    if (!given_up_ && (!client_ || !client_->IsReady())) {
        LookForMethod();
    }
    if (hold_->NeedsBus()) {
        hold_->Reach(SessionBus());
    }
}

// A method reached but not ready (fcitx5 not on its bus, say) gives way to one found before it in
// the order.
void BusMethodService::LookForMethod() {
    for (const BusMethodKind kind : kinds_) {
        if (client_ && (client_->IsReady() || kind == client_kind_)) {
            return;
        }
        std::unique_ptr<BusMethodClient> reached = Reach(kind);
        if (!reached) {
            continue;
        }
        LoseMethod();
        client_ = std::move(reached);
        client_kind_ = kind;
        client_->SetFocus(focused_);
        if (cursor_) {
            client_->SetCursor(cursor_->x, cursor_->y, cursor_->width, cursor_->height);
        }
        return;
    }
}

std::optional<std::string> BusMethodService::SessionBus() {
    return SessionBusAddress(environment_, [this]() -> std::optional<std::string> {
        return published_bus_ ? published_bus_->Address() : std::nullopt;
    });
}

std::unique_ptr<BusMethodClient> BusMethodService::Reach(BusMethodKind kind) {
    if (kind == BusMethodKind::kIbus) {
        const std::optional<std::string> address = IbusAddress(environment_, machine_id_);
        return address ? IbusClient::Connect(*address, *this) : nullptr;
    }
    const std::optional<std::string> address = SessionBus();
    return address ? Fcitx5Client::Connect(*address, environment_.display, *this) : nullptr;
}

// The keys that wait act as with no method, and what the method showed goes.
void BusMethodService::LoseMethod() {
    if (!client_) {
        return;
    }
    // A method silent past its patience is not asked for a context anew until it answered the
    // keys it was given: it would hand a new context what it makes of them.
    if (client_->IsSilent()) {
        client_->GiveUp();
        given_up_ = std::move(client_);
    } else {
        // A connection the bus refused at its start (a tcp bus that wants credentials the program
        // cannot show there, say) tells nothing new: that bus is looked for again only on a sign.
        look_wanted_ = look_wanted_ || client_->Connection().WasUp();
        client_.reset();
    }
    {
        std::lock_guard lock(mutex_);
        ready_ = false;
        waiting_.GiveAllBack();
    }
    SendAnswered();
    OnComposition({});
    OnCandidates(std::nullopt);
}

void BusMethodService::SendAnswered() {
    std::vector<SDL_Event> events;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        events = waiting_.TakeAnswered();
        if (events.empty()) {
            return;
        }
        ++in_flight_;
    }
    {
        const Sending sending_scope;
        for (SDL_Event& event : events) {
            SDL_PushEvent(&event);
        }
    }
    std::lock_guard lock(mutex_);
    --in_flight_;
}

void BusMethodService::OnCommit(const std::string& utf8) {
    composing_ = false;
    const Sending sending_scope;
    SendCommittedText(utf8);
}

void BusMethodService::OnComposition(const ComposedText& composition) {
    if (composition.utf8.empty() && !composing_) {
        return;
    }
    composing_ = !composition.utf8.empty();
    const Sending sending_scope;
    SendComposition(composition);
}

void BusMethodService::OnCandidates(const std::optional<MethodCandidates>& candidates) {
    if (SameCandidates(candidates, candidates_)) {
        return;
    }
    candidates_ = candidates;
    const Sending sending_scope;
    SendCandidates(candidates);
}

void BusMethodService::OnKeyAnswer(WaitingKeys::Number number, bool taken) {
    {
        std::lock_guard lock(mutex_);
        waiting_.Answer(number, taken);
    }
    SendAnswered();
}

}  // namespace

void StartBusMethod() {
    service.Start(ReadMethodEnvironment());
}

void EndBusMethod() {
    service.End();
}

void SetBusMethodFocus(bool focused) {
    Ask ask;
    ask.kind = Ask::Kind::kFocus;
    ask.on = focused;
    service.AskFor(ask);
}

void SetBusMethodCursor(int x, int y, int width, int height) {
    Ask ask;
    ask.kind = Ask::Kind::kCursor;
    ask.x = x;
    ask.y = y;
    ask.width = width;
    ask.height = height;
    service.AskFor(ask);
}

void HoldScreenSaverOverBus(bool held) {
    Ask ask;
    ask.kind = Ask::Kind::kScreenSaverHold;
    ask.on = held;
    service.AskFor(ask);
}

void ResetBusMethod() {
    Ask ask;
    ask.kind = Ask::Kind::kReset;
    service.AskFor(ask);
}

std::optional<std::uint64_t> KeepKeyForBusMethod(const SDL_KeyboardEvent& event,
                                                 const std::optional<MethodKey>& key,
                                                 bool text_input_on) {
    return service.KeepKey(event, key, text_input_on);
}

bool KeepTextForBusMethod(std::uint64_t number, const SDL_TextInputEvent& text) {
    return service.KeepText(number, text);
}

std::bitset<SDL_NUM_SCANCODES> KeysWithBusMethod() {
    return service.WithMethod();
}

bool IsSentByBusMethod() {
    return sending;
}

bool IsBusMethodReached() {
    return service.IsReached();
}

}  // namespace platform
