/*
 * Runs a fake D-Bus service on its own thread over an sd-bus client connection. The constructor
 * connects, installs a filter that sees every incoming message, subscribes to NameOwnerChanged,
 * may request the name, and starts the thread. Methods called by the test only change State under
 * its mutex and write the eventfd to wake the thread, which does all the bus work. Calls gives one
 * line per call taken, plus a "Gone" for each caller that later left the bus.
 */
#include "tests/support/fake_bus_service.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace test {
namespace {

// The first argument of a call, as text, where it is a string or a number.
std::string FirstArgument(sd_bus_message* call) {
    char type = 0;
    const char* contents = nullptr;
    if (sd_bus_message_peek_type(call, &type, &contents) <= 0) {
        return "";
    }
    std::string shown;
    if (type == 's' || type == 'o') {
        const char* text = nullptr;
        if (sd_bus_message_read_basic(call, type, &text) > 0) {
            shown = text;
        }
    } else if (type == 'u') {
        std::uint32_t number = 0;
        if (sd_bus_message_read_basic(call, type, &number) > 0) {
            shown = std::to_string(number);
        }
    }
    // Rewinds to the start of the body, so an answerer reads the arguments from the first one
    // again.
    sd_bus_message_rewind(call, 1);
    return shown;
}

}  // namespace

struct FakeBusService::State {
    std::string name;
    sd_bus* bus = nullptr;
    int wake = -1;
    mutable std::mutex mutex;
    std::map<std::string, Answerer> answerers;
    std::vector<std::string> calls;
    // The connections that called, by their unique names.
    std::set<std::string> callers;
    // What the thread is to do next with the name: 1 take it, -1 give it up.
    int name_change = 0;
    bool ending = false;
    std::thread thread;

    void Wake() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(wake, &one, sizeof one);
    }

    // Filter for every message on the connection: returning 1 marks a method call as handled, so
    // sd-bus goes no further with it; 0 leaves a message to sd-bus.
    static int Take(sd_bus_message* message, void* userdata, sd_bus_error*) {
        auto* state = static_cast<State*>(userdata);
        if (sd_bus_message_is_signal(message, "org.freedesktop.DBus", "NameOwnerChanged") > 0) {
            state->TakeOwnerChange(message);
            return 0;
        }
        if (sd_bus_message_is_method_call(message, nullptr, nullptr) <= 0) {
            return 0;
        }
        // Called by its name, or by its connection's own.
        const char* destination = sd_bus_message_get_destination(message);
        const char* unique = nullptr;
        // A call with no destination, or one for another name, is left to sd-bus.
        if (destination == nullptr ||
            (state->name != destination &&
             (sd_bus_get_unique_name(sd_bus_message_get_bus(message), &unique) < 0 ||
              std::string(unique) != destination))) {
            return 0;
        }
        const std::string member = sd_bus_message_get_member(message);
        const std::string argument = FirstArgument(message);
        Answerer answerer;
        {
            std::lock_guard lock(state->mutex);
            if (const char* sender = sd_bus_message_get_sender(message)) {
                state->callers.insert(sender);
            }
            state->calls.push_back(argument.empty() ? member : member + " " + argument);
            const auto found = state->answerers.find(member);
            if (found != state->answerers.end()) {
                answerer = found->second;
            }
        }
        if (answerer) {
            answerer(message);
        } else if (sd_bus_message_get_expect_reply(message) > 0) {
            sd_bus_reply_method_return(message, "");
        }
        return 1;
    }

    void TakeOwnerChange(sd_bus_message* message) {
        const char* name = nullptr;
        const char* old_owner = nullptr;
        const char* new_owner = nullptr;
        // Only a name whose new owner is empty counts; the unique names of departed connections
        // are matched against the recorded senders.
        if (sd_bus_message_read(message, "sss", &name, &old_owner, &new_owner) <= 0 ||
            *new_owner != '\0') {
            return;
        }
        std::lock_guard lock(mutex);
        // Each caller gives at most one "Gone", and only if it called before; the erase keeps a
        // repeated signal from adding another.
        if (callers.erase(name) != 0) {
            calls.push_back("Gone");
        }
    }

    void ChangeName(int change) {
        if (change > 0) {
            sd_bus_request_name(bus, name.c_str(), 0);
        } else if (change < 0) {
            sd_bus_release_name(bus, name.c_str());
        }
    }

    void Run() {
        for (;;) {
            int change = 0;
            {
                std::lock_guard lock(mutex);
                if (ending) {
                    break;
                }
                // A change asked several times before the thread wakes is done once, and the last
                // one asked wins.
                change = std::exchange(name_change, 0);
            }
            ChangeName(change);
            // Handles everything queued before sleeping; poll then waits, with no timeout, on the
            // wake eventfd and on what sd-bus asks for, and the read drains the eventfd counter.
            while (sd_bus_process(bus, nullptr) > 0) {
            }
            pollfd entries[2] = {
                {wake, POLLIN, 0},
                {sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0}};
            poll(entries, 2, -1);
            std::uint64_t woken = 0;
            [[maybe_unused]] const ssize_t n = read(wake, &woken, sizeof woken);
        }
    }
};

FakeBusService::FakeBusService(const std::string& address, const std::string& name, bool take_name)
    : state_(std::make_shared<State>()) {
    state_->name = name;
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0 || sd_bus_set_address(bus, address.c_str()) < 0 ||
        sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0 ||
        sd_bus_add_filter(bus, nullptr, &State::Take, state_.get()) < 0 ||
        sd_bus_add_match(bus, nullptr,
                         "type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged'",
                         nullptr, nullptr) < 0 ||
        (take_name && sd_bus_request_name(bus, name.c_str(), 0) < 0)) {
        // Any failed step leaves bus null, so IsUp is false and the destructor does nothing more.
        sd_bus_flush_close_unref(bus);
        return;
    }
    state_->bus = bus;
    state_->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    State* state = state_.get();
    state_->thread = std::thread([state] { state->Run(); });
}

FakeBusService::~FakeBusService() {
    if (state_->bus == nullptr) {
        return;
    }
    {
        std::lock_guard lock(state_->mutex);
        // ending is checked under the lock at the top of each pass; Wake breaks the poll so the
        // thread sees it, and the bus is closed only after the join.
        state_->ending = true;
    }
    state_->Wake();
    state_->thread.join();
    sd_bus_flush_close_unref(state_->bus);
    close(state_->wake);
}

bool FakeBusService::IsUp() const {
    return state_->bus != nullptr;
}

void FakeBusService::Answer(const std::string& member, Answerer answerer) {
    std::lock_guard lock(state_->mutex);
    state_->answerers[member] = std::move(answerer);
}

void FakeBusService::TakeName() {
    {
        std::lock_guard lock(state_->mutex);
        state_->name_change = 1;
    }
    state_->Wake();
}

void FakeBusService::GiveNameUp() {
    {
        std::lock_guard lock(state_->mutex);
        state_->name_change = -1;
    }
    state_->Wake();
}

std::vector<std::string> FakeBusService::Calls() const {
    std::lock_guard lock(state_->mutex);
    return state_->calls;
}

}  // namespace test
