/*
 * Keeps candidate lists through one KeptEventRecords shared by these functions, so a list pushed
 * from any thread is found by its event's number when the translation takes it.
 */
#include "platform/method_events/candidate_events.h"

#include "platform/method_events/kept_event_records.h"

namespace platform {
namespace {

KeptEventRecords<std::optional<MethodCandidates>> keeping;

}  // namespace

bool PushCandidatesEvent(const std::optional<MethodCandidates>& candidates) {
    return keeping.Push(candidates);
}

bool IsCandidatesEvent(const SDL_Event& event) {
    return keeping.IsItsEvent(event);
}

bool TakeCandidatesOfEvent(const SDL_Event& event, std::optional<MethodCandidates>* candidates) {
    return keeping.Take(event, candidates);
}

void ForgetCandidatesEvents() {
    keeping.Forget();
}

}  // namespace platform
