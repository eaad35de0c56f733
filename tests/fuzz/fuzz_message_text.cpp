// A flag byte, then bytes as the text of a message: expanded, then its codes reverted.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/core/messages/error_box.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/messages/message_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    game::SetErrorBoxSink([](std::string_view, std::string_view, std::string_view) {});
    // These string variables hold codes themselves, so expanding a reference to them expands
    // again. Both stores are reset on every input so one run cannot leak into the next.
    game::TheVariableStore.stringVariables = {"\\v[0]\\E", "\\s[2]x", "\x95\\"};
    game::TheVariableStore.variableSets = {{-7, 12345}};
    // Bits 0-2 of the flag byte choose the three options, and the high nibble goes to
    // ExpandMessageText as its second argument.
    const game::MessageTextOptions options{.substitutionsOnly = (data[0] & 1) != 0,
                                           .wrap = (data[0] & 2) != 0,
                                           .atLine = (data[0] & 4) != 0,
                                           .prefix = "\\c[",
                                           .suffix = "]"};
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string coded = game::ExpandMessageText(text, data[0] >> 4, 0, 0, options);
    const std::string reverted = game::RevertControlCodes(coded);
    // Reverting must never shorten the text; a shorter result aborts.
    if (reverted.size() < coded.size())
        std::abort();  // every reverted pair grows or keeps its size
    // Both calls only exercise the code on the reverted text; their results are not checked.
    game::SplitMessagePage(0, reverted);
    game::DoubleBackslashes(reverted);
    return 0;
}
