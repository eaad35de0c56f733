#pragma once

#include <string>
#include <string_view>

namespace platform {

// Names folded to compare them in any letter case: game names are CP932, names on disk are UTF-8
// or, when a Shift-JIS archive was unpacked unconverted, raw CP932 bytes.

// Upper-cases the ASCII letters of CP932 text; the second byte of a two-byte character is
// never touched (the 0x72 of "ビ" stays).
std::string FoldCp932(std::string_view cp932);

// Upper-cases the ASCII letters of a name on disk: byte by byte when it is UTF-8 (no ASCII
// byte is part of a longer character there), else as CP932.
std::string FoldDiskName(std::string_view name);

}  // namespace platform
