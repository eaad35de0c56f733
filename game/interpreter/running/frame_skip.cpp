/*
 * Maps a frame-skip level to the main interpreter's draw step and stores the clamped level in both
 * the interpreter and the setting.
 */
#include "game/interpreter/running/frame_skip.h"

#include <algorithm>
#include <array>

#include "game/core/settings/game_ini.h"
#include "game/interpreter/running/main_interpreter.h"

namespace game {
namespace {

constexpr std::array<float, 3> kDrawSteps{1.0f, 0.5f, 0.25f};

}  // namespace

void SetFrameSkip(int level) {
    // Clamped before indexing the step table: level 5 becomes 2, with step 0.25.
    const int clamped = std::clamp(level, 0, 2);
    TheMainInterpreter.DrawStep = kDrawSteps[static_cast<std::size_t>(clamped)];
    TheMainInterpreter.FrameSkipLevel = clamped;
    FrameSkip = clamped;
}

}  // namespace game
