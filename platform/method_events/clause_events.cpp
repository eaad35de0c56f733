/*
 * Keeps composition clauses through one KeptEventRecords; taking checks the event's type,
 * answering false for any other event.
 */
#include "platform/method_events/clause_events.h"

#include <utility>

#include "platform/method_events/kept_event_records.h"

namespace platform {
namespace {

KeptEventRecords<MethodClauses> keeping;

}  // namespace

bool PushClausesEvent(MethodClauses clauses) {
    return keeping.Push(std::move(clauses));
}

bool TakeClausesOfEvent(const SDL_Event& event, MethodClauses* clauses) {
    return keeping.Take(event, clauses);
}

void ForgetClausesEvents() {
    keeping.Forget();
}

}  // namespace platform
