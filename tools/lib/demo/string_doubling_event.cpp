/*
 * Builds the doubling event as one command list. The append at indent 1 is the counted loop's
 * body, so n doublings leave 2^n letters; for example, 20 doublings give 1,048,576.
 */
#include "tools/lib/demo/string_doubling_event.h"

#include "tools/lib/data_writers/command_codes.h"
#include "tools/lib/data_writers/command_list_builder.h"

namespace tools {
using namespace command_codes;

game::CommonEvent StringDoublingEvent(int doublings, const std::string& file) {
    CommandListBuilder list;
    list.Add(kStringOperation, {kString1, kAssignText, 0}, {"a"});
    list.Add(kCountedLoop, {doublings});
    list.Add(kStringOperation, {kString1, kAppendVariable, kString1}, {}, 1);
    list.Add(kLoopEnd);
    list.Add(kStringOperation, {kString1, kWriteFileOfText, 0}, {file});
    // After the single write the event stays in this loop, with the wait at indent 1 as its body,
    // instead of ending.
    list.Add(kEndlessLoop);
    list.Add(kWait, {60}, {}, 1);
    list.Add(kLoopEnd);
    game::CommonEvent event;
    event.trigger = kParallelAlways;
    event.commands = list.Build();
    return event;
}

}  // namespace tools
