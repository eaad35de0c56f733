#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Names shown to the game and their way back. A name on disk is UTF-8, or raw bytes when it is
// not valid UTF-8 (a Shift-JIS name unpacked unconverted). The game sees CP932: a UTF-8 name is
// converted character by character; a character CP932 cannot hold, or that would come back as
// another character, or a "\" (the game's separator), becomes "&#xHHHH;" (its code point in
// hex). Raw names are shown as their bytes, except a byte that would join the game's next
// character (a lead byte at the name's end) or be read as its separator ("\"): that byte is
// shown as "&#xHH;", exactly two hex digits.

// The CP932 name the game sees for a name on disk.
std::string DisplayName(std::string_view disk_name);

// A path as the system gave it (a command-line word, relative or not) in the game's text, for a
// message to name: each name as DisplayName shows it, each separator as written. "\" separates
// too where the path is UTF-8; in raw bytes it may be the second byte of a character.
std::string DisplayPath(std::string_view system_path);

// The UTF-8 form of one CP932 name component with its "&#xHHHH;" escapes decoded, or nullopt
// when the bytes are not CP932 or the result is no usable name ("", ".", "..", or holding "/"
// or a NUL).
std::optional<std::string> GameNameToUtf8(std::string_view cp932_name);

// The raw bytes of a name shown with byte escapes ("&#xHH;" decoded to one byte each), or
// nullopt when it holds none or the bytes are no usable name.
std::optional<std::string> GameNameToRawBytes(std::string_view cp932_name);

}  // namespace platform
