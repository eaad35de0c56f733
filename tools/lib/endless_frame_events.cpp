/*
 * Builds the two endless-frame common events from raw command codes kept in this file. The first
 * is a parallel caller that writes the marker once and then calls its partner in an endless loop.
 * The second is a counter whose counted loop adds 1 to variable 10 100000 times.
 */
#include "tools/lib/endless_frame_events.h"

#include <cstdint>

#include "tools/lib/command_list_builder.h"

namespace tools {
namespace {

constexpr std::int32_t kSetVariable = 121;
constexpr std::int32_t kStringOperation = 122;
constexpr std::int32_t kEndlessLoop = 170;
constexpr std::int32_t kCountedLoop = 179;
constexpr std::int32_t kCallEvent = 210;
constexpr std::int32_t kLoopEnd = 498;
// An event id is this base plus the common event's number, so firstNumber + 1 addresses the second
// event of the pair.
constexpr std::int32_t kFirstCommonEventId = 500000;
constexpr std::int32_t kVariable10 = 2000010;
constexpr std::int32_t kString1 = 3000001;
// Writes the present text of the target (string variable 1, empty) to the named file.
constexpr std::int32_t kWriteFileOfText = 0x600;
// Operation word of "target = A + B", B below 1000000 standing for itself.
constexpr std::int32_t kAssignSum = 0;
constexpr std::int32_t kCountedSteps = 100000;
// The trigger given to the caller. The counter keeps trigger 0 and runs only through the caller's
// call.
constexpr std::uint8_t kParallelAlways = 3;

}  // namespace

std::vector<game::CommonEvent> EndlessFrameEvents(int firstNumber, const std::string& marker) {
    CommandListBuilder caller;
    caller.Add(kStringOperation, {kString1, kWriteFileOfText, 0}, {marker});
    caller.Add(kEndlessLoop);
    caller.Add(kCallEvent, {kFirstCommonEventId + firstNumber + 1}, {}, 1);
    caller.Add(kLoopEnd);
    CommandListBuilder counter;
    counter.Add(kCountedLoop, {kCountedSteps});
    // With kAssignSum and operand 1, each step sets variable 10 to itself plus 1. The final
    // argument 1 places the command inside the counted loop.
    counter.Add(kSetVariable, {kVariable10, kVariable10, 1, kAssignSum}, {}, 1);
    counter.Add(kLoopEnd);
    std::vector<game::CommonEvent> events(2);
    events[0].trigger = kParallelAlways;
    events[0].commands = caller.Build();
    events[1].trigger = 0;
    events[1].commands = counter.Build();
    return events;
}

}  // namespace tools
