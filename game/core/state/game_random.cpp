/*
 * Keeps the game's single random state, seeded once from the millisecond clock and stepped by a
 * multiply-add update whose result is shifted right four bits.
 */
#include "game/core/state/game_random.h"

#include "layer/core/layer_api.h"

namespace game {
namespace {

bool seeded = false;
std::uint32_t state = 0;

}  // namespace

std::uint32_t GameRandomControl(int mode, std::uint32_t value) {
    if (!seeded) {
        state = static_cast<std::uint32_t>(layer::GetMilliseconds());
        seeded = true;
    }
    // The product wraps in 32 bits; for example, state 0 steps to 94123 >> 4 = 5882.
    if (mode == static_cast<int>(RandomMode::kStep))
        state = (state * 1103515245u + 94123u) >> 4;
    else if (mode == static_cast<int>(RandomMode::kSet))
        state = value;
    return state;
}

}  // namespace game
