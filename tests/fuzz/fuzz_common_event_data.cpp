// Bytes as "BasicData\CommonEvent.dat": the list changes only when the file was read whole.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/core/events/common_event.h"
#include "game/core/events/common_event_files.h"
#include "game/core/messages/system_message_box.h"

namespace {

game::MessageBoxResult Silent(std::string_view, std::string_view, game::MessageBoxButtons) {
    return game::MessageBoxResult::kOk;
}

}  // namespace

// Every input starts with the message box sink set, so any box the parser raises returns OK at
// once instead of waiting.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    game::SetMessageBoxSink(&Silent);
    game::CommonEventList list;
    const auto result = game::ParseCommonEventData({data, size}, list);
    // A damaged file must still leave the list with exactly ten events; any other count aborts so
    // the fuzzer reports the input.
    if (result == game::CommonEventDataResult::kDamaged && list.events.size() != 10)
        std::abort();
    // Each event kept, whether read or not, must end with a command that has at least one
    // argument.
    for (const game::CommonEvent& event : list.events) {
        if (event.commands.empty() || event.commands.back().args.empty())
            std::abort();
    }
    return 0;
}
