#include "platform/window/sdl_xlib_reach.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/terminal_text.h"
#include "platform/text/text_encoding.h"
#include "platform/window/sdl_xlib_reach_texts.h"
#include "platform/x/connection/x_connections.h"

namespace platform {
namespace {

constexpr const char* kModifiersVariable = "XMODIFIERS";
constexpr const char* kXsOwnMethod = "@im=none";

// Whether XMODIFIERS names X's own method ("none" or "local"): any other name, or none at all
// (where the locale has no Compose file), may reach a method's server.
bool NamesXsOwnMethod(const char* modifiers) {
    const std::string_view all = modifiers != nullptr ? modifiers : "";
    const std::size_t at = all.find("@im=");
    if (at == std::string_view::npos) {
        return false;
    }
    const std::string_view rest = all.substr(at + 4);
    const std::string_view name = rest.substr(0, rest.find('@'));
    return name == "none" || name == "local";
}

}  // namespace

bool KeepSdlToXsOwnInputMethod(unsigned asked_before_start) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string_view(driver) != "x11" ||
        XConnectionsAskedOnThisThread() != asked_before_start) {
        return true;
    }
    static bool said = false;
    if (!said) {
        said = true;
        std::fputs(TerminalText(Cp932ToUtf8(kSdlOwnXInputMethodText)).c_str(), stderr);
    }
    if (NamesXsOwnMethod(std::getenv(kModifiersVariable))) {
        return true;
    }
    // SDL opens its method as its video starts, by the modifiers XMODIFIERS names then; they are
    // put back after, for the methods the program reaches over D-Bus itself.
    const char* named = std::getenv(kModifiersVariable);
    const std::optional<std::string> modifiers =
        named != nullptr ? std::optional<std::string>(named) : std::nullopt;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setenv(kModifiersVariable, kXsOwnMethod, 1);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (modifiers) {
        setenv(kModifiersVariable, modifiers->c_str(), 1);
    } else {
        unsetenv(kModifiersVariable);
    }
    return started;
}

}  // namespace platform
