#include "platform/dbus_methods/bus_method_choice.h"

#include <optional>
#include <string_view>

namespace platform {
namespace {

// What a variable that names a method says: ibus, fcitx (4 or 5, both reached as fcitx5 is),
// another method, or nothing (unset).
enum class Named { kNothing, kIbus, kFcitx, kOther };

Named MethodNamed(std::string_view name) {
    if (name.empty()) {
        return Named::kNothing;
    }
    if (name == "ibus") {
        return Named::kIbus;
    }
    if (name == "fcitx" || name == "fcitx5") {
        return Named::kFcitx;
    }
    return Named::kOther;
}

// XMODIFIERS holds "@im=NAME", maybe among other modifiers.
Named XMethodNamed(std::string_view modifiers) {
    constexpr std::string_view kKey = "@im=";
    const std::size_t at = modifiers.find(kKey);
    if (at == std::string_view::npos) {
        return Named::kNothing;
    }
    std::string_view name = modifiers.substr(at + kKey.size());
    name = name.substr(0, name.find('@'));
    return MethodNamed(name);
}

}  // namespace

std::vector<BusMethodKind> BusMethodsToLookFor(const MethodEnvironment& environment) {
    for (const Named named :
         {MethodNamed(environment.sdl_im_module), XMethodNamed(environment.xmodifiers),
          MethodNamed(environment.gtk_im_module), MethodNamed(environment.qt_im_module)}) {
        switch (named) {
            case Named::kIbus:
                return {BusMethodKind::kIbus};
            case Named::kFcitx:
                return {BusMethodKind::kFcitx5};
            case Named::kOther:
                return {};
            case Named::kNothing:
                break;
        }
    }
    return {BusMethodKind::kIbus, BusMethodKind::kFcitx5};
}

}  // namespace platform
