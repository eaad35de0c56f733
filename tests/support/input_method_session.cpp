/*
 * Starts a real input method for a test. The constructor builds a private environment on a
 * temporary home and writes password and group files, with a preloaded wrapper so the method's
 * programs see that home. It then starts a session bus and the chosen method's server; any step
 * that fails stops the chain and leaves a message in failure_. Start, Spawn and Run fork commands
 * in that environment, and Spawn records long-running ones in started_, which the destructor
 * signals in reverse order. server_ names the method's own server for KillMethod, PauseMethod and
 * StartMethodAgain.
 */
#include "tests/support/input_method_session.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/system/machine_id.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/test_bus.h"
#include "tests/support/x_input.h"

namespace test {
namespace {

constexpr auto kStartPatience = std::chrono::seconds(30);

// The pointers point into the strings' own buffers, so the strings must outlive them; the trailing
// null ends the list as exec expects.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& string : strings)
        pointers.push_back(string.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The file's last line, or empty when the file cannot be read; used at the end of a failure
// message.
std::string Tail(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::string last;
    while (std::getline(in, line))
        last = line;
    return last;
}

// Whether the X input method server `name` runs on the display: it owns the selection of its
// name while it does.
bool XimServerRegistered(const std::string& display_name, const std::string& name) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr)
        return false;
    // With only_if_exists set to True, an atom nobody has made gives None, which counts as not
    // running.
    const Atom server = XInternAtom(display, ("@server=" + name).c_str(), True);
    const bool owned = server != None && XGetSelectionOwner(display, server) != None;
    XCloseDisplay(display);
    return owned;
}

}  // namespace

InputMethodSession::Method MethodNamed(const std::string& name) {
    // A prefix match, so "ibus-anthy" gives kIbus. uim must match exactly, and anything else,
    // "none" included, gives kNone.
    if (name.starts_with("ibus"))
        return InputMethodSession::Method::kIbus;
    if (name.starts_with("fcitx5"))
        return InputMethodSession::Method::kFcitx5;
    if (name == "uim")
        return InputMethodSession::Method::kUim;
    return InputMethodSession::Method::kNone;
}

InputMethodSession::InputMethodSession(Method method, const std::string& display, SessionBus bus,
                                       IbusPanel panel)
    : method_(method), display_(display), session_bus_(bus), ibus_panel_(panel) {
    const std::string home = home_.root().string();
    const std::string runtime = home + "/run";
    // An existing folder is fine, so no error is checked.
    mkdir(runtime.c_str(), 0700);
    environment_ = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin",
                    "HOME=" + home,
                    "XDG_RUNTIME_DIR=" + runtime,
                    "XDG_CONFIG_HOME=" + home + "/.config",
                    "LANG=ja_JP.UTF-8",
                    "LC_ALL=ja_JP.UTF-8",
                    "DISPLAY=" + display};
    // With no method nothing is started and failure_ stays empty.
    if (method == Method::kNone || !GivePasswordEntryAtHome() || !StartBus(bus)) {
        return;
    }
    switch (method) {
        case Method::kIbus:
            StartIbus();
            break;
        case Method::kFcitx5:
            StartFcitx5();
            break;
        case Method::kUim:
            StartUim();
            break;
        case Method::kNone:
            break;
    }
}

// The user's password and group entries as the system has them (or made up where it has none),
// the home replaced by the session's, in files of the session's that the methods' programs read
// in place of the system's.
bool InputMethodSession::GivePasswordEntryAtHome() {
    // Set by the build; empty when no wrapper library was found.
    const std::string library = QVARN_TEST_NSS_WRAPPER;
    if (library.empty()) {
        failure_ =
            "no library answers the methods' password look-ups with a home of the test's "
            "(libnss-wrapper)";
        return false;
    }
    const uid_t user = getuid();
    const gid_t group = getgid();
    const passwd* account = getpwuid(user);
    const ::group* group_entry = getgrgid(group);
    // A user or group the system does not know is written as "player".
    const std::string user_name = account != nullptr ? account->pw_name : "player";
    const std::string group_name = group_entry != nullptr ? group_entry->gr_name : "player";
    // One passwd line in the form name:x:uid:gid::home:/bin/sh, its home being the session's
    // folder.
    home_.write("nss/passwd", user_name + ":x:" + std::to_string(user) + ":" +
                                  std::to_string(group) + "::" + home_.root().string() +
                                  ":/bin/sh\n");
    home_.write("nss/group", group_name + ":x:" + std::to_string(group) + ":\n");
    // Pushed onto environment_, so every program started after this, the bus included, reads these
    // files.
    environment_.push_back("LD_PRELOAD=" + library);
    environment_.push_back("NSS_WRAPPER_PASSWD=" + home_.path("nss/passwd").string());
    environment_.push_back("NSS_WRAPPER_GROUP=" + home_.path("nss/group").string());
    return true;
}

// A session bus of the method's own, its socket in the session's runtime folder: a daemon that
// prints its address, or one D-Bus's X launcher starts and publishes on the display alone. It
// starts no service on demand: a method's command asking for its method before that runs would
// start a second one, the bus's, beside the session's.
bool InputMethodSession::StartBus(SessionBus bus) {
    const std::string runtime = home_.root().string() + "/run";
    const std::string configuration =
        home_.write("session-bus.conf", TestBus::Configuration("unix:dir=" + runtime)).string();
    if (bus == SessionBus::kAutolaunched) {
        const std::optional<std::string> machine = platform::LocalMachineId();
        std::string printed;
        // --sh-syntax prints lines like NAME='value';, which value() below picks apart.
        if (!machine || !Run({"dbus-launch", "--autolaunch=" + *machine,
                              "--config-file=" + configuration, "--sh-syntax"},
                             &printed)) {
            failure_ = "dbus-launch did not start a session bus through X (dbus-x11)";
            return false;
        }
        const auto value = [&](const std::string& name) {
            const std::size_t at = printed.find(name + "='");
            if (at == std::string::npos)
                return std::string();
            // Skips the name and its =' to reach the value's first byte: for X='abc'; at is 0,
            // start is 3, and the next quote at 6 gives "abc".
            const std::size_t start = at + name.size() + 2;
            return printed.substr(start, printed.find('\'', start) - start);
        };
        const std::size_t pid_at = printed.find("DBUS_SESSION_BUS_PID=");
        if (pid_at != std::string::npos)
            started_.push_back(std::atoi(printed.c_str() + pid_at + 21));
        bus_ = value("DBUS_SESSION_BUS_ADDRESS");
    } else {
        int output[2];
        if (pipe2(output, O_CLOEXEC) != 0) {
            failure_ = "dbus-daemon: no pipe";
            return false;
        }
        const pid_t daemon =
            Start({"dbus-daemon", "--config-file=" + configuration, "--nofork", "--print-address"},
                  output[1], -1);
        // The parent's write end is closed so that the read below ends if the daemon exits before
        // printing.
        close(output[1]);
        if (daemon > 0)
            started_.push_back(daemon);
        // Reads only the first line, which is the address --print-address gives.
        for (char c; read(output[0], &c, 1) == 1 && c != '\n';)
            bus_ += c;
        close(output[0]);
    }
    if (bus_.empty()) {
        failure_ = "no session bus started (dbus-daemon, dbus-x11)";
        return false;
    }
    // The method's programs always get the address; only clients of an autolaunched session do
    // without it.
    environment_.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus_);
    return true;
}

// ibus is found by the address file in the method's home; the session bus by its address, or,
// autolaunched, only through X (the runtime folder holds none).
std::vector<std::string> InputMethodSession::ClientEnvironment() const {
    const std::string home = home_.root().string();
    return {"LANG=ja_JP.UTF-8",
            "LC_ALL=ja_JP.UTF-8",
            "HOME=" + home,
            "XDG_CONFIG_HOME=" + home + "/.config",
            "XMODIFIERS=" + modifiers_,
            "SDL_IM_MODULE=" + sdl_module_,
            "DBUS_SESSION_BUS_ADDRESS=" + (session_bus_ == SessionBus::kNamed ? bus_ : "")};
}

InputMethodSession::~InputMethodSession() {
    // Goes in reverse order of start, so the method's server ends before the bus it uses; each
    // waitpid blocks until that process is gone.
    for (auto it = started_.rbegin(); it != started_.rend(); ++it) {
        kill(*it, SIGTERM);
        waitpid(*it, nullptr, 0);
    }
}

// Forks and runs a command in the method's environment, its output and errors into the given
// descriptors (-1: left as they are, or to nothing).
pid_t InputMethodSession::Start(const std::vector<std::string>& command, int output, int errors) {
    const pid_t child = fork();
    if (child == 0) {
        if (output >= 0)
            dup2(output, STDOUT_FILENO);
        if (errors >= 0)
            dup2(errors, STDERR_FILENO);
        // Copied in the child because Pointers needs writable strings and command is const.
        std::vector<std::string> words = command;
        std::vector<std::string> environment = environment_;
        std::vector<char*> argv = Pointers(words);
        std::vector<char*> envp = Pointers(environment);
        execvpe(argv[0], argv.data(), envp.data());
        // Reached only when exec failed; 127 is the status a shell gives for a command it cannot
        // run.
        _exit(127);
    }
    return child;
}

pid_t InputMethodSession::Spawn(const std::vector<std::string>& command, const std::string& log) {
    // Output and errors both go to the log, which is emptied first; if it cannot be opened, both
    // are left as they are.
    const int file = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t child = Start(command, file, file);
    if (file >= 0)
        close(file);
    if (child > 0)
        started_.push_back(child);
    return child;
}

bool InputMethodSession::Run(const std::vector<std::string>& command, std::string* printed) {
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        return false;
    // Errors are thrown away; only standard output is collected.
    const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t child = Start(command, output[1], nothing);
    close(output[1]);
    if (nothing >= 0)
        close(nothing);
    std::string text;
    char buffer[256];
    // Reads until end of file, which comes once every process holding the pipe's write end has
    // closed it.
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(output[0]);
    if (printed != nullptr)
        *printed = text;
    int status = 0;
    // True only when the fork worked and the command exited with status 0.
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// ibus's engine as `ibus engine` prints it.
std::string InputMethodSession::IbusEngine() {
    std::string printed;
    Run({"ibus", "engine"}, &printed);
    // Keeps only the first line; empty when nothing was printed.
    return printed.substr(0, printed.find('\n'));
}

// ibus-anthy starts in its Latin mode; its hiragana mode is set first, in settings kept in a file
// of the method's home (no settings service needed).
bool InputMethodSession::StartIbus() {
    const std::string log = home_.path("ibus-daemon.log").string();
    // Added only once, so that a later StartMethodAgain does not add it a second time.
    if (std::find(environment_.begin(), environment_.end(), "GSETTINGS_BACKEND=keyfile") ==
        environment_.end())
        environment_.push_back("GSETTINGS_BACKEND=keyfile");
    // Run before the daemon starts, so ibus-anthy reads the hiragana setting when it loads.
    Run({"gsettings", "set", "org.freedesktop.ibus.engine.anthy.common", "input-mode", "0"});
    // Its own panel is the daemon's default.
    server_ = Spawn(ibus_panel_ == IbusPanel::kShown
                        ? std::vector<std::string>{"ibus-daemon", "--replace"}
                        : std::vector<std::string>{"ibus-daemon", "--replace", "--panel=disable"},
                    log);
    // Setting the Latin engine succeeds only once the daemon answers, and it leaves the method in
    // Latin mode at the start.
    if (!WaitUntil([&] { return Run({"ibus", "engine", "xkb:us::eng"}); }, kStartPatience)) {
        failure_ = "ibus-daemon did not start (ibus, ibus-anthy): " + Tail(log);
        return false;
    }
    modifiers_ = "@im=ibus";
    sdl_module_ = "ibus";
    return true;
}

bool InputMethodSession::StartFcitx5() {
    const std::string log = home_.path("fcitx5.log").string();
    // A single input group of the US keyboard and Anthy, with Anthy as its default method.
    home_.write(".config/fcitx5/profile",
                "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=anthy\n\n"
                "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
                "[Groups/0/Items/1]\nName=anthy\nLayout=\n\n[GroupOrder]\n0=Default\n");
    // fcitx5 hands its candidates to a program that asks for them on X too only where told to.
    if (std::find(environment_.begin(), environment_.end(), "FCITX_X11_USE_CLIENT_SIDE_UI=1") ==
        environment_.end())
        environment_.push_back("FCITX_X11_USE_CLIENT_SIDE_UI=1");
    server_ = Spawn({"fcitx5", "--disable=wayland,waylandim,kimpanel,notificationitem"}, log);
    // fcitx5-remote with no arguments exits with 0 only once fcitx5 answers it.
    if (!WaitUntil([&] { return Run({"fcitx5-remote"}); }, kStartPatience)) {
        failure_ = "fcitx5 did not start (fcitx5, fcitx5-anthy): " + Tail(log);
        return false;
    }
    modifiers_ = "@im=fcitx";
    sdl_module_ = "fcitx";
    return true;
}

bool InputMethodSession::StartUim() {
    const std::string log = home_.path("uim-xim.log").string();
    const pid_t server = Spawn({"uim-xim", "--engine=anthy-utf8"}, log);
    server_ = server;
    if (server <= 0 ||
        !WaitUntil(
            [&] {
                // The wait also ends when the server has exited, so a dead server does not use up
                // the whole patience; the check after it then fails.
                return XimServerRegistered(display_, "uim") ||
                       waitpid(server, nullptr, WNOHANG) != 0;
            },
            kStartPatience) ||
        !XimServerRegistered(display_, "uim")) {
        failure_ = "uim-xim did not start (uim-xim, uim-anthy, xfonts-base): " + Tail(log);
        return false;
    }
    // No SDL module is set: uim is reached through XMODIFIERS and XIM alone.
    modifiers_ = "@im=uim";
    return true;
}

bool InputMethodSession::KillMethod() {
    // False when no server is running, so a second call after a kill fails.
    if (server_ <= 0 || kill(server_, SIGKILL) != 0)
        return false;
    waitpid(server_, nullptr, 0);
    // Taken out of started_ so that the destructor does not signal a pid already reaped.
    std::erase(started_, server_);
    server_ = -1;
    return true;
}

bool InputMethodSession::StartMethodAgain() {
    switch (method_) {
        case Method::kIbus:
            return StartIbus();
        case Method::kFcitx5:
            return StartFcitx5();
        case Method::kUim:
            // Waits first for the killed server's selection to be released, or StartUim's check
            // would see the old owner.
            return WaitUntil([&] { return !XimServerRegistered(display_, "uim"); },
                             kStartPatience) &&
                   StartUim();
        case Method::kNone:
            break;
    }
    return false;
}

bool InputMethodSession::PauseMethod(bool paused) {
    // SIGSTOP freezes the server until SIGCONT; false when there is no server or the signal cannot
    // be sent.
    return server_ > 0 && kill(server_, paused ? SIGSTOP : SIGCONT) == 0;
}

bool InputMethodSession::SwitchJapanese(bool on) {
    switch (method_) {
        case Method::kIbus: {
            // The command may answer a failure though the engine is switched.
            const std::string engine = on ? "anthy" : "xkb:us::eng";
            Run({"ibus", "engine", engine});
            // Success is judged by the engine ibus reports, polled for up to kStartPatience.
            return WaitUntil([&] { return IbusEngine() == engine; }, kStartPatience);
        }
        case Method::kFcitx5:
            // -s anthy picks Anthy and -o turns input on; -c turns it off.
            return on ? Run({"fcitx5-remote", "-s", "anthy"}) && Run({"fcitx5-remote", "-o"})
                      : Run({"fcitx5-remote", "-c"});
        case Method::kUim:
            // A window's context starts with the mode off.
            if (!on)
                return true;
            // Shift+space is a toggle, so it is struck only to turn the mode on.
            return StrikeKey(display_, XK_Shift_L, KeyStroke::kPress) &&
                   StrikeKey(display_, XK_space) &&
                   StrikeKey(display_, XK_Shift_L, KeyStroke::kRelease);
        case Method::kNone:
            // With no method there is no Japanese mode, so only turning it off succeeds.
            return !on;
    }
    return false;
}

}  // namespace test
