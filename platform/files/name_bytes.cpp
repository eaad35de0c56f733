/*
 * Folds names for case-blind comparison by upper-casing only the ASCII letters a to z. CP932 text
 * is walked a whole character at a time, and a name that is valid UTF-8 is folded byte by byte.
 */
#include "platform/files/name_bytes.h"

#include "platform/text/character_bytes.h"

namespace platform {
namespace {

char UpperAscii(char c) {
    // Bytes at 0x80 and above, and every byte but 'a' to 'z', come back unchanged.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string FoldCp932(std::string_view cp932) {
    std::string folded(cp932);
    for (std::size_t i = 0; i < folded.size();) {
        const std::size_t length = Cp932CharLength(folded, i);
        if (length == 1)
            folded[i] = UpperAscii(folded[i]);
        i += length;
    }
    return folded;
}

std::string FoldDiskName(std::string_view name) {
    if (!IsValidUtf8(name))
        return FoldCp932(name);
    std::string folded(name);
    for (char& c : folded)
        c = UpperAscii(c);
    return folded;
}

}  // namespace platform
