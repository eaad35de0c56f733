/*
 * Matches Windows-style wildcards by folding the ASCII case of pattern and name, splitting each
 * into whole CP932 characters, and running a matcher that backtracks to the last star. When that
 * fails, a pattern ending in ".*" is tried again without those two characters, so a name lacking
 * the extension still matches.
 */
#include "platform/files/wildcard_match.h"

#include <string>
#include <vector>

#include "platform/files/name_bytes.h"
#include "platform/text/character_bytes.h"

namespace platform {
namespace {

// The characters of CP932 text, ASCII letters upper-cased.
std::vector<std::string_view> Characters(const std::string& folded) {
    std::vector<std::string_view> characters;
    for (std::size_t i = 0; i < folded.size();) {
        const std::size_t length = Cp932CharLength(folded, i);
        characters.push_back(std::string_view(folded).substr(i, length));
        i += length;
    }
    return characters;
}

// Matches with backtracking to the last "*" seen, so each "*" is retried at most once per
// name position.
bool MatchCharacters(const std::vector<std::string_view>& pattern, std::size_t pattern_size,
                     const std::vector<std::string_view>& name) {
    std::size_t p = 0;
    std::size_t n = 0;
    // A star equal to pattern_size means no "*" has been seen yet; star_name is where the name
    // stood when the star was last tried.
    std::size_t star = pattern_size;
    std::size_t star_name = 0;
    while (n < name.size()) {
        if (p < pattern_size && (pattern[p] == "?" || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern_size && pattern[p] == "*") {
            star = p++;
            star_name = n;
        } else if (star != pattern_size) {
            // The star swallows one more name character and the rest of the pattern is tried
            // again. For example, "A*C" against "ABBC": after "A" the star takes nothing, C fails
            // on each B, and the star grows over "BB" until C meets C.
            p = star + 1;
            n = ++star_name;
        } else {
            return false;
        }
    }
    // Stars left at the end match the empty rest of the name.
    while (p < pattern_size && pattern[p] == "*")
        ++p;
    return p == pattern_size;
}

}  // namespace

bool MatchFileWildcard(std::string_view pattern, std::string_view name) {
    const std::string folded_pattern = FoldCp932(pattern);
    const std::string folded_name = FoldCp932(name);
    const std::vector<std::string_view> pattern_characters = Characters(folded_pattern);
    const std::vector<std::string_view> name_characters = Characters(folded_name);
    const std::size_t size = pattern_characters.size();
    if (MatchCharacters(pattern_characters, size, name_characters))
        return true;
    // For example, "README.*" against "README" stops at "." with the name used up, and the retry
    // with "README" alone matches.
    return size >= 2 && pattern_characters[size - 2] == "." &&
           pattern_characters[size - 1] == "*" &&
           MatchCharacters(pattern_characters, size - 2, name_characters);
}

}  // namespace platform
