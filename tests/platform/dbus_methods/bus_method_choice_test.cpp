/*
 * Tests which D-Bus input methods, ibus and Fcitx 5, are looked for given the desktop's variables.
 * SDL_IM_MODULE is read first, then XMODIFIERS' @im, then the GTK and Qt modules. The first
 * variable set decides: it may name one method, or another method, which means none is looked for.
 * With nothing set, both are tried, ibus first.
 */
#include "platform/dbus_methods/bus_method_choice.h"
#include "tests/platform/dbus_methods/method_environment_with.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

using Kinds = std::vector<BusMethodKind>;
constexpr auto kSdl = &MethodEnvironment::sdl_im_module;
constexpr auto kX = &MethodEnvironment::xmodifiers;
constexpr auto kGtk = &MethodEnvironment::gtk_im_module;
constexpr auto kQt = &MethodEnvironment::qt_im_module;
constexpr BusMethodKind kIbus = BusMethodKind::kIbus;
constexpr BusMethodKind kFcitx5 = BusMethodKind::kFcitx5;

// The method the desktop names for programs is the one looked for: SDL's variable first, then
// the X input method's, then the toolkits'.
TEST(BusMethodChoice, TheMethodTheDesktopNames) {
    const struct {
        const char* name;
        MethodEnvironment environment;
        Kinds kinds;
    } cases[] = {
        {"nothing named", With({}), {kIbus, kFcitx5}},
        {"ibus for SDL", With({{kSdl, "ibus"}, {kX, "@im=fcitx"}}), {kIbus}},
        {"fcitx for SDL", With({{kSdl, "fcitx"}}), {kFcitx5}},
        {"the X method ibus", With({{kX, "@im=ibus"}}), {kIbus}},
        {"the X method fcitx", With({{kX, "@im=fcitx"}}), {kFcitx5}},
        {"the X method fcitx5", With({{kX, "@im=fcitx5"}}), {kFcitx5}},
        {"GTK's fcitx", With({{kGtk, "fcitx"}}), {kFcitx5}},
        {"Qt's ibus", With({{kQt, "ibus"}}), {kIbus}},
        {"another X method", With({{kX, "@im=uim"}, {kGtk, "ibus"}}), {}},
        {"no X method", With({{kX, "@im=none"}}), {}},
        {"another method for SDL", With({{kSdl, "xim"}, {kX, "@im=ibus"}}), {}},
    };
    // An empty list means no bus method is tried, as when "xim" for SDL outranks the X method's
    // ibus or "@im=uim" outranks GTK's ibus.
    for (const auto& c : cases) {
        EXPECT_EQ(BusMethodsToLookFor(c.environment), c.kinds) << c.name;
    }
}

}  // namespace
}  // namespace platform
