/*
 * Finds the first well-formed "(n / m)" marker in a candidate list's text and reads it as the
 * zero-based place of the selected candidate among m, provided that place fits the page shown.
 * ReadPlace parses one marker with the small readers, and ToldPlaceOfPage tries each opening
 * parenthesis in turn.
 */
#include "platform/dbus_methods/candidate_list_place.h"

#include <cstddef>

namespace platform {
namespace {

// Nine digits at most, so that the number fits an int.
constexpr std::size_t kMostDigits = 9;

void SkipSpaces(std::string_view text, std::size_t* at) {
    while (*at < text.size() && text[*at] == ' ') {
        ++*at;
    }
}

// Reads at most nine digits. No digit fails the read, and so does a tenth digit right after the
// nine, so a longer number is refused rather than cut short.
bool ReadNumber(std::string_view text, std::size_t* at, int* number) {
    const std::size_t start = *at;
    *number = 0;
    while (*at < text.size() && text[*at] >= '0' && text[*at] <= '9' && *at - start < kMostDigits) {
        *number = *number * 10 + (text[*at] - '0');
        ++*at;
    }
    return *at > start && (*at == text.size() || text[*at] < '0' || text[*at] > '9');
}

bool ReadCharacter(std::string_view text, std::size_t* at, char character) {
    if (*at < text.size() && text[*at] == character) {
        ++*at;
        return true;
    }
    return false;
}

// "(n / m)" at `at` (the opening parenthesis), spaces around either number or none.
std::optional<CandidateListPlace> ReadPlace(std::string_view text, std::size_t at) {
    int position = 0;
    int count = 0;
    if (!ReadCharacter(text, &at, '(')) {
        return std::nullopt;
    }
    SkipSpaces(text, &at);
    if (!ReadNumber(text, &at, &position)) {
        return std::nullopt;
    }
    SkipSpaces(text, &at);
    if (!ReadCharacter(text, &at, '/')) {
        return std::nullopt;
    }
    SkipSpaces(text, &at);
    if (!ReadNumber(text, &at, &count)) {
        return std::nullopt;
    }
    SkipSpaces(text, &at);
    // The position counts from 1 and must not pass the count, so "(0 / 3)" and "(4 / 3)" are no
    // place.
    if (!ReadCharacter(text, &at, ')') || position < 1 || position > count) {
        return std::nullopt;
    }
    return CandidateListPlace{position - 1, count};
}

}  // namespace

std::optional<CandidateListPlace> ToldPlaceOfPage(std::string_view text, int page_count,
                                                  int page_selection) {
    if (page_selection < 0 || page_selection >= page_count) {
        return std::nullopt;
    }
    for (std::size_t at = text.find('('); at != std::string_view::npos;
         at = text.find('(', at + 1)) {
        if (const std::optional<CandidateListPlace> place = ReadPlace(text, at)) {
            // The first marker that parses decides, even when it fails this check. For "(12 / 40)"
            // with selection 1 on a page of 5, the selection is 11, the page starts at 10 and 30
            // remain, so the place is {11, 40}.
            const int page_start = place->selection - page_selection;
            if (page_start < 0 || place->count - page_start < page_count) {
                return std::nullopt;
            }
            return place;
        }
    }
    return std::nullopt;
}

}  // namespace platform
