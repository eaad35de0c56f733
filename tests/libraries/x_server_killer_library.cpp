// Preloaded into the player (LD_PRELOAD), kills the X server at a chosen moment of the start, as
// a server that ends then: QVARN_TEST_X_SERVER_PID names the server's process and
// QVARN_TEST_X_SERVER_KILLED_AT the moment, "first atom" (the first atom the player's libraries
// ask for: SDL's video start, at the player's first reading of the desktop) or "MIT-SHM" (the GL
// library asks whether the server shares memory as it starts on the window). The call goes on
// once the player's connection shows the server gone.
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string_view>

namespace {

constexpr auto kServerEndPatience = std::chrono::seconds(30);

bool KillsAt(std::string_view moment) {
    const char* chosen = std::getenv("QVARN_TEST_X_SERVER_KILLED_AT");
    return chosen != nullptr && moment == chosen;
}

void KillServer(int connection) {
    const char* server = std::getenv("QVARN_TEST_X_SERVER_PID");
    if (server == nullptr || kill(static_cast<pid_t>(std::atoi(server)), SIGKILL) != 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + kServerEndPatience;
    pollfd gone{connection, POLLRDHUP, 0};
    while (std::chrono::steady_clock::now() < deadline &&
           (poll(&gone, 1, 100) < 1 || (gone.revents & (POLLRDHUP | POLLHUP | POLLERR)) == 0)) {
    }
}

}  // namespace

extern "C" Atom XInternAtom(Display* display, const char* name, Bool only_if_exists) {
    static const auto intern =
        reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(RTLD_NEXT, "XInternAtom"));
    static std::atomic<bool> first{true};
    if (first.exchange(false) && KillsAt("first atom"))
        KillServer(ConnectionNumber(display));
    return intern(display, name, only_if_exists);
}

extern "C" xcb_query_extension_cookie_t xcb_query_extension(xcb_connection_t* connection,
                                                            uint16_t length, const char* name) {
    static const auto query = reinterpret_cast<xcb_query_extension_cookie_t (*)(
        xcb_connection_t*, uint16_t, const char*)>(dlsym(RTLD_NEXT, "xcb_query_extension"));
    if (KillsAt("MIT-SHM") && std::string_view(name, length) == "MIT-SHM")
        KillServer(xcb_get_file_descriptor(connection));
    return query(connection, length, name);
}
