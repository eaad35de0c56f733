#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace platform {

// The clauses of a composition a method sends travel beside SDL's text-editing event, which
// holds only the text and the part being converted: as an event of the program's own type put in
// SDL's queue just before it, whose record waits here until the translation takes it.

// The clauses of the composition `utf8`: the character each ends at, ascending.
struct MethodClauses {
    std::string utf8;
    std::vector<int> ends;
};

// Keeps the clauses and puts their event at the end of SDL's queue; false when SDL took no event.
bool PushClausesEvent(MethodClauses clauses);

// The clauses of an event PushClausesEvent made, taken out of keeping into `clauses`; false for
// another event, or when none is kept for it (they were forgotten).
bool TakeClausesOfEvent(const SDL_Event& event, MethodClauses* clauses);

// Forgets the clauses kept: their events will never be taken (the window closed).
void ForgetClausesEvents();

}  // namespace platform
