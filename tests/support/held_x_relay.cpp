/*
 * Relays one client at a time between a listening abstract socket and an X server's abstract
 * socket, on a worker thread that polls both ends. The constructor binds the first free display
 * number from 4000 to 4999, makes an eventfd for waking the thread and starts it. The destructor
 * sets State::ending, wakes the thread and joins it. Hold, Held and Release share State's flags
 * and buffer under its mutex: while holding, the server's bytes pile up in held, and a release has
 * the thread write them to the client before it polls again.
 */
#include "tests/support/held_x_relay.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {
namespace {

constexpr int kFirstDisplay = 4000;
constexpr int kLastDisplay = 4999;

// The abstract socket an X server of display `number` listens on.
socklen_t AbstractAddress(const std::string& number, sockaddr_un& address) {
    // Zeroing leaves sun_path[0] as NUL, which puts the name in Linux's abstract namespace rather
    // than the file system.
    address = {};
    address.sun_family = AF_UNIX;
    const std::string name = "/tmp/.X11-unix/X" + number;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    // The length counts the leading NUL and the name but no trailing NUL, as abstract names are
    // compared by length: for "4000" the name "/tmp/.X11-unix/X4000" is 20 bytes, so the length is
    // 21 past sun_path's offset.
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

// Loops over short writes; a failed or zero-byte write returns false, possibly after part of the
// bytes went out.
bool WriteAll(int descriptor, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = write(descriptor, bytes, count);
        if (written <= 0) {
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

// Shared between the object and its thread. holding, release_wanted, ending and held are touched
// only under mutex, while server and the descriptors are set before the thread starts.
struct HeldXRelay::State {
    std::string server;
    int listener = -1;
    int wake = -1;
    mutable std::mutex mutex;
    bool holding = false;
    bool release_wanted = false;
    bool ending = false;
    std::vector<char> held;
    std::thread thread;

    // Adds one to the eventfd's counter so the thread's poll returns; several wakes before a read
    // add up, and one read clears them all.
    void Wake() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(wake, &one, sizeof one);
    }

    // Returns a new descriptor connected to the relayed display's abstract socket, or -1 when it
    // could not be made or connected.
    int ConnectToServer() const {
        const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        const socklen_t length = AbstractAddress(server, address);
        if (descriptor >= 0 &&
            connect(descriptor, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
            close(descriptor);
            return -1;
        }
        return descriptor;
    }

    void Run() {
        int client = -1;
        int to_server = -1;
        const auto end_link = [&] {
            for (int* descriptor : {&client, &to_server}) {
                if (*descriptor >= 0) {
                    close(*descriptor);
                    *descriptor = -1;
                }
            }
        };
        std::array<char, 65536> buffer{};
        for (;;) {
            // Taken out of held under the lock and written after it, so Hold and Held never wait
            // on a slow client.
            std::vector<char> released;
            {
                std::lock_guard lock(mutex);
                if (ending) {
                    break;
                }
                if (release_wanted) {
                    released.swap(held);
                    holding = false;
                    release_wanted = false;
                }
            }
            // Released bytes are dropped when no client is connected; a failed write ends both
            // sides of the link.
            if (!released.empty() && client >= 0 &&
                !WriteAll(client, released.data(), released.size())) {
                end_link();
            }
            // poll ignores entries whose descriptor is negative, so the client and server slots
            // stay idle while no link is up.
            pollfd entries[4] = {{wake, POLLIN, 0},
                                 {listener, POLLIN, 0},
                                 {client, POLLIN, 0},
                                 {to_server, POLLIN, 0}};
            poll(entries, 4, -1);
            std::uint64_t woken = 0;
            // The eventfd is non-blocking, so this read returns at once when poll woke for another
            // descriptor.
            [[maybe_unused]] const ssize_t n = read(wake, &woken, sizeof woken);
            if (entries[1].revents != 0) {
                const int accepted = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                // A second client arriving while one is linked is closed straight away, so only
                // one link runs at a time.
                if (client >= 0) {
                    close(accepted);
                } else if (accepted >= 0) {
                    client = accepted;
                    // Each accepted client gets its own new connection to the server; if that
                    // fails, the client is closed too.
                    to_server = ConnectToServer();
                    if (to_server < 0) {
                        end_link();
                    }
                }
            }
            if (client >= 0 && entries[2].revents != 0) {
                const ssize_t count = read(client, buffer.data(), buffer.size());
                // End of file or an error from the client, or a failed write to the server, ends
                // the whole link.
                if (count <= 0 ||
                    !WriteAll(to_server, buffer.data(), static_cast<std::size_t>(count))) {
                    end_link();
                }
            }
            if (to_server >= 0 && entries[3].revents != 0) {
                const ssize_t count = read(to_server, buffer.data(), buffer.size());
                if (count <= 0) {
                    end_link();
                    continue;
                }
                bool passed_on = false;
                {
                    std::lock_guard lock(mutex);
                    // While holding, the server's bytes are kept in arrival order instead of sent,
                    // so a later release hands them over together.
                    if (holding) {
                        held.insert(held.end(), buffer.data(), buffer.data() + count);
                        passed_on = true;
                    }
                }
                if (!passed_on &&
                    !WriteAll(client, buffer.data(), static_cast<std::size_t>(count))) {
                    end_link();
                }
            }
        }
        // Leaving the loop when ending is set closes any link still open; the listener and the
        // eventfd are closed by the destructor.
        end_link();
    }
};

HeldXRelay::HeldXRelay(const std::string& server) : state_(std::make_shared<State>()) {
    if (server.size() < 2 || server.front() != ':') {
        return;
    }
    // Keeps the display number alone: for ":1.0", find('.') is 2, so substr(1, 1) gives "1". With
    // no dot, find gives npos and the rest of the string is kept.
    state_->server = server.substr(1, server.find('.') - 1);
    // Stops at the first number whose abstract name can be bound and listened on, with a backlog
    // of 4.
    for (int number = kFirstDisplay; number <= kLastDisplay && state_->listener < 0; ++number) {
        const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        const socklen_t length = AbstractAddress(std::to_string(number), address);
        if (descriptor < 0) {
            return;
        }
        if (bind(descriptor, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
            listen(descriptor, 4) == 0) {
            state_->listener = descriptor;
            display_ = ":" + std::to_string(number);
        } else {
            close(descriptor);
        }
    }
    state_->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Without a listener or an eventfd no thread starts and Display() is empty.
    if (state_->listener < 0 || state_->wake < 0) {
        display_.clear();
        return;
    }
    // The thread gets a raw pointer, which stays valid because the destructor joins the thread
    // before state_ can go.
    State* state = state_.get();
    state_->thread = std::thread([state] { state->Run(); });
}

HeldXRelay::~HeldXRelay() {
    // Joinable only when the constructor got as far as starting the thread.
    if (state_->thread.joinable()) {
        {
            std::lock_guard lock(state_->mutex);
            state_->ending = true;
        }
        state_->Wake();
        state_->thread.join();
    }
    for (const int descriptor : {state_->listener, state_->wake}) {
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
}

void HeldXRelay::Hold() {
    std::lock_guard lock(state_->mutex);
    state_->holding = true;
}

std::size_t HeldXRelay::Held() const {
    std::lock_guard lock(state_->mutex);
    return state_->held.size();
}

void HeldXRelay::Release() {
    {
        std::lock_guard lock(state_->mutex);
        // This only flags the release. The thread swaps held out and clears holding at the top of
        // its next loop, so Held may still count the bytes just after this returns.
        state_->release_wanted = true;
    }
    state_->Wake();
}

}  // namespace test
