#include "platform/dbus_methods/fcitx5_values.h"

namespace platform {

std::optional<Fcitx5Preedit> ReadFcitx5Preedit(sd_bus_message* message) {
    Fcitx5Preedit preedit;
    if (sd_bus_message_enter_container(message, 'a', "(si)") <= 0) {
        return std::nullopt;
    }
    for (;;) {
        const char* text = nullptr;
        int format = 0;
        const int read = sd_bus_message_read(message, "(si)", &text, &format);
        if (read < 0) {
            return std::nullopt;
        }
        if (read == 0) {
            break;
        }
        preedit.runs.push_back({text, format});
    }
    if (sd_bus_message_exit_container(message) < 0 ||
        sd_bus_message_read(message, "i", &preedit.cursor) <= 0) {
        return std::nullopt;
    }
    return preedit;
}

std::optional<Fcitx5Panel> ReadFcitx5Panel(sd_bus_message* message) {
    Fcitx5Panel panel;
    if (sd_bus_message_skip(message, "a(si)ia(si)a(si)") < 0 ||
        sd_bus_message_enter_container(message, 'a', "(ss)") <= 0) {
        return std::nullopt;
    }
    for (;;) {
        const char* label = nullptr;
        const char* text = nullptr;
        const int read = sd_bus_message_read(message, "(ss)", &label, &text);
        if (read < 0) {
            return std::nullopt;
        }
        if (read == 0) {
            break;
        }
        panel.candidates.emplace_back(text);
    }
    if (sd_bus_message_exit_container(message) < 0 ||
        sd_bus_message_read(message, "i", &panel.selected) <= 0) {
        return std::nullopt;
    }
    if (panel.selected < 0 || panel.selected >= static_cast<int>(panel.candidates.size())) {
        panel.selected = -1;
    }
    return panel;
}

}  // namespace platform
