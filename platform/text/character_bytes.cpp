/*
 * Checks, counts and writes UTF-8. WellFormedUtf8Length decodes one sequence from its lead byte,
 * and IsValidUtf8 steps through a text by those lengths, failing at the first 0.
 * Utf8CharacterCount counts every byte that is not a continuation byte, and AppendUtf8 encodes a
 * single code point.
 */
#include "platform/text/character_bytes.h"

#include <cstdint>

namespace platform {
namespace {

// Smallest code point each sequence length may encode, so overlong forms are refused.
constexpr std::uint32_t kMinimumForLength[5] = {0, 0, 0x80, 0x800, 0x10000};

}  // namespace

std::size_t WellFormedUtf8Length(std::string_view bytes, std::size_t index) {
    // The byte at index is read unchecked, so index must be below the size.
    const unsigned char lead = static_cast<unsigned char>(bytes[index]);
    std::size_t length;
    std::uint32_t value;
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        // Continuation bytes (0x80-0xBF) and bytes from F8 up cannot start a sequence.
        return 0;
    }
    // A sequence cut off by the end of the text is refused.
    if (index + length > bytes.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(bytes[index + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        // For E2 82 AC the value goes 0x2, then 0x82, then 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    // Refuses overlong forms such as C0 80 (value 0, below the minimum of 0x80 for two bytes),
    // values past U+10FFFF that leads F4-F7 can reach, and UTF-16 surrogates.
    if (value < kMinimumForLength[length] || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    return length;
}

bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = WellFormedUtf8Length(bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::size_t Utf8CharacterCount(std::string_view text, std::size_t bytes) {
    std::size_t count = 0;
    // Each byte that is not of the form 10xxxxxx begins a character, so even ill-formed text gets
    // a count; a byte limit past the end takes the whole text.
    for (const char byte : text.substr(0, bytes)) {
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

void AppendUtf8(std::string& out, char32_t code_point) {
    // Replaced before encoding, so the four-byte branch sees nothing above 0x10FFFF.
    if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
        code_point = 0xFFFD;
    }
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        // U+00E9 gives C3 A9, that is 0xC0|0x03 and then 0x80|0x29.
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

}  // namespace platform
