/*
 * Runs the X server named by QVARN_XVFB in a forked child and learns its display number through
 * -displayfd. A window manager named by QVARN_WINDOW_MANAGER may be added, and it must manage the
 * screen in time; any failure leaves the display empty. Grab crops the root window into a PNG file
 * through the program named by QVARN_IMPORT and reads it back. The destructor stops the window
 * manager, then the server, each with SIGTERM and a wait.
 */
#include "tests/support/virtual_screen.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/support/x_windows.h"

namespace test {
namespace {

// How long a window manager may take to manage the screen.
constexpr std::chrono::seconds kWindowManagerPatience{30};

// Runs a program with its arguments, its stderr dropped; its exit status, or -1.
int RunQuietly(const std::vector<std::string>& arguments) {
    // execv does not search PATH, so the first argument must be the program's path. A failed exec
    // exits with 127, and a failed fork or a death by signal gives -1.
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (std::freopen("/dev/null", "w", stderr) == nullptr)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace

VirtualScreen::VirtualScreen(Desktop desktop, int width, int height, int depth,
                             const std::filesystem::path& auth,
                             const std::vector<std::string>& extensions_off) {
    const char* program = std::getenv("QVARN_XVFB");
    int ends[2];
    if (program == nullptr || pipe(ends) != 0)
        return;
    // Width 640, height 480 and depth 24 give "640x480x24".
    const std::string size =
        std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    server_ = fork();
    if (server_ == 0) {
        close(ends[0]);
        // The pipe has no close-on-exec, so its write end stays open in the server, which writes
        // the display number there.
        const std::string written_to = std::to_string(ends[1]);
        if (std::freopen("/dev/null", "w", stderr) == nullptr)
            _exit(127);
        // Clients reach it by its abstract socket alone: no file of its own in /tmp/.X11-unix.
        std::vector<const char*> arguments{program,     "-displayfd", written_to.c_str(), "-screen",
                                           "0",         size.c_str(), "-nolisten",        "tcp",
                                           "-nolisten", "unix",       "-noreset"};
        if (!auth.empty()) {
            arguments.push_back("-auth");
            arguments.push_back(auth.c_str());
        }
        for (const std::string& extension : extensions_off) {
            arguments.push_back("-extension");
            arguments.push_back(extension.c_str());
        }
        arguments.push_back(nullptr);
        execv(program, const_cast<char* const*>(arguments.data()));
        _exit(127);
    }
    close(ends[1]);
    std::string number;
    char digit = 0;
    // Reads digits up to the newline, so "3\n" makes ":3"; a server that ends without writing
    // leaves the display empty.
    while (server_ > 0 && read(ends[0], &digit, 1) == 1 && digit != '\n')
        number += digit;
    close(ends[0]);
    if (!number.empty())
        display_ = ":" + number;
    if (desktop == Desktop::kWithWindowManager && !display_.empty())
        StartWindowManager();
}

VirtualScreen::~VirtualScreen() {
    // The window manager is stopped before the server.
    if (window_manager_ > 0) {
        kill(window_manager_, SIGTERM);
        waitpid(window_manager_, nullptr, 0);
    }
    if (server_ > 0) {
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
}

// Starts the window manager and waits until it manages the screen; without one the display
// is given up, so that no test runs on a desktop other than the one it asked for.
void VirtualScreen::StartWindowManager() {
    const char* program = std::getenv("QVARN_WINDOW_MANAGER");
    if (program != nullptr) {
        window_manager_ = fork();
        if (window_manager_ == 0) {
            setenv("DISPLAY", display_.c_str(), 1);
            // Its caches go with the test's temporary folder.
            setenv("XDG_CACHE_HOME", std::filesystem::temp_directory_path().c_str(), 1);
            if (std::freopen("/dev/null", "w", stderr) == nullptr ||
                std::freopen("/dev/null", "w", stdout) == nullptr)
                _exit(127);
            execl(program, program, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + kWindowManagerPatience;
    // Checks every 10 ms; passing the deadline or the window manager ending gives the display up.
    while (window_manager_ > 0 && !IsWindowManaged(display_)) {
        if (std::chrono::steady_clock::now() >= deadline ||
            waitpid(window_manager_, nullptr, WNOHANG) == window_manager_) {
            display_.clear();
            return;
        }
        usleep(10000);
    }
    // Without QVARN_WINDOW_MANAGER the loop never runs and the display is given up here.
    // Otherwise, what is left of the deadline goes to the framing check.
    if (window_manager_ <= 0 ||
        !FramesNewWindows(display_, std::chrono::duration_cast<std::chrono::milliseconds>(
                                        deadline - std::chrono::steady_clock::now())))
        display_.clear();
}

std::optional<RgbaImage> VirtualScreen::Grab(int left, int top, int width, int height,
                                             const std::filesystem::path& file) const {
    const char* grabber = std::getenv("QVARN_IMPORT");
    if (grabber == nullptr)
        return std::nullopt;
    // Left 10, top 20, width 100 and height 50 give "100x50+10+20".
    const std::string area = std::to_string(width) + "x" + std::to_string(height) + "+" +
                             std::to_string(left) + "+" + std::to_string(top);
    // A nonzero exit, or a failure to run, gives no image; otherwise the PNG written is read back.
    if (RunQuietly({grabber, "-display", display_, "-window", "root", "-crop", area, "+repage",
                    file.string()}) != 0)
        return std::nullopt;
    return ReadPng(file);
}

}  // namespace test
