/*
 * Builds a common event with trigger kParallelAlways that sets string 1 to "a", appends string 1
 * to itself `doublings` times, writes it to `file`, then waits in an endless loop of 60-unit waits
 * so it never reaches its end.
 */
#include "tools/lib/string_doubling_event.h"

#include <cstdint>

#include "tools/lib/command_list_builder.h"

namespace tools {
namespace {

constexpr std::int32_t kStringOperation = 122;
constexpr std::int32_t kCountedLoop = 179;
constexpr std::int32_t kEndlessLoop = 170;
constexpr std::int32_t kLoopEnd = 498;
constexpr std::int32_t kWait = 180;
constexpr std::int32_t kString1 = 3000001;
// Operation words: the source kind in bits 0-3, the operation in bits 8-11.
constexpr std::int32_t kAssignText = 0x000;
constexpr std::int32_t kAppendVariable = 0x101;
constexpr std::int32_t kWriteFileOfText = 0x600;
constexpr std::uint8_t kParallelAlways = 3;

}  // namespace

game::CommonEvent StringDoublingEvent(int doublings, const std::string& file) {
    CommandListBuilder list;
    // After n doublings the string holds 2^n letters, e.g. 10 gives 1024.
    list.Add(kStringOperation, {kString1, kAssignText, 0}, {"a"});
    list.Add(kCountedLoop, {doublings});
    // Appending the variable to itself doubles its length each pass.
    list.Add(kStringOperation, {kString1, kAppendVariable, kString1}, {}, 1);
    list.Add(kLoopEnd);
    list.Add(kStringOperation, {kString1, kWriteFileOfText, 0}, {file});
    list.Add(kEndlessLoop);
    list.Add(kWait, {60}, {}, 1);
    list.Add(kLoopEnd);
    game::CommonEvent event;
    event.trigger = kParallelAlways;
    event.commands = list.Build();
    return event;
}

}  // namespace tools
