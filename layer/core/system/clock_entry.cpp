/*
 * Exposes the millisecond clock, with its top bit cleared, as a layer entry; the argument is
 * ignored.
 */
#include "layer/core/layer_api.h"
#include "layer/core/routines/time_routines.h"

namespace layer {

int GetMilliseconds(void*) {
    return ReadMillisecondClock();
}

}  // namespace layer
