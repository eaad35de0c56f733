// The entries that take the layer-wide lock.
#include "layer/core/core_settings.h"
#include "layer/core/input/input_system.h"
#include "layer/core/layer_api.h"
#include "layer/core/lifecycle/api_lock.h"
#include "layer/core/window/message_pump.h"
#include "layer/run/lifecycle/layer_startup.h"

namespace layer {
namespace {

// A step of the start, under the lock; nothing once the layer has started.
int StartStep(int (*step)()) {
    if (core_settings.started != 0) {
        return 0;
    }
    api_lock.Enter();
    const int result = step();
    api_lock.Leave();
    return result;
}

}  // namespace

int BeginLayerStart() {
    return StartStep(&BeginStart);
}

int InitializeLayer() {
    return StartStep(&StartLayer);
}

int ShutdownLayer() {
    if (core_settings.started == 0) {
        return 0;
    }
    api_lock.Enter();
    const int result = EndLayer();
    api_lock.Leave();
    api_lock.Destroy();
    return result;
}

// The game pumps at the start of each frame, its reads of the last one done.
int PumpMessages() {
    api_lock.Enter();
    ForgetReadKeyStrikes();
    const int result = RunMessagePump();
    api_lock.Leave();
    return result;
}

}  // namespace layer
