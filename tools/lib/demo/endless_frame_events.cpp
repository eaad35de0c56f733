/*
 * Builds the pair of common events with CommandListBuilder. Each loop body is added at indent 1:
 * the call sits inside the endless loop, and the addition sits inside the counted loop.
 */
#include "tools/lib/demo/endless_frame_events.h"

#include <cstdint>

#include "tools/lib/data_writers/command_codes.h"
#include "tools/lib/data_writers/command_list_builder.h"

namespace tools {
namespace {

using namespace command_codes;

constexpr std::int32_t kCountedSteps = 100000;

}  // namespace

std::vector<game::CommonEvent> EndlessFrameEvents(int firstNumber, const std::string& marker) {
    CommandListBuilder caller;
    caller.Add(kStringOperation, {kString1, kWriteFileOfText, 0}, {marker});
    caller.Add(kEndlessLoop);
    // The call names the second event by its id: the common events' base id plus firstNumber + 1.
    // The pair must therefore really be numbered firstNumber and firstNumber + 1.
    caller.Add(kCallEvent, {kFirstCommonEventId + firstNumber + 1}, {}, 1);
    caller.Add(kLoopEnd);
    CommandListBuilder counter;
    counter.Add(kCountedLoop, {kCountedSteps});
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
