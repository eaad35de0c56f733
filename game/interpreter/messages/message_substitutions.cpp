// The first stage of message text expansion: references to game values become the values.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "game/core/data_files/string_bound.h"
#include "game/core/messages/error_box.h"
#include "game/core/messages/processing_point.h"
#include "game/core/state/variable_ids.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/messages/expanding_text.h"
#include "game/interpreter/messages/message_substitutions_texts.h"
#include "game/interpreter/messages/message_text.h"
#include "game/interpreter/messages/message_text_internal.h"

namespace game {
namespace {

// A text that keeps bringing its own references back is cut off: a kind stops after this
// many replacements or once the text has grown this long.
constexpr int kMaxReplacements = 100000;
constexpr std::size_t kMaxTextBytes = 1 << 20;

// What a reference becomes: a value made for it, or a text as the store holds it, weighed
// before it is copied into the text.
struct Replacement {
    std::size_t end;  // one past the last byte replaced
    std::string made;
    std::optional<std::string_view> held;

    std::string_view value() const { return held ? *held : std::string_view(made); }
};

std::int32_t NumberAt(std::string_view text, std::size_t position) {
    return ReadTextNumber(text, position, [](std::size_t) { return false; });
}

// IDs are sums of a base and numbers from the text; they wrap like the game's ints.
std::int32_t IdOf(std::int64_t base, std::int64_t scaled, std::int32_t number) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(base) +
                                     static_cast<std::uint32_t>(scaled) +
                                     static_cast<std::uint32_t>(number));
}

// The closing bracket of a reference at start; a missing one shows the error and is taken to
// lie right after the backslash.
std::size_t ClosingBracket(std::string_view text, std::size_t start, const char* error) {
    const std::size_t close = text.find(']', start);
    if (close != std::string_view::npos)
        return close;
    ShowErrorBox(error, GetProcessingPointText(), "");
    return start + 1;
}

// Replaces the first occurrence of pattern, from the start of the text, until none is left.
// Nothing before a replaced range changes, so the next first occurrence cannot start earlier
// than one that reaches into it: the text before that is settled, and each replacement is
// given the rest of the text with the occurrence at its front. False, after the string
// bound's report, when a replacement would make the text longer than `room`: the text is
// then left as it stood.
template <typename Replace>
bool SubstituteAll(std::string& text, std::string_view pattern, std::size_t room, Replace replace) {
    ExpandingText expanding(std::move(text));
    int count = 0;
    bool fits = true;
    for (std::size_t at = expanding.rest().find(pattern); at != std::string_view::npos;
         at = expanding.rest().find(pattern)) {
        if (++count > kMaxReplacements || expanding.size() > kMaxTextBytes) {
            ShowErrorBox(kSubstitutionLoop, GetProcessingPointText(), "");
            break;
        }
        expanding.Settle(at);
        const Replacement replacement = replace(expanding.rest());
        const std::size_t kept =
            expanding.size() - std::min(replacement.end, expanding.rest().size());
        fits = FitsStringBound(kept + replacement.value().size(), room);
        if (!fits)
            break;
        expanding.ReplaceFront(replacement.end, replacement.value());
        expanding.Unsettle(pattern.size() - 1);
    }
    text = std::move(expanding).Take();
    return fits;
}

// A reference of the form pattern, number, "]" whose value is number-dependent.
template <typename Value>
bool SubstituteNumbered(std::string& text, std::string_view pattern, const char* error,
                        std::size_t room, Value value) {
    return SubstituteAll(text, pattern, room, [&](std::string_view current) {
        const std::int32_t number = NumberAt(current, pattern.size());
        const std::size_t close = ClosingBracket(current, 0, error);
        Replacement replacement = value(number);
        replacement.end = close + 1;
        return replacement;
    });
}

Replacement Made(std::string value) {
    return Replacement{0, std::move(value), std::nullopt};
}

std::string NumberText(std::int32_t value) {
    return std::to_string(value);
}

std::string_view UpToNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

// The text of a string ID as the store holds it; one read for an ID of another kind.
Replacement TextOf(const VariableStore& store, std::int32_t id) {
    if (const std::optional<std::string_view> held = store.HeldText(id))
        return Replacement{0, std::string(), held};
    return Made(TheVariableStore.ReadStringById(id));
}

// Database references: type ":" data ":" content "]". A missing ":" is taken right after the
// separator before it, a missing "]" right after the second ":".
bool SubstituteDataBase(std::string& text, std::string_view pattern, std::int32_t base,
                        std::size_t room) {
    return SubstituteAll(text, pattern, room, [&](std::string_view current) {
        auto separator = [&](std::size_t previous) {
            const std::size_t found = current.find(':', previous + 1);
            if (found != std::string_view::npos)
                return found;
            ShowErrorBox(kDataBaseColon, GetProcessingPointText(), "");
            return previous + 1;
        };
        const std::size_t first = separator(0);
        const std::size_t second = separator(first);
        std::size_t close = current.find(']');
        if (close == std::string_view::npos) {
            ShowErrorBox(kDataBaseBracket, GetProcessingPointText(), "");
            close = second + 1;
        }
        const std::int32_t id =
            IdOf(base, std::int64_t{NumberAt(current, pattern.size())} * 1000000,
                 IdOf(0, std::int64_t{NumberAt(current, first + 1)} * 100,
                      NumberAt(current, second + 1)));
        Replacement replacement = TextOf(TheVariableStore, id);
        if (replacement.value() == "<<ERROR>>")
            replacement = Made(NumberText(TheVariableStore.ReadValueById(id)));
        replacement.end = close + 1;
        return replacement;
    });
}

}  // namespace

bool SubstituteReferences(std::string& text, int eventNumber, int commonNumber, int mapId,
                          std::size_t room) {
    if (!MayHoldReference(text))
        return true;
    VariableStore& store = TheVariableStore;
    const auto numberOf = [&](std::int32_t id) {
        return Made(NumberText(store.ReadValueById(id)));
    };
    bool fits = SubstituteNumbered(text, "\\v[", kVariableBracket, room, [&](std::int32_t n) {
        return numberOf(IdOf(kFirstPlainVariableId, 0, n));
    });
    for (int set = 1; fits && set <= 9; ++set) {
        const std::string pattern = std::string("\\v") + static_cast<char>('0' + set) + "[";
        fits = SubstituteNumbered(text, pattern, kReserveBracket, room, [&](std::int32_t n) {
            return numberOf(IdOf(kFirstPlainVariableId, set * kPlainVariableSetIds, n));
        });
    }
    return fits &&
           SubstituteNumbered(text, "\\self[", kSelfBracket, room,
                              [&](std::int32_t n) {
                                  store.mapOverride = mapId;
                                  return numberOf(IdOf(1000000, std::int64_t{eventNumber} * 10, n));
                              }) &&
           SubstituteNumbered(text, "\\cself[", kCommonSelfBracket, room,
                              [&](std::int32_t n) {
                                  const std::int32_t id =
                                      IdOf(15000000, std::int64_t{commonNumber} * 100, n);
                                  return IsCommonStringSlot(n) ? TextOf(store, id) : numberOf(id);
                              }) &&
           SubstituteDataBase(text, "\\udb[", 1000000000, room) &&
           SubstituteDataBase(text, "\\cdb[", 1100000000, room) &&
           SubstituteDataBase(text, "\\sdb[", 1300000000, room) &&
           SubstituteNumbered(text, "\\s[", kStringBracket, room, [&](std::int32_t n) {
               Replacement replacement = TextOf(store, IdOf(3000000, 0, n));
               if (replacement.held)
                   replacement.held = UpToNul(*replacement.held);
               else
                   replacement.made = std::string(UpToNul(replacement.made));
               return replacement;
           });
}

}  // namespace game
