#pragma once

#include <string_view>

namespace platform {

// What an X input method gives the window, sent as SDL's own events where SDL would send them,
// while text input is on: the program's translation of the window's events reads them in their
// order among the keys.

// A commit, as text events that hold it in pieces whole characters long; its control characters
// are left out, as SDL leaves out the text of a key that gives one.
void SendCommittedText(std::string_view utf8);

// The composition as it stands now, with the part being converted (`start` and `length`, in
// characters); an empty composition ends it.
void SendComposition(std::string_view utf8, int start, int length);

}  // namespace platform
