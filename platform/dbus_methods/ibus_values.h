#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/method_events/input_method_events.h"

namespace platform {

// ibus's values as they cross the bus: each a variant holding a structure of the value's type
// name, its attachments, then its own fields. Read from a message where one stands next; none
// where the value is malformed (the message is then left anywhere).

// An attribute of a run of characters: underline (1), foreground (2) or background (3) colour.
struct IbusAttribute {
    std::uint32_t type = 0;
    std::uint32_t value = 0;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};
constexpr std::uint32_t kIbusUnderlineAttribute = 1;
// The value of an underline attribute that draws none.
constexpr std::uint32_t kIbusNoUnderline = 0;
constexpr std::uint32_t kIbusBackgroundAttribute = 3;

struct IbusText {
    std::string text;
    std::vector<IbusAttribute> attributes;
};

struct IbusLookupTable {
    std::uint32_t page_size = 0;
    std::uint32_t cursor = 0;
    bool cursor_visible = false;
    std::vector<std::string> candidates;
};

std::optional<IbusText> ReadIbusText(sd_bus_message* message);
std::optional<IbusLookupTable> ReadIbusLookupTable(sd_bus_message* message);

// The composition a preedit text shows with its cursor (characters): the part being converted is
// the first run the method gives a background; where none is, the cursor. Its clauses end where
// the runs it underlines or gives a background start and end: a method that marks each clause
// so is read clause by clause, one that underlines the whole text and gives the part being
// converted a background has that part and the text before and after it as clauses.
ComposedText ComposedTextOf(const IbusText& text, std::uint32_t cursor);

}  // namespace platform
