#include "game/interpreter/strings/string_edit.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/core/data_files/shift_jis_byte_kind.h"

namespace game {
namespace {

// Length of the character at position: a lead byte takes the byte after it along.
std::size_t CharacterLength(std::string_view text, std::size_t position) {
    return IsShiftJisLeadByte(static_cast<unsigned char>(text[position])) &&
                   position + 1 < text.size()
               ? 2
               : 1;
}

// Calls keep with each run of bytes between occurrences of part and found at each occurrence,
// from left to right: a one-byte part only where it is a character of its own, a longer one
// wherever it stands, the scan going on after it. An empty part has no occurrence.
template <typename Keep, typename Found>
void ScanOccurrences(std::string_view target, std::string_view part, Keep keep, Found found) {
    std::size_t from = 0;
    if (part.size() == 1) {
        for (std::size_t i = 0; i < target.size(); i += CharacterLength(target, i)) {
            if (CharacterLength(target, i) == 1 && target[i] == part[0]) {
                keep(target.substr(from, i - from));
                found();
                from = i + 1;
            }
        }
    } else if (!part.empty()) {
        for (std::size_t at = target.find(part); at != std::string_view::npos;
             at = target.find(part, from)) {
            keep(target.substr(from, at - from));
            found();
            from = at + part.size();
        }
    }
    keep(target.substr(from));
}

// For each prefix of the part, the length of its longest proper prefix that is also its suffix.
std::vector<std::uint32_t> PartialMatchTable(std::string_view part) {
    std::vector<std::uint32_t> table(part.size(), 0);
    std::uint32_t length = 0;
    for (std::size_t i = 1; i < part.size(); ++i) {
        while (length > 0 && part[i] != part[length])
            length = table[length - 1];
        if (part[i] == part[length])
            ++length;
        table[i] = length;
    }
    return table;
}

}  // namespace

std::string FirstLineOf(std::string_view text) {
    std::string line(text.substr(0, text.find('\n')));
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    return line;
}

std::string AfterFirstLine(std::string_view text) {
    const std::size_t feed = text.find('\n');
    return feed == std::string_view::npos ? std::string() : std::string(text.substr(feed + 1));
}

std::size_t FirstCharacterLength(std::string_view text) {
    return text.empty() ? 0 : CharacterLength(text, 0);
}

std::string RemoveOccurrences(std::string target, std::string_view part) {
    if (part.size() == 1)
        return ReplaceOccurrences(target, part, "");
    if (part.empty())
        return target;
    // Removing the first occurrence again and again leaves what one pass leaves that keeps the
    // bytes so far free of the part: each byte is kept, and the part is dropped as soon as the
    // kept bytes end in it. How much of the part the kept bytes end in is followed as in a
    // string search, one count for each kept byte, so that a drop resumes where it stood: the
    // pass is linear where the repeated search took hours for a long string.
    const std::vector<std::uint32_t> fallback = PartialMatchTable(part);
    std::string kept;
    std::vector<std::uint32_t> matched;
    kept.reserve(target.size());
    matched.reserve(target.size());
    for (const char byte : target) {
        std::uint32_t length = matched.empty() ? 0 : matched.back();
        while (length > 0 && byte != part[length])
            length = fallback[length - 1];
        if (byte == part[length])
            ++length;
        kept.push_back(byte);
        matched.push_back(length);
        if (length == part.size()) {
            kept.resize(kept.size() - part.size());
            matched.resize(matched.size() - part.size());
        }
    }
    return kept;
}

std::string ReplaceOccurrences(std::string_view target, std::string_view part,
                               std::string_view replacement) {
    std::string result;
    ScanOccurrences(
        target, part, [&](std::string_view kept) { result += kept; },
        [&] { result += replacement; });
    return result;
}

std::size_t ReplacedLength(std::string_view target, std::string_view part,
                           std::string_view replacement) {
    std::size_t length = 0;
    ScanOccurrences(
        target, part, [&](std::string_view kept) { length += kept.size(); },
        [&] { length += replacement.size(); });
    return length;
}

}  // namespace game
