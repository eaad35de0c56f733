/*
 * Keeps the three actions (0 confirm, 1 cancel, 2 sub) bound to keyboard codes or pad bits in the
 * main interpreter's fields and turns them into names. Entries gives writable pointers and Values
 * gives copies, both ordered by action number, so an action indexes either array directly.
 * SetKeyConfig stores pad codes 301 to 315 as bits, and GetKeyConfig turns the bits back into
 * codes. GetKeyName builds a keyboard name through GetKeyNameText and kKeyNames, or a pad name
 * from the button number.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "game/interpreter/input/key_config.h"
#include "game/interpreter/input/key_config_texts.h"
#include "game/interpreter/running/main_interpreter.h"

namespace game {
namespace {

// Looked up by key code in GetKeyNameText; codes 2 to 10 are left out because that function makes
// their digits itself, and when a code is listed twice the first entry wins.
constexpr std::pair<int, const char*> kKeyNames[] = {
    {1, "ESC"},
    {11, "0"},
    {12, "-"},
    {14, "BS"},
    {15, "TAB"},
    {16, "Q"},
    {17, "W"},
    {18, "E"},
    {19, "R"},
    {20, "T"},
    {21, "Y"},
    {22, "U"},
    {23, "I"},
    {24, "O"},
    {25, "P"},
    {26, "["},
    {27, "]"},
    {28, "Enter"},
    {29, kLeftCtrlName},
    {30, "A"},
    {31, "S"},
    {32, "D"},
    {33, "F"},
    {34, "G"},
    {35, "H"},
    {36, "J"},
    {37, "K"},
    {38, "L"},
    {39, kSemicolonName},
    {42, kLeftShiftName},
    {43, "\\"},
    {44, "Z"},
    {45, "X"},
    {46, "C"},
    {47, "V"},
    {48, "B"},
    {49, "N"},
    {50, "M"},
    {51, kCommaName},
    {52, "."},
    {53, "/"},
    {54, kRightShiftName},
    {56, kLeftAltName},
    {57, "SPACE"},
    {58, "Caps"},
    {59, "F1"},
    {60, "F2"},
    {61, "F3"},
    {62, "F4"},
    {63, "F5"},
    {64, "F6"},
    {65, "F7"},
    {66, "F8"},
    {67, "F9"},
    {68, "F10"},
    {70, "Scroll"},
    {87, "F11"},
    {88, "F12"},
    {125, "\\"},
    {144, "^"},
    {145, "@"},
    {146, kColonName},
    {157, kRightCtrlName},
    {184, kRightAltName},
    {197, "Pause"},
    {199, "HOME"},
    {200, kUpName},
    {201, "PageUp"},
    {203, kLeftName},
    {205, kRightName},
    {207, "END"},
    {208, kDownName},
    {209, "PageDown"},
    {211, "DEL"},
};

// Pad code 301 + n maps to bit 0x10 << n, so 301 is 0x10 and 315 is 0x40000.
constexpr int kFirstPadCode = 301;
constexpr int kLastPadCode = 315;
constexpr int kFirstPadBit = 0x10;

// Index 0 to 2 is the action number, so SetKeyConfig writes through entries[action] and compares
// against the other two slots.
std::array<int*, 3> Entries(MainInterpreter& interpreter, bool keyboard) {
    if (keyboard) {
        return {&interpreter.ConfirmKey, &interpreter.CancelKey, &interpreter.SubKey};
    }
    return {&interpreter.ConfirmPadMask, &interpreter.CancelPadMask, &interpreter.SubPadMask};
}

std::array<int, 3> Values(const MainInterpreter& interpreter, bool keyboard) {
    if (keyboard) {
        return {interpreter.ConfirmKey, interpreter.CancelKey, interpreter.SubKey};
    }
    return {interpreter.ConfirmPadMask, interpreter.CancelPadMask, interpreter.SubPadMask};
}

// The button number (0 to 14) of a single pad bit, -1 for anything else.
int ButtonOfBit(int bit) {
    // Tries each of the 15 shifts; for example 0x40 equals 0x10 << 2 and gives button 2, while 0,
    // values with several bits set and bits outside the range give -1.
    for (int button = 0; button <= kLastPadCode - kFirstPadCode; ++button) {
        if (bit == kFirstPadBit << button) {
            return button;
        }
    }
    return -1;
}

bool IsAction(int action) {
    return action >= 0 && action <= 2;
}

}  // namespace

// For example, with confirm on A and cancel on B, setting cancel to A first gives confirm cancel's
// old B and then writes A to cancel, so the swap must read the old value before the final write.
void SetKeyConfig(int code, int action, bool keyboard, MainInterpreter& interpreter) {
    if (!IsAction(action)) {
        return;
    }
    int value = code;
    // Only pad codes in range are turned into bits; keyboard codes and other pad values are stored
    // unchanged.
    if (!keyboard && code >= kFirstPadCode && code <= kLastPadCode) {
        value = kFirstPadBit << (code - kFirstPadCode);
    }
    const std::array<int*, 3> entries = Entries(interpreter, keyboard);
    for (int other = 0; other < 3; ++other) {
        if (other != action && *entries[other] == value) {
            *entries[other] = *entries[action];
        }
    }
    *entries[action] = value;
}

// Same as the overload above, applied to TheMainInterpreter.
void SetKeyConfig(int code, int action, bool keyboard) {
    SetKeyConfig(code, action, keyboard, TheMainInterpreter);
}

int GetKeyConfig(int action, bool keyboard, const MainInterpreter& interpreter) {
    if (!IsAction(action)) {
        return 0;
    }
    const int value = Values(interpreter, keyboard)[action];
    if (keyboard) {
        return value;
    }
    // A stored pad value that is not one of the 15 single bits reads back as 0.
    const int button = ButtonOfBit(value);
    return button < 0 ? 0 : kFirstPadCode + button;
}

int GetKeyConfig(int action, bool keyboard) {
    return GetKeyConfig(action, keyboard, TheMainInterpreter);
}

void GetKeyName(std::string& text, int action, bool keyboard) {
    text.clear();
    if (!IsAction(action)) {
        return;
    }
    const int value = Values(TheMainInterpreter, keyboard)[action];
    if (keyboard) {
        // Keyboard values are stored as 100 + key code, so 100 is taken off before the name is
        // looked up.
        GetKeyNameText(text, value - 100);
        return;
    }
    const int button = ButtonOfBit(value);
    if (button >= 0) {
        char name[16];
        // Buttons are shown starting at 1, so bit 0x10 (button 0) is named with the number 1.
        std::snprintf(name, sizeof(name), kButtonFormat, button + 1);
        text = name;
    }
}

void GetKeyNameText(std::string& text, int keyCode) {
    text.clear();
    // Codes 2 to 10 become the digit characters 1 to 9, since 2 + 47 is the character code of '1'
    // and 10 + 47 is that of '9'; code 11 comes from the table as "0".
    if (keyCode >= 2 && keyCode <= 10) {
        text = static_cast<char>(keyCode + 47);
        return;
    }
    const auto* found = std::find_if(std::begin(kKeyNames), std::end(kKeyNames),
                                     [&](const auto& entry) { return entry.first == keyCode; });
    // A code missing from the table leaves the text empty.
    if (found != std::end(kKeyNames)) {
        text = found->second;
    }
}

}  // namespace game
