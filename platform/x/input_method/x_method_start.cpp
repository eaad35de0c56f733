#include "platform/x/input_method/x_method_start.h"

#include <X11/Xlib.h>
#include <locale.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/x/input_method/x_method_return.h"

namespace platform {
namespace {

// The locale of characters the environment names (LC_ALL, else LC_CTYPE, else LANG), as the C
// library reads it for "".
std::string EnvironmentsCharacterLocale() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* named = std::getenv(variable);
        if (named != nullptr && *named != '\0') {
            return named;
        }
    }
    return "";
}

void KeepEnvironmentsCharacterLocale() {
    // What the environment named at the last start.
    static std::optional<std::string> kept;
    const std::string named = EnvironmentsCharacterLocale();
    if (kept == named) {
        return;
    }
    kept = named;
    if (setlocale(LC_CTYPE, "") == nullptr || XSupportsLocale() != True) {
        setlocale(LC_CTYPE, "C");
    }
}

}  // namespace

void PrepareXInputMethod() {
    KeepEnvironmentsCharacterLocale();
    AwaitTheReturnOfMethodsThatEnd();
}

}  // namespace platform
