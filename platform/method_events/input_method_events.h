#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What an X input method gives the window, sent as SDL's own events where SDL would send them,
// while text input is on: the program's translation of the window's events reads them in their
// order among the keys.

// A commit, as text events that hold it in pieces whole characters long; its control characters
// are left out, as SDL leaves out the text of a key that gives one.
void SendCommittedText(std::string_view utf8);

// The composition as it stands now, with the part being converted (`start` and `length`, in
// characters); an empty composition ends it. The part being converted and the text before and
// after it are its clauses.
void SendComposition(std::string_view utf8, int start, int length);

// A composition as a method gives it: the text, the part being converted (`start` and `length`,
// in characters; where none is, the cursor with no length) and the character each of its clauses
// ends at, ascending (empty where the method tells none).
struct ComposedText {
    std::string utf8;
    int start = 0;
    int length = 0;
    std::vector<int> clause_ends;
};
// The composition as it stands now, with the clauses the method tells, which travel beside it
// (platform/method_events/clause_events.h); an empty composition ends it.
void SendComposition(const ComposedText& composition);

// The candidates an input method offers for the part being converted, as it hands them to the
// program: their texts (UTF-8) in the method's order, the selected one (-1: none) and the
// method's page size (0 where it gives none). Where the texts are only the page of a longer
// list that holds the selection, and the method tells where in that list it is: the selected
// one's place in the whole list and the list's length (0: not told).
struct MethodCandidates {
    std::vector<std::string> texts;
    int selected = -1;
    int page_size = 0;
    int list_selection = -1;
    int list_count = 0;
};
// The method's candidate list as it stands now; nullopt closes it. Any thread may call it: it is
// taken in order with the commits and compositions sent before and after it.
void SendCandidates(const std::optional<MethodCandidates>& candidates);

}  // namespace platform
