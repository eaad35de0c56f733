// The polls of the key-input command over this frame's keys and pad 1.
#include <algorithm>
#include <iterator>

#include "game/core/input/input_state.h"
#include "game/interpreter/input/key_config.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

// Esc, Backspace, Enter, both Shifts, Space and Caps Lock are left to the game's own use.
constexpr int kSkippedKeys[] = {1, 14, 28, 42, 54, 57, 58};
// Keys 2 to 124 are scanned from low to high, and the first held key that is not skipped answers.
// Right Ctrl (157) lies outside that range, so it answers only when no scanned key is down.
constexpr int kFirstScannedKey = 2;
constexpr int kLastScannedKey = 124;
constexpr int kRightCtrl = 157;
constexpr int kPadOneWithKeyboard = 0x1001;
constexpr int kFirstPadCode = 301;
constexpr int kLastPadCode = 315;

bool Skipped(int key) {
    return std::find(std::begin(kSkippedKeys), std::end(kSkippedKeys), key) !=
           std::end(kSkippedKeys);
}

// For example, 301 gives 0x10 and 315 gives 0x40000.
int PadBitOf(int code) {
    return 0x10 << (code - kFirstPadCode);
}

}  // namespace

// A code from 100 to 355 tests that one key directly and ignores remembered. Otherwise only the
// first held key is compared with remembered: if Z was held when the wait began, each poll returns
// 0 until Z is released. Then the next key found answers and remembered goes back to 0.
int PollKeyboardCode(bool rememberNew, bool skipRemembered, int& remembered, int code) {
    const auto& keys = TheInputState.keys;
    if (rememberNew) {
        remembered = 0;
    }
    if (code >= 100 && code <= 355) {
        return keys[code - 100] != 0 ? code : 0;
    }
    for (int key = kFirstScannedKey; key <= kLastScannedKey; ++key) {
        if (Skipped(key) || keys[key] == 0) {
            continue;
        }
        if (!rememberNew && !skipRemembered) {
            return 100 + key;
        }
        if (remembered == key) {
            return 0;
        }
        remembered = rememberNew ? key : 0;
        return 100 + key;
    }
    if (keys[kRightCtrl] != 0) {
        return 100 + kRightCtrl;
    }
    remembered = 0;
    return 0;
}

// When neither flag is set, remembered is cleared first, so the found == remembered test below can
// never block.
int MatchPadCode(int padBits, bool rememberNew, bool skipRemembered, int& remembered, int code) {
    if (!rememberNew && !skipRemembered) {
        remembered = 0;
    }
    if (code >= kFirstPadCode && code <= kLastPadCode) {
        return (padBits & PadBitOf(code)) != 0 ? code : 0;
    }
    // Codes 300 and 316 to 320 always answer 0 without a scan; any other value scans from 301
    // upward.
    if (code == 300 || (code >= 316 && code <= 320)) {
        return 0;
    }
    for (int found = kFirstPadCode; found <= kLastPadCode; ++found) {
        if ((padBits & PadBitOf(found)) == 0) {
            continue;
        }
        if (found == remembered) {
            return 0;
        }
        remembered = rememberNew ? found : 0;
        return found;
    }
    remembered = 0;
    return 0;
}

int PollPadCode(bool rememberNew, bool skipRemembered, int& remembered, int code) {
    return MatchPadCode(layer::GetPadInputBits(kPadOneWithKeyboard), rememberNew, skipRemembered,
                        remembered, code);
}

}  // namespace game
