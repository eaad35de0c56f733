#include "layer/media/media_services.h"
#include "layer/media/sound/stream_sound.h"

namespace layer {
namespace {

// A top-up writes an eighth of a second at least: topped up as often, rings that hold seconds
// ahead never run dry.
constexpr int kTopUpPeriodMilliseconds = 125;

}  // namespace

int ServiceStreamSounds() {
    if (sound_system.started == 0) {
        return -1;
    }
    for (HandleNode* node = sound_system.stream_head.next;
         node != nullptr && node != &sound_system.stream_tail; node = node->next) {
        RefillStreamSound(node->handle);
    }
    return 0;
}

int SoundServiceDueIn() {
    if (sound_system.started == 0) {
        return -1;
    }
    for (HandleNode* node = sound_system.stream_head.next;
         node != nullptr && node != &sound_system.stream_tail; node = node->next) {
        if (IsStreamPlaying(node->handle) != 0) {
            return kTopUpPeriodMilliseconds;
        }
    }
    return IsMovieSoundPlaying() != 0 ? kTopUpPeriodMilliseconds : -1;
}

}  // namespace layer
