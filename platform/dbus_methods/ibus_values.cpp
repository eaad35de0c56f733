/*
 * Reads ibus's serialized objects from sd-bus messages: texts, attribute lists and lookup tables.
 * Each arrives as a variant holding a structure that begins with a type name and a dictionary of
 * attachments. EnterValue and LeaveValue bracket every such value, and ReadVariants walks arrays
 * of them. ComposedTextOf then turns a text and its cursor into a composition whose selected part
 * and clause ends come from the text's background and underline attributes.
 */
#include "platform/dbus_methods/ibus_values.h"

#include <algorithm>
#include <utility>

#include "platform/text/character_bytes.h"

namespace platform {
namespace {

constexpr const char* kTextType = "(sa{sv}sv)";
constexpr const char* kAttributeListType = "(sa{sv}av)";
constexpr const char* kAttributeType = "(sa{sv}uuuu)";
constexpr const char* kLookupTableType = "(sa{sv}uubbiavav)";

// Enters a variant holding a structure of `type` (with its parentheses) and reads past the type
// name and the attachments; false where the variant holds something else.
bool EnterValue(sd_bus_message* message, const char* type) {
    // Drops the outer parentheses to get the structure's contents; for example, "(sa{sv}sv)"
    // becomes "sa{sv}sv".
    const std::string contents(type + 1, std::char_traits<char>::length(type) - 2);
    const char* name = nullptr;
    // Entering returns 0 where the variant holds some other type, which counts as failure.
    return sd_bus_message_enter_container(message, 'v', type) > 0 &&
           sd_bus_message_enter_container(message, 'r', contents.c_str()) > 0 &&
           sd_bus_message_read(message, "s", &name) > 0 &&
           sd_bus_message_skip(message, "a{sv}") >= 0;
}

bool LeaveValue(sd_bus_message* message) {
    // Two exits match EnterValue's two entries: first the structure, then the variant.
    return sd_bus_message_exit_container(message) >= 0 &&
           sd_bus_message_exit_container(message) >= 0;
}

std::optional<IbusAttribute> ReadAttribute(sd_bus_message* message) {
    IbusAttribute attribute;
    if (!EnterValue(message, kAttributeType) ||
        sd_bus_message_read(message, "uuuu", &attribute.type, &attribute.value, &attribute.start,
                            &attribute.end) <= 0 ||
        !LeaveValue(message)) {
        return std::nullopt;
    }
    return attribute;
}

// Reads an array of variants, each by `read_one` (which gives an optional value), onto `values`.
template <typename ReadOne, typename Value>
bool ReadVariants(sd_bus_message* message, ReadOne read_one, std::vector<Value>* values) {
    if (sd_bus_message_enter_container(message, 'a', "v") <= 0) {
        return false;
    }
    for (;;) {
        // Returns a positive value once the reader is at the end of the array.
        const int more = sd_bus_message_at_end(message, 0);
        if (more < 0) {
            return false;
        }
        if (more > 0) {
            break;
        }
        std::optional<Value> value = read_one(message);
        // One bad element fails the whole array, but values read before it stay in `values`.
        if (!value) {
            return false;
        }
        values->push_back(std::move(*value));
    }
    return sd_bus_message_exit_container(message) >= 0;
}

bool ReadAttributes(sd_bus_message* message, std::vector<IbusAttribute>* attributes) {
    // The attribute list is itself such a value, whose last field is an array of attribute
    // variants.
    return EnterValue(message, kAttributeListType) &&
           ReadVariants(message, ReadAttribute, attributes) && LeaveValue(message);
}

// The texts of an array of IBusText variants.
bool ReadTexts(sd_bus_message* message, std::vector<std::string>* texts) {
    const auto read_text = [](sd_bus_message* message) -> std::optional<std::string> {
        std::optional<IbusText> text = ReadIbusText(message);
        if (!text) {
            return std::nullopt;
        }
        // Only the string is kept; the text's attributes are dropped.
        return std::move(text->text);
    };
    return ReadVariants(message, read_text, texts);
}

}  // namespace

std::optional<IbusText> ReadIbusText(sd_bus_message* message) {
    IbusText text;
    const char* characters = nullptr;
    // An IBusText holds its string, then its attribute list as a variant.
    if (!EnterValue(message, kTextType) || sd_bus_message_read(message, "s", &characters) <= 0 ||
        !ReadAttributes(message, &text.attributes) || !LeaveValue(message)) {
        return std::nullopt;
    }
    text.text = characters;
    return text;
}

std::optional<IbusLookupTable> ReadIbusLookupTable(sd_bus_message* message) {
    IbusLookupTable table;
    int cursor_visible = 0;
    int round = 0;
    int orientation = 0;
    std::vector<std::string> labels;
    if (!EnterValue(message, kLookupTableType) ||
        sd_bus_message_read(message, "uubbi", &table.page_size, &table.cursor, &cursor_visible,
                            &round, &orientation) <= 0 ||
        !ReadTexts(message, &table.candidates) || !ReadTexts(message, &labels) ||
        !LeaveValue(message)) {
        return std::nullopt;
    }
    // A D-Bus boolean is read into an int and then turned into a bool.
    table.cursor_visible = cursor_visible != 0;
    return table;
}

ComposedText ComposedTextOf(const IbusText& text, std::uint32_t cursor) {
    ComposedText composition;
    composition.utf8 = text.text;
    const std::uint32_t characters = static_cast<std::uint32_t>(Utf8CharacterCount(text.text));
    // The cursor is clamped to the text's length; for example, a cursor of 9 in a 5-character text
    // gives 5.
    composition.start = static_cast<int>(std::min(cursor, characters));
    bool selected = false;
    std::vector<int>& ends = composition.clause_ends;
    for (const IbusAttribute& attribute : text.attributes) {
        const bool background = attribute.type == kIbusBackgroundAttribute;
        const bool underline =
            attribute.type == kIbusUnderlineAttribute && attribute.value != kIbusNoUnderline;
        // Only background attributes and visible underlines count, and empty or inverted ranges
        // are skipped.
        if ((!background && !underline) || attribute.start >= attribute.end) {
            continue;
        }
        // Range ends are clamped to the text's character count.
        const int start = static_cast<int>(std::min(attribute.start, characters));
        const int end = static_cast<int>(std::min(attribute.end, characters));
        // The first background range becomes the selected part, in place of the cursor start.
        if (background && !selected) {
            selected = true;
            composition.start = start;
            composition.length = end - start;
        }
        ends.push_back(start);
        ends.push_back(end);
    }
    // The end of the text is always a clause end; the ends are then sorted, duplicates removed and
    // 0 dropped. For example, a 6-character text with underlines 0–2 and 2–6 and background 2–6
    // gives ends {2, 6}, start 2 and length 4.
    ends.push_back(static_cast<int>(characters));
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    ends.erase(std::remove(ends.begin(), ends.end(), 0), ends.end());
    return composition;
}

}  // namespace platform
