/*
 * Fakes an IBus daemon for input-method tests. It listens on a Unix socket in a given folder and
 * serves each connection as its own D-Bus server, answering the bus, IBus and input-context calls
 * a client makes and emitting input-context signals. One thread does all the socket and bus work.
 * Test-side methods set flags or queue signals in State under its mutex and wake the thread
 * through an eventfd; Pause and Send then wait on a condition variable until the thread has taken
 * the change.
 */
#include "tests/support/fake_ibus.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <systemd/sd-bus.h>
#include <systemd/sd-id128.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace test {
namespace {

constexpr const char* kContextPath = "/org/freedesktop/IBus/InputContext_1";
constexpr const char* kContextInterface = "org.freedesktop.IBus.InputContext";

}  // namespace

// Appends an IBusText as a variant: a struct of the type name, an empty property dict and the
// text, then a variant holding an IBusAttrList whose array has one IBusAttribute variant per
// attribute. Each step runs only while r is non-negative, so the first error is returned and later
// calls are skipped.
int AppendIbusText(sd_bus_message* m, const std::string& text,
                   const std::vector<platform::IbusAttribute>& attributes) {
    int r = sd_bus_message_open_container(m, 'v', "(sa{sv}sv)");
    r = r < 0 ? r : sd_bus_message_open_container(m, 'r', "sa{sv}sv");
    r = r < 0 ? r : sd_bus_message_append(m, "sa{sv}s", "IBusText", 0, text.c_str());
    r = r < 0 ? r : sd_bus_message_open_container(m, 'v', "(sa{sv}av)");
    r = r < 0 ? r : sd_bus_message_open_container(m, 'r', "sa{sv}av");
    r = r < 0 ? r : sd_bus_message_append(m, "sa{sv}", "IBusAttrList", 0);
    r = r < 0 ? r : sd_bus_message_open_container(m, 'a', "v");
    for (const platform::IbusAttribute& a : attributes) {
        r = r < 0 ? r : sd_bus_message_open_container(m, 'v', "(sa{sv}uuuu)");
        r = r < 0 ? r
                  : sd_bus_message_append(m, "(sa{sv}uuuu)", "IBusAttribute", 0, a.type, a.value,
                                          a.start, a.end);
        r = r < 0 ? r : sd_bus_message_close_container(m);
    }
    // Five closes end, innermost first, the array, the list struct, the list variant, the text
    // struct and the text variant opened above.
    for (int i = 0; i < 5 && r >= 0; ++i) {
        r = sd_bus_message_close_container(m);
    }
    return r;
}

namespace {

// An IBusText with one background run where one is given.
int AppendText(sd_bus_message* m, const std::string& text, std::uint32_t start = 0,
               std::uint32_t end = 0) {
    std::vector<platform::IbusAttribute> attributes;
    // An empty or reversed range adds no attribute: AppendText(m, "ab", 1, 1) gives a plain text.
    if (start < end) {
        attributes.push_back({3u, 0x808080u, start, end});
    }
    return AppendIbusText(m, text, attributes);
}

// Appends an IBusLookupTable variant: page size, cursor, the fixed values 1, 0 and 0, the
// candidates as texts in an array, and a second array left empty.
int AppendTable(sd_bus_message* m, const FakeIbus::Signal& table) {
    int r = sd_bus_message_open_container(m, 'v', "(sa{sv}uubbiavav)");
    r = r < 0 ? r : sd_bus_message_open_container(m, 'r', "sa{sv}uubbiavav");
    r = r < 0 ? r
              : sd_bus_message_append(m, "sa{sv}uubbi", "IBusLookupTable", 0, table.page_size,
                                      table.cursor, 1, 0, 0);
    r = r < 0 ? r : sd_bus_message_open_container(m, 'a', "v");
    for (const std::string& candidate : table.candidates) {
        r = r < 0 ? r : AppendText(m, candidate);
    }
    r = r < 0 ? r : sd_bus_message_close_container(m);
    r = r < 0 ? r : sd_bus_message_append(m, "av", 0);
    r = r < 0 ? r : sd_bus_message_close_container(m);
    return r < 0 ? r : sd_bus_message_close_container(m);
}

const char* MemberOf(FakeIbus::Signal::Kind kind) {
    switch (kind) {
        case FakeIbus::Signal::Kind::kCommit:
            return "CommitText";
        case FakeIbus::Signal::Kind::kPreedit:
            return "UpdatePreeditText";
        case FakeIbus::Signal::Kind::kLookupTable:
            return "UpdateLookupTable";
        case FakeIbus::Signal::Kind::kAuxiliaryText:
            return "UpdateAuxiliaryText";
        case FakeIbus::Signal::Kind::kShowAuxiliaryText:
            return "ShowAuxiliaryText";
        case FakeIbus::Signal::Kind::kHideAuxiliaryText:
            return "HideAuxiliaryText";
    }
    return "";
}

void Emit(sd_bus* bus, const FakeIbus::Signal& signal) {
    const char* member = MemberOf(signal.kind);
    sd_bus_message* m = nullptr;
    if (sd_bus_message_new_signal(bus, &m, kContextPath, kContextInterface, member) < 0) {
        return;
    }
    int r = 0;
    switch (signal.kind) {
        case FakeIbus::Signal::Kind::kCommit:
            r = AppendText(m, signal.text);
            break;
        case FakeIbus::Signal::Kind::kPreedit:
            r = AppendText(m, signal.text, signal.selected_start, signal.selected_end);
            // Preedit text is followed by the cursor position and a boolean set to 1.
            r = r < 0 ? r : sd_bus_message_append(m, "ub", signal.cursor, 1);
            break;
        case FakeIbus::Signal::Kind::kLookupTable:
            r = AppendTable(m, signal);
            // The table's trailing boolean is 1 only when there are candidates.
            r = r < 0 ? r : sd_bus_message_append(m, "b", signal.candidates.empty() ? 0 : 1);
            break;
        case FakeIbus::Signal::Kind::kAuxiliaryText:
            r = AppendText(m, signal.text);
            r = r < 0 ? r : sd_bus_message_append(m, "b", 1);
            break;
        case FakeIbus::Signal::Kind::kShowAuxiliaryText:
        case FakeIbus::Signal::Kind::kHideAuxiliaryText:
            break;
    }
    if (r >= 0) {
        // A signal whose body failed to build is not sent; the message is unreferenced either way.
        sd_bus_send(bus, m, nullptr);
    }
    sd_bus_message_unref(m);
}

}  // namespace

struct FakeIbus::State {
    std::string socket_path;
    int listener = -1;
    int wake = -1;
    std::mutex mutex;
    Answerer answerer;
    bool paused = false;
    bool closing = false;
    bool ending = false;
    std::vector<sd_bus*> buses;
    std::vector<Signal> to_send;
    // The pause the thread is in, and a change of what it was asked (a pause, a signal to send)
    // taken.
    bool paused_taken = false;
    std::condition_variable taken;
    // Atomics, so the getters read them without the mutex while the thread updates them.
    std::atomic<int> keys_given{0};
    std::atomic<int> connections{0};
    std::atomic<bool> focused{false};
    std::atomic<std::uint32_t> capabilities{0};
    std::thread thread;

    void Wake() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(wake, &one, sizeof one);
    }

    void Accept() {
        const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) {
            return;
        }
        sd_bus* bus = nullptr;
        sd_id128_t id;
        // Each connection is its own sd-bus server with a fresh random id; with no broker, this
        // process answers the client's Hello and AddMatch itself.
        sd_id128_randomize(&id);
        if (sd_bus_new(&bus) < 0 || sd_bus_set_fd(bus, connection, connection) < 0 ||
            sd_bus_set_server(bus, 1, id) < 0 || sd_bus_start(bus) < 0) {
            close(connection);
            sd_bus_unref(bus);
            return;
        }
        // The tables are static so they outlive this call; every bus gets the same ones, with this
        // State as userdata.
        static const sd_bus_vtable kBus[] = {SD_BUS_VTABLE_START(0),
                                             SD_BUS_METHOD(
                                                 "Hello", "", "s",
                                                 [](sd_bus_message* m, void*, sd_bus_error*) {
                                                     return sd_bus_reply_method_return(m, "s",
                                                                                       ":1.1");
                                                 },
                                                 0),
                                             SD_BUS_METHOD(
                                                 "AddMatch", "s", "",
                                                 [](sd_bus_message* m, void*, sd_bus_error*) {
                                                     return sd_bus_reply_method_return(m, "");
                                                 },
                                                 0),
                                             SD_BUS_VTABLE_END};
        static const sd_bus_vtable kIbus[] = {SD_BUS_VTABLE_START(0),
                                              SD_BUS_METHOD(
                                                  "CreateInputContext", "s", "o",
                                                  [](sd_bus_message* m, void*, sd_bus_error*) {
                                                      // Every client gets the one context path, so all
                                                      // connections share one context's focus,
                                                      // capabilities and key count.
                                                      return sd_bus_reply_method_return(
                                                          m, "o", kContextPath);
                                                  },
                                                  0),
                                              SD_BUS_VTABLE_END};
        static const sd_bus_vtable kContext[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("ProcessKeyEvent", "uuu", "b", &State::ProcessKey, 0),
            SD_BUS_METHOD("FocusIn", "", "", &State::FocusIn, 0),
            SD_BUS_METHOD("FocusOut", "", "", &State::FocusOut, 0),
            SD_BUS_METHOD("Reset", "", "", &State::Nothing, 0),
            SD_BUS_METHOD("SetCapabilities", "u", "", &State::SetCapabilities, 0),
            SD_BUS_METHOD("SetCursorLocation", "iiii", "", &State::Nothing, 0),
            SD_BUS_VTABLE_END};
        sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                 kBus, this);
        sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/IBus", "org.freedesktop.IBus",
                                 kIbus, this);
        sd_bus_add_object_vtable(bus, nullptr, kContextPath, kContextInterface, kContext, this);
        buses.push_back(bus);
        ++connections;
    }

    static int ProcessKey(sd_bus_message* m, void* userdata, sd_bus_error*) {
        auto* state = static_cast<State*>(userdata);
        std::uint32_t keysym = 0;
        std::uint32_t keycode = 0;
        std::uint32_t modifiers = 0;
        if (sd_bus_message_read(m, "uuu", &keysym, &keycode, &modifiers) < 0) {
            return -EINVAL;
        }
        // Counted before the answerer runs, including keys the answerer does not take.
        ++state->keys_given;
        Answerer answerer;
        {
            // The answerer is copied under the lock and run without it, so a SetAnswerer from the
            // test does not race a call in progress.
            std::lock_guard lock(state->mutex);
            answerer = state->answerer;
        }
        // A key counts as a press unless bit 30 of the modifiers is set; the answerer sees only
        // the keysym and that flag.
        const bool press = (modifiers & (1u << 30)) == 0;
        const Answer answer = answerer ? answerer(keysym, press) : Answer{};
        // The answer's signals are queued on the caller's bus before the reply, so the client gets
        // them ahead of the method's return.
        for (const Signal& signal : answer.before) {
            Emit(sd_bus_message_get_bus(m), signal);
        }
        return sd_bus_reply_method_return(m, "b", answer.taken ? 1 : 0);
    }
    static int FocusIn(sd_bus_message* m, void* userdata, sd_bus_error*) {
        static_cast<State*>(userdata)->focused = true;
        return sd_bus_reply_method_return(m, "");
    }
    static int FocusOut(sd_bus_message* m, void* userdata, sd_bus_error*) {
        static_cast<State*>(userdata)->focused = false;
        return sd_bus_reply_method_return(m, "");
    }
    static int SetCapabilities(sd_bus_message* m, void* userdata, sd_bus_error*) {
        std::uint32_t capabilities = 0;
        if (sd_bus_message_read(m, "u", &capabilities) < 0) {
            return -EINVAL;
        }
        static_cast<State*>(userdata)->capabilities = capabilities;
        return sd_bus_reply_method_return(m, "");
    }
    static int Nothing(sd_bus_message* m, void*, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "");
    }

    // Closes every connection and the listener; later passes of Run then poll only the eventfd and
    // accept nothing.
    void CloseAll() {
        for (sd_bus* bus : buses) {
            sd_bus_flush_close_unref(bus);
        }
        buses.clear();
        if (listener >= 0) {
            close(listener);
            listener = -1;
        }
    }

    void Run() {
        for (;;) {
            bool paused_now = false;
            {
                std::lock_guard lock(mutex);
                if (ending) {
                    break;
                }
                // Close takes effect here, on the thread that owns the sockets; the flag is reset
                // so it runs once per request.
                if (closing) {
                    CloseAll();
                    closing = false;
                }
                paused_now = paused;
                // paused_taken follows paused on the thread's next pass, and Pause waits on
                // exactly that.
                if (paused_taken != paused_now) {
                    paused_taken = paused_now;
                    taken.notify_all();
                }
                // Queued signals go out only while not paused, each to every connection and
                // flushed at once; to_send is emptied before the notify Send waits on.
                if (!paused_now && !to_send.empty()) {
                    for (const Signal& signal : std::exchange(to_send, {})) {
                        for (sd_bus* bus : buses) {
                            Emit(bus, signal);
                            sd_bus_flush(bus);
                        }
                    }
                    taken.notify_all();
                }
            }
            std::vector<pollfd> entries{{wake, POLLIN, 0}};
            // While paused, neither the listener nor any bus is processed or polled, so client
            // calls wait unanswered until Pause(false).
            if (!paused_now) {
                if (listener >= 0) {
                    entries.push_back({listener, POLLIN, 0});
                }
                for (sd_bus* bus : buses) {
                    while (sd_bus_process(bus, nullptr) > 0) {
                    }
                    entries.push_back(
                        {sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0});
                }
            }
            // No timeout: the thread sleeps until the eventfd, the listener or a bus is ready.
            poll(entries.data(), entries.size(), -1);
            std::uint64_t woken = 0;
            [[maybe_unused]] const ssize_t n = read(wake, &woken, sizeof woken);
            // entries[1] is the listener whenever it was open and not paused, since it is pushed
            // right after the eventfd.
            if (!paused_now && listener >= 0 && entries.size() > 1 &&
                (entries[1].revents & POLLIN) != 0) {
                Accept();
            }
        }
        CloseAll();
    }
};

// Takes only a press of kReturn, committing `text` before the reply; other keys and releases go
// untaken with no signals.
FakeIbus::Answerer FakeIbus::TakingReturnCommitting(const std::string& text) {
    return [text](std::uint32_t keysym, bool press) {
        constexpr std::uint32_t kReturn = 0xff0d;
        Answer answer;
        if (keysym == kReturn && press) {
            Signal commit;
            commit.kind = Signal::Kind::kCommit;
            commit.text = text;
            answer.before.push_back(commit);
            answer.taken = true;
        }
        return answer;
    };
}

FakeIbus::FakeIbus(const std::string& folder) : state_(std::make_shared<State>()) {
    // Any old socket file at that path is removed first so bind can make a new one.
    state_->socket_path = folder + "/fake-ibus";
    unlink(state_->socket_path.c_str());
    state_->listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path longer than sun_path is cut to fit, keeping the last byte as the terminator.
    std::strncpy(address.sun_path, state_->socket_path.c_str(), sizeof(address.sun_path) - 1);
    bind(state_->listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    listen(state_->listener, 8);
    state_->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    State* state = state_.get();
    state_->thread = std::thread([state] { state->Run(); });
}

FakeIbus::~FakeIbus() {
    {
        std::lock_guard lock(state_->mutex);
        // After the join, Run has already closed the buses and listener on its way out; then the
        // eventfd is closed and the socket file removed.
        state_->ending = true;
    }
    state_->Wake();
    state_->thread.join();
    close(state_->wake);
    unlink(state_->socket_path.c_str());
}

std::string FakeIbus::Address() const {
    return "unix:path=" + state_->socket_path;
}

std::string FakeIbus::AddressFile() const {
    // For folder /tmp/x and pid 42 this gives
    // "IBUS_ADDRESS=unix:path=/tmp/x/fake-ibus\nIBUS_DAEMON_PID=42\n", naming this test process as
    // the daemon.
    return "IBUS_ADDRESS=" + Address() + "\nIBUS_DAEMON_PID=" + std::to_string(getpid()) + "\n";
}

void FakeIbus::SetAnswerer(Answerer answerer) {
    std::lock_guard lock(state_->mutex);
    state_->answerer = std::move(answerer);
}

void FakeIbus::Pause(bool paused) {
    std::unique_lock lock(state_->mutex);
    state_->paused = paused;
    state_->Wake();
    // Blocks until the thread has seen the new value at the top of a pass; after Pause(true)
    // returns, the thread no longer processes any bus.
    state_->taken.wait(lock, [this, paused] { return state_->paused_taken == paused; });
}

void FakeIbus::Close() {
    {
        std::lock_guard lock(state_->mutex);
        state_->closing = true;
    }
    // Returns without waiting; the close happens on the thread's next pass.
    state_->Wake();
}

void FakeIbus::Send(const Signal& signal) {
    std::unique_lock lock(state_->mutex);
    state_->to_send.push_back(signal);
    state_->Wake();
    // Waits until the thread has emitted and flushed every queued signal; a Send while paused
    // waits until a Pause(false) from another thread lets them out.
    state_->taken.wait(lock, [this] { return state_->to_send.empty(); });
}

bool FakeIbus::ConnectionWaits() const {
    // Polls the listener without waiting: true while a connection is pending that the thread has
    // not accepted, as while paused.
    pollfd listener{state_->listener, POLLIN, 0};
    return poll(&listener, 1, 0) == 1 && (listener.revents & POLLIN) != 0;
}

int FakeIbus::Connections() const {
    return state_->connections;
}

int FakeIbus::KeysGiven() const {
    return state_->keys_given;
}

bool FakeIbus::Focused() const {
    return state_->focused;
}

std::uint32_t FakeIbus::Capabilities() const {
    return state_->capabilities;
}

}  // namespace test
