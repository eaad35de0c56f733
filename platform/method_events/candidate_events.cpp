#include "platform/method_events/candidate_events.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

namespace platform {
namespace {

struct KeptCandidates {
    Sint32 number = 0;
    std::optional<MethodCandidates> candidates;
};

struct CandidatesKeeping {
    std::mutex mutex;
    // Oldest first; senders on several threads may reach SDL's queue in another order, so each
    // event finds its own list by its number.
    std::deque<KeptCandidates> kept;
    std::uint32_t next_number = 0;
};

CandidatesKeeping keeping;

// SDL hands out the types of the programs' own events once each; -1 when it has none left.
Uint32 CandidatesEventType() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

// Takes the list kept under `number` out of keeping; false when there is none.
bool TakeKept(Sint32 number, std::optional<MethodCandidates>* candidates) {
    std::lock_guard lock(keeping.mutex);
    const auto kept =
        std::find_if(keeping.kept.begin(), keeping.kept.end(),
                     [number](const KeptCandidates& k) { return k.number == number; });
    if (kept == keeping.kept.end()) {
        return false;
    }
    if (candidates != nullptr) {
        *candidates = std::move(kept->candidates);
    }
    keeping.kept.erase(kept);
    return true;
}

}  // namespace

bool PushCandidatesEvent(const std::optional<MethodCandidates>& candidates) {
    const Uint32 type = CandidatesEventType();
    if (type == static_cast<Uint32>(-1)) {
        return false;
    }
    SDL_Event event{};
    event.user.type = type;
    {
        std::lock_guard lock(keeping.mutex);
        event.user.code = static_cast<Sint32>(keeping.next_number++);
        keeping.kept.push_back({event.user.code, candidates});
    }
    // Kept before the event enters the queue, so that the translation finds it however soon.
    if (SDL_PushEvent(&event) != 1) {
        TakeKept(event.user.code, nullptr);
        return false;
    }
    return true;
}

bool IsCandidatesEvent(const SDL_Event& event) {
    return event.type == CandidatesEventType();
}

bool TakeCandidatesOfEvent(const SDL_Event& event, std::optional<MethodCandidates>* candidates) {
    return IsCandidatesEvent(event) && TakeKept(event.user.code, candidates);
}

void ForgetCandidatesEvents() {
    std::lock_guard lock(keeping.mutex);
    keeping.kept.clear();
}

}  // namespace platform
