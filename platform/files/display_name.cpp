/*
 * Converts between names on disk and the CP932 names the game sees. DisplayName picks one of three
 * forms: the raw bytes with byte escapes for a name that is not UTF-8, a whole-name CP932
 * conversion when it converts back unchanged, or a per-character conversion with code-point
 * escapes. GameNameToUtf8 and GameNameToRawBytes undo the two kinds of escape, which the digit
 * count tells apart: two digits for a raw byte, four or more for a code point.
 */
#include "platform/files/display_name.h"

#include <cstdint>
#include <cstdio>

#include "platform/text/character_bytes.h"
#include "platform/text/text_encoding.h"

namespace platform {
namespace {

constexpr std::string_view kEscapeStart = "&#x";
// Six hex digits reach 10FFFF, the highest Unicode code point.
constexpr std::size_t kMaxEscapeDigits = 6;
// A raw byte's escape has exactly two digits; a code point's has four or more.
constexpr std::size_t kByteEscapeDigits = 2;

std::string EscapeCodePoint(std::uint32_t code_point) {
    char text[16];
    // At least four digits, so a code point never looks like a two-digit byte escape: "\\" becomes
    // "&#x005C;".
    std::snprintf(text, sizeof text, "&#x%04X;", static_cast<unsigned>(code_point));
    return text;
}

// The value of a hex digit, or -1.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string EscapeByte(unsigned char byte) {
    char text[8];
    // Always two digits: byte 0x5C gives "&#x5C;".
    std::snprintf(text, sizeof text, "&#x%02X;", static_cast<unsigned>(byte));
    return text;
}

// A name that is not UTF-8, as its bytes; the bytes that would not stay inside the name in a
// game path are escaped.
std::string ShownRawName(std::string_view disk_name) {
    std::string shown;
    for (std::size_t i = 0; i < disk_name.size();) {
        const std::size_t length = Cp932CharLength(disk_name, i);
        const unsigned char byte = static_cast<unsigned char>(disk_name[i]);
        // A lead byte measured as a one-byte character has no trail byte with it; shown raw, it
        // could pair with whatever follows in a game path, so it is escaped like a '\\'.
        if (length == 1 && (IsCp932LeadByte(byte) || byte == '\\')) {
            shown += EscapeByte(byte);
        } else {
            shown += disk_name.substr(i, length);
        }
        i += length;
    }
    return shown;
}

// Length of the UTF-8 sequence starting with `lead` in text already known to be valid.
std::size_t Utf8SequenceLength(unsigned char lead) {
    // Only valid UTF-8 reaches here, so any lead that is not of the 1-, 2- or 3-byte form starts a
    // 4-byte sequence.
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    return 4;
}

std::uint32_t DecodeUtf8Sequence(std::string_view sequence) {
    static constexpr unsigned char kLeadMask[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    // kLeadMask is indexed by sequence length and keeps the lead's payload bits; each continuation
    // byte adds six more. E.g. "é" (C3 A9): 0x03 << 6 | 0x29 = 0xE9.
    std::uint32_t value = static_cast<unsigned char>(sequence[0]) & kLeadMask[sequence.size()];
    for (std::size_t k = 1; k < sequence.size(); ++k) {
        value = (value << 6) | (static_cast<unsigned char>(sequence[k]) & 0x3F);
    }
    return value;
}

// The CP932 form of one UTF-8 character when it converts there and back unchanged.
std::optional<std::string> ReversibleCp932(std::string_view character) {
    // '\\' would convert, but it is the game's separator, so it must be escaped.
    if (character == "\\")
        return std::nullopt;
    std::optional<std::string> cp932 = Utf8ToCp932Strict(character);
    if (!cp932)
        return std::nullopt;
    // A character that converts to CP932 bytes reading back as another character would change the
    // name on its way back, so it is escaped too.
    const std::optional<std::string> back = Cp932ToUtf8Strict(*cp932);
    if (!back || *back != character)
        return std::nullopt;
    return cp932;
}

// Parses "&#xHHHH;" at `index`; gives the code point and the escape's length, or nothing when
// the text there is no escape of a character allowed in a name.
std::optional<std::pair<std::uint32_t, std::size_t>> ParseEscape(std::string_view text,
                                                                 std::size_t index) {
    if (text.substr(index, kEscapeStart.size()) != kEscapeStart)
        return std::nullopt;
    std::uint32_t value = 0;
    std::size_t i = index + kEscapeStart.size();
    const std::size_t digits_start = i;
    // At most six digits are read; if a seventh follows, the character checked for ';' is that
    // digit, so the text is no escape.
    for (; i < text.size() && i - digits_start < kMaxEscapeDigits; ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0)
            break;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    if (i == digits_start || i >= text.size() || text[i] != ';')
        return std::nullopt;
    // Two digits past ASCII are a raw byte's escape, never a code point.
    if (i - digits_start == kByteEscapeDigits && value >= 0x80)
        return std::nullopt;
    // NUL, '/', values past Unicode's range and UTF-16 surrogate halves cannot stand in a UTF-8
    // name on disk, so such text is left as literal characters.
    if (value == 0 || value == '/' || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    // The length counts "&#x", the digits and the ';': "&#x00E9;" gives (0xE9, 8).
    return std::make_pair(value, i + 1 - index);
}

}  // namespace

std::string DisplayName(std::string_view disk_name) {
    if (!IsValidUtf8(disk_name))
        return ShownRawName(disk_name);
    // A name holding '\\' skips the whole-name conversion and goes character by character, where
    // the '\\' is escaped.
    if (disk_name.find('\\') == std::string_view::npos) {
        if (std::optional<std::string> whole = Utf8ToCp932Strict(disk_name)) {
            const std::optional<std::string> back = Cp932ToUtf8Strict(*whole);
            if (back && *back == disk_name)
                return *whole;
        }
    }
    std::string shown;
    for (std::size_t i = 0; i < disk_name.size();) {
        const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(disk_name[i]));
        const std::string_view character = disk_name.substr(i, length);
        if (std::optional<std::string> cp932 = ReversibleCp932(character)) {
            shown += *cp932;
        } else {
            shown += EscapeCodePoint(DecodeUtf8Sequence(character));
        }
        i += length;
    }
    return shown;
}

std::string DisplayPath(std::string_view system_path) {
    // In bytes that are not UTF-8, a '\\' may be the trail byte of a CP932 character, so only '/'
    // splits them.
    const std::string_view separators = IsValidUtf8(system_path) ? "/\\" : "/";
    std::string shown;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = system_path.find_first_of(separators, start);
        // Past the last separator the length runs to the end.
        shown += DisplayName(system_path.substr(start, end - start));
        if (end == std::string_view::npos)
            return shown;
        // Separators are copied unescaped; only a '\\' inside a name is escaped, by DisplayName.
        shown += system_path[end];
        start = end + 1;
    }
}

std::optional<std::string> GameNameToUtf8(std::string_view cp932_name) {
    std::string utf8;
    std::size_t run_start = 0;
    // The CP932 bytes between escapes are converted as one run; a run that is not valid CP932
    // fails the whole name.
    auto flush_run = [&](std::size_t end) {
        if (end == run_start)
            return true;
        std::optional<std::string> converted =
            Cp932ToUtf8Strict(cp932_name.substr(run_start, end - run_start));
        if (!converted)
            return false;
        utf8 += *converted;
        return true;
    };
    for (std::size_t i = 0; i < cp932_name.size();) {
        if (const auto escape = ParseEscape(cp932_name, i)) {
            if (!flush_run(i))
                return std::nullopt;
            AppendUtf8(utf8, escape->first);
            i += escape->second;
            run_start = i;
            continue;
        }
        // Steps over whole characters, so an escape is recognised only where a character starts.
        i += Cp932CharLength(cp932_name, i);
    }
    if (!flush_run(cp932_name.size()))
        return std::nullopt;
    // These results would name no file, or a file other than the one component meant.
    if (utf8.empty() || utf8 == "." || utf8 == ".." ||
        utf8.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
        return std::nullopt;
    }
    return utf8;
}

std::optional<std::string> GameNameToRawBytes(std::string_view cp932_name) {
    std::string raw;
    bool escaped = false;
    for (std::size_t i = 0; i < cp932_name.size();) {
        const std::string_view rest = cp932_name.substr(i);
        const std::size_t digits = kEscapeStart.size();
        // Only two-digit escapes are decoded here; "&#x005C;" has a digit where the ';' is
        // checked, so it is copied as text.
        if (rest.size() > digits + kByteEscapeDigits && rest.starts_with(kEscapeStart) &&
            rest[digits + kByteEscapeDigits] == ';' && HexDigit(rest[digits]) >= 0 &&
            HexDigit(rest[digits + 1]) >= 0) {
            raw += static_cast<char>(HexDigit(rest[digits]) * 16 + HexDigit(rest[digits + 1]));
            i += digits + kByteEscapeDigits + 1;
            escaped = true;
            continue;
        }
        const std::size_t length = Cp932CharLength(cp932_name, i);
        raw += cp932_name.substr(i, length);
        i += length;
    }
    // A name without a byte escape is no raw name, so nullopt leaves it to the UTF-8 reading.
    if (!escaped || raw == "." || raw == ".." ||
        raw.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
        return std::nullopt;
    return raw;
}

}  // namespace platform
