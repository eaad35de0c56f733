#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

namespace platform {

// Records that travel through SDL's queue as events of the program's own type carrying only a
// number: each record waits here until the translation takes it. An event dropped with SDL's
// queue (the window closed) then leaves nothing unfreed, and one set aside and put back keeps its
// record. One keeping of a kind of record owns one type of event.
template <typename Record>
class KeptEventRecords {
  public:
    // Keeps the record and puts its event at the end of SDL's queue; false when SDL took no event.
    bool Push(Record record) {
        const Uint32 type = Type();
        if (type == static_cast<Uint32>(-1)) {
            return false;
        }
        SDL_Event event{};
        event.user.type = type;
        {
            std::lock_guard lock(mutex_);
            event.user.code = static_cast<Sint32>(next_number_++);
            kept_.push_back({event.user.code, std::move(record)});
        }
        // Kept before the event enters the queue, so that the translation finds it however soon.
        if (SDL_PushEvent(&event) != 1) {
            TakeKept(event.user.code, nullptr);
            return false;
        }
        return true;
    }

    static bool IsItsEvent(const SDL_Event& event) { return event.type == Type(); }

    // The record of such an event, taken out of keeping; false when none is kept for it (the
    // records were forgotten).
    bool Take(const SDL_Event& event, Record* record) {
        return IsItsEvent(event) && TakeKept(event.user.code, record);
    }

    // Forgets the records kept: their events will never be taken (the window closed).
    void Forget() {
        std::lock_guard lock(mutex_);
        kept_.clear();
    }

  private:
    // SDL hands out the types of the programs' own events once each; -1 when it has none left.
    // One for each kind of record, as each kind has one keeping.
    static Uint32 Type() {
        static const Uint32 type = SDL_RegisterEvents(1);
        return type;
    }

    bool TakeKept(Sint32 number, Record* record) {
        std::lock_guard lock(mutex_);
        const auto kept = std::find_if(kept_.begin(), kept_.end(),
                                       [number](const auto& k) { return k.first == number; });
        if (kept == kept_.end()) {
            return false;
        }
        if (record != nullptr) {
            *record = std::move(kept->second);
        }
        kept_.erase(kept);
        return true;
    }

    std::mutex mutex_;
    // Oldest first; senders on several threads may reach SDL's queue in another order, so each
    // event finds its own record by its number.
    std::deque<std::pair<Sint32, Record>> kept_;
    std::uint32_t next_number_ = 0;
};

}  // namespace platform
