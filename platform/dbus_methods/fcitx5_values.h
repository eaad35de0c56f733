#pragma once

#include <systemd/sd-bus.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/dbus_methods/candidate_list_place.h"
#include "platform/method_events/input_method_events.h"

namespace platform {

// fcitx5's values as its input context signals them. Read from a message where one stands next;
// none where the value is malformed.

// A composition: its runs of text, each with its look, and the cursor (a byte of the whole text,
// or -1 for none).
struct Fcitx5Preedit {
    struct Run {
        std::string text;
        int format = 0;
    };
    std::vector<Run> runs;
    int cursor = -1;
};
// The look of the part being converted.
constexpr int kFcitx5Highlight = 1 << 4;

// The candidates of the panel the method hands the program: the page it shows, each with its
// label, and the one selected (an index of the page, -1 none); the page's place in the method's
// whole list, where the texts above or below it tell it.
struct Fcitx5Panel {
    std::vector<std::string> candidates;
    int selected = -1;
    std::optional<CandidateListPlace> list_place;
};

// "a(si)i".
std::optional<Fcitx5Preedit> ReadFcitx5Preedit(sd_bus_message* message);
// The composition a preedit shows: each run of text is a clause, the first highlighted one the
// part being converted; where none is, the cursor.
ComposedText ComposedTextOf(const Fcitx5Preedit& preedit);
// "a(si)ia(si)a(si)a(ss)iibb": the panel's composition and its cursor, the texts above and below
// it, the candidates with their labels, the one selected, the layout, whether pages come before
// and after.
std::optional<Fcitx5Panel> ReadFcitx5Panel(sd_bus_message* message);

}  // namespace platform
