#pragma once

#include <optional>
#include <string_view>

namespace platform {

// Where a method hands over only the page of its candidates that holds the selection, it may
// tell the selection's place in its whole list, and the list's length, only in a text it shows
// beside the page: "(7 / 208)", "( 7 / 208 )".
struct CandidateListPlace {
    // From 0.
    int selection = 0;
    int count = 0;

    bool operator==(const CandidateListPlace&) const = default;
};

// The place the text tells, its first "(n / m)" with 1 <= n <= m, where it is the place of a
// page of `page_count` candidates with the one at `page_selection` selected: the page lies
// within the list, the selection at the place told. None where the text tells no such place.
std::optional<CandidateListPlace> ToldPlaceOfPage(std::string_view text, int page_count,
                                                  int page_selection);

}  // namespace platform
