#pragma once

// The frame of the harnesses whose reads may end the program: the message and error boxes stay
// silent, and the one exit function throws, caught around the read so that the input just ends.

#include <string_view>

#include "game/core/messages/error_box.h"
#include "game/core/messages/exit_program.h"
#include "game/core/messages/system_message_box.h"

namespace fuzz {

struct ProgramEnded {};

inline game::MessageBoxResult Silent(std::string_view, std::string_view, game::MessageBoxButtons) {
    return game::MessageBoxResult::kOk;
}
inline void SilentError(std::string_view, std::string_view, std::string_view) {}
inline void Throw(int) {
    throw ProgramEnded{};
}

// Runs read() with silent boxes and an exit that throws, ending the run at that exit.
template <typename Read>
void RunUntilProgramEnd(Read read) {
    game::SetMessageBoxSink(&Silent);
    game::SetErrorBoxSink(&SilentError);
    game::SetExitHandler(&Throw);
    try {
        read();
    } catch (const ProgramEnded&) {
    }
}

}  // namespace fuzz
