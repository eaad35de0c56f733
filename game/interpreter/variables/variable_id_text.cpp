/*
 * Turns a variable ID into readable text, in a long or a short form, naming the kind of storage
 * the ID addresses and, where one exists, its name. Describe clamps the ID, walks kRows in order
 * and hands the ID to the first row whose range holds it and whose contents suit the expected
 * kind. Each describer decodes its part of the ID and fills one of the format strings. A describer
 * may decline with no value, which ends the search at an error or expected-kind text. Names come
 * from the system database's name lists and the common events' self-variable names, and database
 * rows pass their names through DescribeDatabaseRef.
 */
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "game/core/databases/database.h"
#include "game/core/events/common_event.h"
#include "game/core/messages/format_text.h"
#include "game/core/state/variable_ids.h"
#include "game/interpreter/variables/variable_id_text.h"
#include "game/interpreter/variables/variable_id_text_texts.h"

namespace game {
namespace {

// IDs outside plus or minus 2000000000 are pulled in to these bounds before any row is matched.
constexpr std::int32_t kLowestId = -2000000000;
constexpr std::int32_t kHighestId = 2000000000;
// This is the name list of plain variable set 0; set n reads list 14 + n.
constexpr int kFirstVariableNameType = 14;
constexpr int kStringNameType = 4;
constexpr int kSystemStringNameType = 5;
constexpr int kSystemNameType = 6;
// Character fields 0 to 3 are coordinates and field 4 is the height; higher fields are declined.
constexpr int kHeightField = 4;
constexpr int kDataBaseNumber = 1;
constexpr int kDataBaseText = 2;

// Holds everything a describer may read: the three databases, the expected kind, and the current
// common event, which is negative when there is none. It also holds the common events, which may
// be null, and the form.
struct Context {
    const DataBase& user;
    const DataBase& system;
    const DataBase& changeable;
    int expectKind;
    int commonEvent;
    const CommonEventList* commonEvents;
    bool longForm;
};

using Text = std::optional<std::string>;

// Returns an empty name when the list is null or the common event or slot is out of range. A
// negative slot converts to a huge size and also yields an empty name.
std::string SelfVariableName(const Context& context, int common, int slot) {
    if (context.commonEvents == nullptr || common < 0 ||
        static_cast<std::size_t>(common) >= context.commonEvents->events.size())
        return "";
    const auto& names =
        context.commonEvents->events[static_cast<std::size_t>(common)].selfVariableNames;
    return static_cast<std::size_t>(slot) < names.size() ? names[static_cast<std::size_t>(slot)]
                                                         : "";
}

// Every ID up to 999999, negatives included, is shown as the number itself.
Text Literal(std::int32_t id, const Context& context) {
    const std::string number = std::to_string(id);
    return context.longForm ? FormatText(kLongLiteral, number.c_str()) : number;
}

// Only the last digit is the self slot, so 1100007 gives slot 7.
Text ThisEventSelf(std::int32_t id, const Context& context) {
    return FormatText(context.longForm ? kLongThisSelf : kShortThisSelf, id % 10);
}

Text EventSelf(std::int32_t id, const Context& context) {
    // The tens to ten-thousands digits give the event and the last digit the slot, so 1012345
    // gives event 1234, slot 5. The 1100000s never reach here, because ThisEventSelf's row comes
    // first.
    return FormatText(context.longForm ? kLongEventSelf : kShortEventSelf, (id % 100000) / 10,
                      id % 10);
}

// The last two digits are the slot, so 1600012 gives slot 12. The long form is built even without
// a current common event, while the short form then returns a fixed text.
Text ThisCommonSelf(std::int32_t id, const Context& context) {
    const int slot = id % 100;
    const std::string name = SelfVariableName(context, context.commonEvent, slot);
    if (context.longForm)
        return FormatText(kLongThisCommonSelf, slot, name.c_str());
    if (context.commonEvent < 0)
        return kShortNotInMapEvent;
    return name.empty() ? FormatText(kShortThisCommonSelf, slot)
                        : FormatText(kShortThisCommonSelfNamed, slot, name.c_str());
}

Text CommonSelf(std::int32_t id, const Context& context) {
    // 15001203 gives common event 12 and slot 3; a slot with a name uses the named short format.
    const int common = (id - 15000000) / 100;
    const int slot = id % 100;
    const std::string name = SelfVariableName(context, common, slot);
    if (context.longForm)
        return FormatText(kLongCommonSelf, common, slot, name.c_str());
    return name.empty() ? FormatText(kShortCommonSelf, common, slot)
                        : FormatText(kShortCommonSelfNamed, common, slot, name.c_str());
}

Text Variable(std::int32_t id, const Context& context) {
    // DecodePlainVariableId splits the ID into a set and an index. Set 0 prints as V index and
    // other sets as V set-index, each with the name from list 14 + set.
    const PlainVariableAddress at = DecodePlainVariableId(id);
    const int set = static_cast<int>(at.set);
    const int index = static_cast<int>(at.index);
    const std::string name = context.system.GetDBDataName(kFirstVariableNameType + set, index);
    if (set == 0)
        return FormatText(context.longForm ? kLongVariable : "V%d[%s]", index, name.c_str());
    return FormatText(context.longForm ? kLongReserve : "V%d-%d[%s]", set, index, name.c_str());
}

Text StringVariable(std::int32_t id, const Context& context) {
    // 3000042 gives string variable 42.
    const int index = id % 1000000;
    const std::string name = context.system.GetDBDataName(kStringNameType, index);
    return FormatText(context.longForm ? kLongString : "S%d[%s]", index, name.c_str());
}

Text Random(std::int32_t id, const Context& context) {
    // The offset from 8000000 is passed to the format, so 8000100 gives 100.
    return FormatText(context.longForm ? kLongRandom : kShortRandom, id - 8000000);
}

Text SystemVariable(std::int32_t id, const Context& context) {
    // 9000033 gives system variable 33, named from list 6.
    const int index = id % 1000000;
    const std::string name = context.system.GetDBDataName(kSystemNameType, index);
    return FormatText(context.longForm ? kLongSystem : "Sys%d:%s", index, name.c_str());
}

Text SystemString(std::int32_t id, const Context& context) {
    // Only the last five digits count, so 9900007 gives 7.
    const int index = id % 100000;
    const std::string name = context.system.GetDBDataName(kSystemStringNameType, index);
    return FormatText(context.longForm ? kLongSystemString : "SysS%d[%s]", index, name.c_str());
}

// The position fields 0 to 3 of a character: the axis and whether whole or half tiles.
struct Coordinate {
    const char* axis;
    const char* precision;
};

Coordinate CoordinateOf(int field, bool longForm) {
    // Even fields are X and odd ones Y. Fields 0 and 1 take the map precision text and 2 and 3 the
    // fine one, so field 3 gives Y with fine precision.
    const char* axis = field % 2 == 0 ? "X" : "Y";
    if (field < 2)
        return {axis, longForm ? kMapPrecision : kShortMap};
    return {axis, longForm ? kFinePrecision : kShortFine};
}

// Formats for a character's coordinate and height in both forms, each taking the character's
// number first when it has one.
struct CharacterTexts {
    const char* shortCoordinate;
    const char* shortHeight;
    const char* longCoordinate;
    const char* longHeight;
};

// A field above 4 declines, so Describe falls back to its error text. With no number, a coordinate
// format receives only the axis and precision, and a height format is printed as it stands.
Text Character(const CharacterTexts& texts, std::optional<int> number, int field, bool longForm) {
    if (field > kHeightField)
        return std::nullopt;
    if (field == kHeightField) {
        const char* format = longForm ? texts.longHeight : texts.shortHeight;
        return number ? FormatText(format, *number) : FormatText("%s", format);
    }
    const Coordinate coordinate = CoordinateOf(field, longForm);
    const char* format = longForm ? texts.longCoordinate : texts.shortCoordinate;
    return number ? FormatText(format, *number, coordinate.axis, coordinate.precision)
                  : FormatText(format, coordinate.axis, coordinate.precision);
}

Text EventData(std::int32_t id, const Context& context) {
    // 9100123 gives event 12, field 3.
    return Character({kShortEventXY, kShortEventHeight, kLongEventXY, kLongEventHeight},
                     (id - 9100000) / 10, id % 10, context.longForm);
}

Text HeroData(std::int32_t id, const Context& context) {
    // Hero coordinates use one format for both forms.
    return Character({kHeroXY, kShortHeroHeight, kHeroXY, kLongHeroHeight}, std::nullopt, id % 10,
                     context.longForm);
}

Text MemberData(std::int32_t id, const Context& context) {
    // 9180023 gives member 2, field 3.
    return Character({kMemberXY, kShortMemberHeight, kMemberXY, kLongMemberHeight},
                     (id - 9180000) / 10, id % 10, context.longForm);
}

Text ThisEventData(std::int32_t id, const Context& context) {
    return Character({kShortThisXY, kShortThisHeight, kLongThisXY, kLongThisHeight}, std::nullopt,
                     id % 10, context.longForm);
}

// A database row; it holds what its content holds, so it matches by the content's kind.
Text DataBaseEntry(std::int32_t id, const Context& context, const DataBase& db,
                   const char* shortFormat, const char* longFormat) {
    // Declines when a number is expected and the content is not a number, or a text is expected
    // and the content is not text. Any other expected kind accepts every content.
    const DataBaseAddress at = DecodeDataBaseId(id);
    const int kind = db.GetDBContentKind(at.type, at.content);
    if ((context.expectKind == kExpectNumber && kind != kDataBaseNumber) ||
        (context.expectKind == kExpectText && kind != kDataBaseText))
        return std::nullopt;
    // Each name is passed through DescribeDatabaseRef with the three databases before it is used.
    const auto expand = [&](const std::string& name) {
        return DescribeDatabaseRef(name, context.user, context.system, context.changeable, 0);
    };
    const std::string data = expand(db.GetDBDataName(at.type, at.data));
    const std::string content = expand(db.GetDBContentName(at.type, at.content));
    // The short form gives the three numbers and the data and content names, without the type name
    // or the kind marker.
    if (!context.longForm) {
        return FormatText(shortFormat, at.type, at.data, at.content, data.c_str(), content.c_str());
    }
    const std::string type = expand(db.GetDBTypeName(at.type));
    // Number and text contents are wrapped in their own formats; any other kind shows the bare
    // content name.
    const std::string contentText =
        kind == kDataBaseNumber ? FormatText(kNumberContent, content.c_str())
        : kind == kDataBaseText ? FormatText(kTextContent, content.c_str())
                                : content;
    return FormatText(longFormat, at.type, type.c_str(), at.data, data.c_str(), at.content,
                      contentText.c_str());
}

Text UserDataBaseEntry(std::int32_t id, const Context& context) {
    return DataBaseEntry(id, context, context.user, kShortUser, kLongUser);
}

Text ChangeableDataBaseEntry(std::int32_t id, const Context& context) {
    return DataBaseEntry(id, context, context.changeable, kShortChangeable, kLongChangeable);
}

Text SystemDataBaseEntry(std::int32_t id, const Context& context) {
    return DataBaseEntry(id, context, context.system, kShortSystemDb, kLongSystemDb);
}

// What a row's IDs hold: number rows serve unless a text is expected, text rows unless a
// number is; the other rows decide for themselves.
enum class Holds { kNumber, kText, kAny };

// Holds an inclusive ID range, what that range holds, and the describer for IDs in it.
struct Row {
    std::int32_t first;
    std::int32_t last;
    Holds holds;
    Text (*describe)(std::int32_t id, const Context& context);
};

// The first row that holds the ID and serves the expected kind describes it.
constexpr Row kRows[] = {
    {kLowestId, 999999, Holds::kNumber, Literal},
    {1100000, 1199999, Holds::kNumber, ThisEventSelf},
    {1000000, 1499999, Holds::kNumber, EventSelf},
    {1600000, 1699999, Holds::kAny, ThisCommonSelf},
    {15000000, 15999999, Holds::kAny, CommonSelf},
    {kFirstPlainVariableId, kLastPlainVariableId, Holds::kNumber, Variable},
    {3000000, 3999999, Holds::kText, StringVariable},
    {8000000, 8999999, Holds::kNumber, Random},
    {9000000, 9099999, Holds::kNumber, SystemVariable},
    {9100000, 9179999, Holds::kNumber, EventData},
    {9180000, 9180009, Holds::kNumber, HeroData},
    {9180010, 9180059, Holds::kNumber, MemberData},
    {9190000, 9199999, Holds::kNumber, ThisEventData},
    {9900000, 9999999, Holds::kText, SystemString},
    {1000000000, 1099999999, Holds::kAny, UserDataBaseEntry},
    {1100000000, 1199999999, Holds::kAny, ChangeableDataBaseEntry},
    {1300000000, 1399999999, Holds::kAny, SystemDataBaseEntry},
};

// kAny always serves. A number row fails only when text is expected, and a text row only when a
// number is. A literal with text expected therefore finds no row and falls to the error text.
bool Serves(Holds holds, int expectKind) {
    return (holds != Holds::kNumber || expectKind != kExpectText) &&
           (holds != Holds::kText || expectKind != kExpectNumber);
}

std::string Describe(std::int32_t id, const Context& context) {
    // The ID is clamped first, so 2100000000 is treated as 2000000000, which lies past every row
    // and gives the error text.
    id = std::clamp(id, kLowestId, kHighestId);
    for (const Row& row : kRows) {
        if (id < row.first || id > row.last || !Serves(row.holds, context.expectKind))
            continue;
        // The first matching row decides. If it declines, the break skips the later rows, even one
        // whose range also holds the ID.
        if (const Text text = row.describe(id, context))
            return *text;
        break;
    }
    // In the fallback, the long form always returns kLongError. The short form names the expected
    // kind with the ID, or is empty when neither a number nor a text is expected.
    if (context.longForm)
        return kLongError;
    if (context.expectKind == kExpectNumber)
        return FormatText(kNumberExpected, id);
    return context.expectKind == kExpectText ? FormatText(kTextExpected, id) : "";
}

}  // namespace

// Same as the short form apart from using the long formats.
std::string DescribeVariableIdLong(std::int32_t id, const DataBase& userDB,
                                   const DataBase& systemDB, const DataBase& changeableDB,
                                   int expectKind, int commonEvent,
                                   const CommonEventList* commonEvents) {
    return Describe(id,
                    {userDB, systemDB, changeableDB, expectKind, commonEvent, commonEvents, true});
}

std::string DescribeVariableIdShort(std::int32_t id, const DataBase& userDB,
                                    const DataBase& systemDB, const DataBase& changeableDB,
                                    int expectKind, int commonEvent,
                                    const CommonEventList* commonEvents) {
    return Describe(id,
                    {userDB, systemDB, changeableDB, expectKind, commonEvent, commonEvents, false});
}

bool IsParameterCommand(std::int32_t code) {
    // Codes 400 to 499 and the listed codes are not parameter commands; every other code,
    // negatives included, is.
    constexpr std::int32_t kWithout[] = {0, 104, 161, 162, 170, 171, 172, 174, 202};
    if (code >= 400 && code <= 499)
        return false;
    return std::find(std::begin(kWithout), std::end(kWithout), code) == std::end(kWithout);
}

}  // namespace game
