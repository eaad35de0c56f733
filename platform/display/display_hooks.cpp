#include "platform/display/display_hooks.h"

#include <chrono>
#include <thread>
#include <utility>

#include "platform/display/display_gpu.h"
#include "platform/display/display_internal.h"
#include "platform/gl/gl_reset_hooks.h"
#include "platform/system/clock.h"

namespace platform {
namespace {

// One queued refusal; caps 0 matches every request, as (x & 0) == 0 always holds.
struct PendingFailure {
    DisplayOperation operation;
    std::uint32_t caps;
};

// While installed, each read adds step to now before returning it: started at 100 with step 10,
// reads give 110, then 120.
struct SteppingClock {
    bool installed = false;
    std::uint64_t now = 0;
    std::uint64_t step = 0;
};

struct DisplayHooks {
    std::vector<PendingFailure> failures;
    ForcedDisplayFormat forced = ForcedDisplayFormat::kNone;
    bool recording = false;
    std::vector<std::string> calls;
    SteppingClock clock;
    bool recording_swaps = false;
    std::vector<SwappedPicture> swaps;
};

DisplayHooks hooks;

}  // namespace

void FailNextDisplayOperation(DisplayOperation operation, std::uint32_t caps) {
    hooks.failures.push_back({operation, caps});
}

// Takes the earliest matching entry, so two refusals queued for one operation fail two calls in
// turn.
bool TakeDisplayFailure(DisplayOperation operation, std::uint32_t caps) {
    for (auto it = hooks.failures.begin(); it != hooks.failures.end(); ++it) {
        if (it->operation == operation && (it->caps & caps) == it->caps) {
            hooks.failures.erase(it);
            return true;
        }
    }
    return false;
}

void SimulateDisplayLoss() {
    LoseVideoMemorySurfaces();
}

void SimulateGlReset() {
    ScrambleGpuCopies();
    NoteSimulatedGlReset();
}

void RecordGlSwaps(bool on) {
    hooks.recording_swaps = on;
}

bool IsRecordingGlSwaps() {
    return hooks.recording_swaps;
}

std::vector<SwappedPicture>& GlSwapLog() {
    return hooks.swaps;
}

void ForceDisplayFormat(ForcedDisplayFormat format) {
    hooks.forced = format;
}

ForcedDisplayFormat GetForcedDisplayFormat() {
    return hooks.forced;
}

void RecordDisplayCalls(bool on) {
    hooks.recording = on;
}

std::vector<std::string>& DisplayCallLog() {
    return hooks.calls;
}

void NoteDisplayCall(const char* name) {
    if (hooks.recording) {
        hooks.calls.emplace_back(name);
    }
}

void InstallSteppingDisplayClock(std::uint64_t start_nanoseconds, std::uint64_t step_nanoseconds) {
    hooks.clock = {true, start_nanoseconds, step_nanoseconds};
}

void RemoveSteppingDisplayClock() {
    hooks.clock = {};
}

// Each read moves the stepping clock on, so two reads within one call differ by at least one step.
std::uint64_t ReadDisplayClock() {
    if (!hooks.clock.installed) {
        return MonotonicNanoseconds();
    }
    hooks.clock.now += hooks.clock.step;
    return hooks.clock.now;
}

// With the stepping clock a sleep only advances it; else an installed fake platform clock is
// advanced; only with neither does the thread really sleep.
void SleepOnDisplayClock(std::uint64_t nanoseconds) {
    if (hooks.clock.installed) {
        hooks.clock.now += nanoseconds;
        return;
    }
    if (IsFakeClockInstalled()) {
        AdvanceFakeClock(nanoseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds));
}

void ResetDisplayHooks() {
    hooks.failures.clear();
    hooks.forced = ForcedDisplayFormat::kNone;
    hooks.recording = false;
    hooks.calls.clear();
    hooks.clock = {};
    ResetGlResetHooks();
    hooks.recording_swaps = false;
    hooks.swaps.clear();
}

}  // namespace platform
