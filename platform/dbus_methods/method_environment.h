#pragma once

#include <string>

namespace platform {

// What the environment tells a program of the desktop's input method and of the buses it is
// reached on, read once on the window's thread (the environment is not read on another thread).
// An unset variable reads empty.
struct MethodEnvironment {
    // Which method the desktop names for programs.
    std::string sdl_im_module;
    std::string xmodifiers;
    std::string gtk_im_module;
    std::string qt_im_module;
    // Where its buses are.
    std::string session_bus_address;
    std::string runtime_folder;
    std::string display;
    std::string wayland_display;
    std::string ibus_address;
    std::string ibus_address_file;
    std::string config_home;
    std::string home;
};

MethodEnvironment ReadMethodEnvironment();

}  // namespace platform
