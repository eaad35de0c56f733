#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The characters of text by their bytes: CP932 (the game's text and names) and UTF-8 (names on
// disk and the system's text).

// True for the first byte of a two-byte CP932 character (0x81-0x9F, 0xE0-0xFC).
inline bool IsCp932LeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// True for a byte that may follow a lead byte in a two-byte CP932 character (0x40-0xFC but 0x7F).
inline bool IsCp932TrailByte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// Length in bytes of the CP932 character starting at `index` (2 for a lead byte followed by
// another byte, else 1).
inline std::size_t Cp932CharLength(std::string_view text, std::size_t index) {
    return IsCp932LeadByte(static_cast<unsigned char>(text[index])) && index + 1 < text.size() ? 2
                                                                                               : 1;
}

// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// The length of the well-formed UTF-8 character at `index` (below the size), or 0.
std::size_t WellFormedUtf8Length(std::string_view bytes, std::size_t index);

// The UTF-8 characters that begin in the first `bytes` bytes of `text` (all of it by default).
std::size_t Utf8CharacterCount(std::string_view text, std::size_t bytes = std::string_view::npos);

// Appends the UTF-8 form of `code_point`; one that is no character (a surrogate, or past
// U+10FFFF) is appended as U+FFFD.
void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace platform
