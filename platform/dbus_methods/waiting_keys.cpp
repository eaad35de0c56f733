/*
 * Queues kept keys and texts in arrival order, each under a rising number. Answer marks them, and
 * TakeAnswered releases the answered front of the queue, dropping taken key-downs and their texts.
 * with_method_ is set at a kept key-down and cleared when that key's event is sent on.
 */
#include "platform/dbus_methods/waiting_keys.h"

#include <algorithm>

namespace platform {

WaitingKeys::Number WaitingKeys::Keep(const SDL_KeyboardEvent& key) {
    if (key.state == SDL_PRESSED) {
        SetWithMethod(key.keysym.scancode, true);
    }
    keys_.push_back(Kept{next_number_, key, std::nullopt, std::nullopt});
    return next_number_++;
}

bool WaitingKeys::KeepText(Number number, const SDL_TextInputEvent& text) {
    const auto kept = std::find_if(keys_.begin(), keys_.end(),
                                   [number](const Kept& key) { return key.number == number; });
    // A text joins its key only while that key-down still waits and has no text yet.
    if (kept != keys_.end() && kept->key && kept->key->state == SDL_PRESSED && !kept->text) {
        kept->text = text;
        return true;
    }
    // The key-down released last was taken, so the text it made is dropped too.
    if (number == last_down_ && last_down_taken_) {
        return false;
    }
    // Queued as already given back, so it goes out once everything before it has.
    keys_.push_back(Kept{next_number_++, std::nullopt, text, false});
    return true;
}

void WaitingKeys::Answer(Number number, bool taken) {
    const auto kept = std::find_if(keys_.begin(), keys_.end(),
                                   [number](const Kept& key) { return key.number == number; });
    if (kept != keys_.end() && !kept->taken) {
        kept->taken = taken;
    }
}

void WaitingKeys::GiveAllBack() {
    for (Kept& key : keys_) {
        // Only unanswered keys change: an unset answer becomes false, and an answer given stays.
        if (!key.taken) {
            key.taken = false;
        }
    }
}

std::vector<SDL_Event> WaitingKeys::TakeAnswered() {
    std::vector<SDL_Event> events;
    while (!keys_.empty() && keys_.front().taken) {
        const Kept& kept = keys_.front();
        const bool down = kept.key && kept.key->state == SDL_PRESSED;
        if (down) {
            last_down_ = kept.number;
            last_down_taken_ = *kept.taken;
        }
        // A taken key-down is dropped with its text and stays with the method until its key-up
        // passes. Key-ups and given-back keys are sent, key before text.
        if (!*kept.taken || !down) {
            if (kept.key) {
                SDL_Event event{};
                event.key = *kept.key;
                events.push_back(event);
                SetWithMethod(kept.key->keysym.scancode, false);
            }
            if (kept.text) {
                SDL_Event text{};
                text.text = *kept.text;
                events.push_back(text);
            }
        }
        keys_.pop_front();
    }
    return events;
}

void WaitingKeys::SetWithMethod(int scancode, bool with) {
    if (IsScancode(scancode)) {
        with_method_[static_cast<std::size_t>(scancode)] = with;
    }
}

}  // namespace platform
