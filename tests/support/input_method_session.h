#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_tree.h"

namespace test {

// A real input method of the desktop, started headless on an X server of the test's own with a
// D-Bus session and a home of its own: ibus with ibus-anthy and fcitx5 with fcitx5-anthy, which
// SDL reaches over D-Bus, and uim-xim with Anthy, reached through the X input method protocol;
// or none. Its Japanese mode is switched by the method's own command line (uim's toggle key is
// struck: it has none for a program's context). Everything it started ends with the object.
// Anthy keeps what it learns in the home its password entry names, whatever $HOME says: the
// method's programs read the password file through nss_wrapper (QVARN_TEST_NSS_WRAPPER names the
// library), from a file whose entry for the user names the session's home, so that no learning
// of the user's is read or written.
class InputMethodSession {
  public:
    enum class Method { kNone, kIbus, kFcitx5, kUim };
    // How programs are told of the session bus: its address in their environment, or only by
    // X's autolaunch (a bus an earlier program of the session started through the X server).
    enum class SessionBus { kNamed, kAutolaunched };
    // ibus's panel: none, or its own on the display, as a desktop runs it, which shows in windows
    // of its own whatever of the method a program does not show itself.
    enum class IbusPanel { kNone, kShown };

    InputMethodSession(Method method, const std::string& display,
                       SessionBus bus = SessionBus::kNamed, IbusPanel panel = IbusPanel::kNone);
    ~InputMethodSession();
    InputMethodSession(const InputMethodSession&) = delete;
    InputMethodSession& operator=(const InputMethodSession&) = delete;

    // Empty once the method runs; else a line naming what did not start.
    const std::string& Failure() const { return failure_; }
    // The folder the method's programs take for the user's home.
    const std::filesystem::path& Home() const { return home_.root(); }
    // The environment a desktop gives programs for the method, as NAME=VALUE entries, which the
    // program sets before its window system starts.
    std::vector<std::string> ClientEnvironment() const;
    // The Japanese mode on or off; false when the method's command failed. uim's toggle acts on
    // the window with the input focus, with text input on; a window's context starts with its
    // mode off.
    bool SwitchJapanese(bool on);
    // The method's server killed, as when the method quits under a running program, and started
    // again; false when it does not start again.
    bool KillMethod();
    bool StartMethodAgain();
    // The method's server stopped, as a busy machine holds it, and let go on.
    bool PauseMethod(bool paused);

  private:
    pid_t Start(const std::vector<std::string>& command, int output, int errors);
    pid_t Spawn(const std::vector<std::string>& command, const std::string& log);
    // Runs a command of the method's to its end: whether it succeeded, and what it printed.
    bool Run(const std::vector<std::string>& command, std::string* printed = nullptr);
    bool GivePasswordEntryAtHome();
    std::string IbusEngine();
    bool StartBus(SessionBus bus);
    bool StartIbus();
    bool StartFcitx5();
    bool StartUim();

    Method method_;
    std::string display_;
    TempTree home_;
    std::vector<std::string> environment_;
    // XMODIFIERS and SDL_IM_MODULE for the method, and the session's bus.
    std::string modifiers_ = "@im=none";
    std::string sdl_module_;
    std::string bus_;
    std::vector<pid_t> started_;
    // The method's own server (ibus's daemon, fcitx5, uim's XIM server).
    pid_t server_ = -1;
    SessionBus session_bus_ = SessionBus::kNamed;
    IbusPanel ibus_panel_ = IbusPanel::kNone;
    std::string failure_;
};

// The method a name in a test's parameter names: "ibus", "fcitx5" (or a name that begins so),
// "uim" or "none".
InputMethodSession::Method MethodNamed(const std::string& name);

}  // namespace test
