/*
 * Maps X key numbers to SDL scancodes for the focus hold's keyboard state. The map is built once
 * at compile time from the kernel input codes, each shifted by the X offset, and ScancodesOfXKeys
 * hands it out only where the display's layout puts a few fixed keys at the numbers the map
 * expects. TellFocusHold asks for it with each keyboard state event. Where the check fails, the
 * caller gets null rather than a map that would name the wrong keys.
 */
#include "platform/x/keys/x_key_scancodes.h"

#include <SDL_scancode.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <linux/input-event-codes.h>

#include <utility>

namespace platform {
namespace {

// An X key number is the kernel's input code plus this.
constexpr int kInputCodeOffset = 8;

// The keys of PC and Japanese keyboards by the kernel's input code, as SDL names them.
constexpr std::pair<int, SDL_Scancode> kInputCodeScancodes[] = {
    {KEY_ESC, SDL_SCANCODE_ESCAPE},
    {KEY_1, SDL_SCANCODE_1},
    {KEY_2, SDL_SCANCODE_2},
    {KEY_3, SDL_SCANCODE_3},
    {KEY_4, SDL_SCANCODE_4},
    {KEY_5, SDL_SCANCODE_5},
    {KEY_6, SDL_SCANCODE_6},
    {KEY_7, SDL_SCANCODE_7},
    {KEY_8, SDL_SCANCODE_8},
    {KEY_9, SDL_SCANCODE_9},
    {KEY_0, SDL_SCANCODE_0},
    {KEY_MINUS, SDL_SCANCODE_MINUS},
    {KEY_EQUAL, SDL_SCANCODE_EQUALS},
    {KEY_BACKSPACE, SDL_SCANCODE_BACKSPACE},
    {KEY_TAB, SDL_SCANCODE_TAB},
    {KEY_Q, SDL_SCANCODE_Q},
    {KEY_W, SDL_SCANCODE_W},
    {KEY_E, SDL_SCANCODE_E},
    {KEY_R, SDL_SCANCODE_R},
    {KEY_T, SDL_SCANCODE_T},
    {KEY_Y, SDL_SCANCODE_Y},
    {KEY_U, SDL_SCANCODE_U},
    {KEY_I, SDL_SCANCODE_I},
    {KEY_O, SDL_SCANCODE_O},
    {KEY_P, SDL_SCANCODE_P},
    {KEY_LEFTBRACE, SDL_SCANCODE_LEFTBRACKET},
    {KEY_RIGHTBRACE, SDL_SCANCODE_RIGHTBRACKET},
    {KEY_ENTER, SDL_SCANCODE_RETURN},
    {KEY_LEFTCTRL, SDL_SCANCODE_LCTRL},
    {KEY_A, SDL_SCANCODE_A},
    {KEY_S, SDL_SCANCODE_S},
    {KEY_D, SDL_SCANCODE_D},
    {KEY_F, SDL_SCANCODE_F},
    {KEY_G, SDL_SCANCODE_G},
    {KEY_H, SDL_SCANCODE_H},
    {KEY_J, SDL_SCANCODE_J},
    {KEY_K, SDL_SCANCODE_K},
    {KEY_L, SDL_SCANCODE_L},
    {KEY_SEMICOLON, SDL_SCANCODE_SEMICOLON},
    {KEY_APOSTROPHE, SDL_SCANCODE_APOSTROPHE},
    {KEY_GRAVE, SDL_SCANCODE_GRAVE},
    {KEY_LEFTSHIFT, SDL_SCANCODE_LSHIFT},
    {KEY_BACKSLASH, SDL_SCANCODE_BACKSLASH},
    {KEY_Z, SDL_SCANCODE_Z},
    {KEY_X, SDL_SCANCODE_X},
    {KEY_C, SDL_SCANCODE_C},
    {KEY_V, SDL_SCANCODE_V},
    {KEY_B, SDL_SCANCODE_B},
    {KEY_N, SDL_SCANCODE_N},
    {KEY_M, SDL_SCANCODE_M},
    {KEY_COMMA, SDL_SCANCODE_COMMA},
    {KEY_DOT, SDL_SCANCODE_PERIOD},
    {KEY_SLASH, SDL_SCANCODE_SLASH},
    {KEY_RIGHTSHIFT, SDL_SCANCODE_RSHIFT},
    {KEY_KPASTERISK, SDL_SCANCODE_KP_MULTIPLY},
    {KEY_LEFTALT, SDL_SCANCODE_LALT},
    {KEY_SPACE, SDL_SCANCODE_SPACE},
    {KEY_CAPSLOCK, SDL_SCANCODE_CAPSLOCK},
    {KEY_F1, SDL_SCANCODE_F1},
    {KEY_F2, SDL_SCANCODE_F2},
    {KEY_F3, SDL_SCANCODE_F3},
    {KEY_F4, SDL_SCANCODE_F4},
    {KEY_F5, SDL_SCANCODE_F5},
    {KEY_F6, SDL_SCANCODE_F6},
    {KEY_F7, SDL_SCANCODE_F7},
    {KEY_F8, SDL_SCANCODE_F8},
    {KEY_F9, SDL_SCANCODE_F9},
    {KEY_F10, SDL_SCANCODE_F10},
    {KEY_NUMLOCK, SDL_SCANCODE_NUMLOCKCLEAR},
    {KEY_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK},
    {KEY_KP7, SDL_SCANCODE_KP_7},
    {KEY_KP8, SDL_SCANCODE_KP_8},
    {KEY_KP9, SDL_SCANCODE_KP_9},
    {KEY_KPMINUS, SDL_SCANCODE_KP_MINUS},
    {KEY_KP4, SDL_SCANCODE_KP_4},
    {KEY_KP5, SDL_SCANCODE_KP_5},
    {KEY_KP6, SDL_SCANCODE_KP_6},
    {KEY_KPPLUS, SDL_SCANCODE_KP_PLUS},
    {KEY_KP1, SDL_SCANCODE_KP_1},
    {KEY_KP2, SDL_SCANCODE_KP_2},
    {KEY_KP3, SDL_SCANCODE_KP_3},
    {KEY_KP0, SDL_SCANCODE_KP_0},
    {KEY_KPDOT, SDL_SCANCODE_KP_PERIOD},
    {KEY_ZENKAKUHANKAKU, SDL_SCANCODE_LANG5},
    {KEY_102ND, SDL_SCANCODE_NONUSBACKSLASH},
    {KEY_F11, SDL_SCANCODE_F11},
    {KEY_F12, SDL_SCANCODE_F12},
    {KEY_RO, SDL_SCANCODE_INTERNATIONAL1},
    {KEY_HENKAN, SDL_SCANCODE_INTERNATIONAL4},
    {KEY_KATAKANAHIRAGANA, SDL_SCANCODE_INTERNATIONAL2},
    {KEY_MUHENKAN, SDL_SCANCODE_INTERNATIONAL5},
    {KEY_KPENTER, SDL_SCANCODE_KP_ENTER},
    {KEY_RIGHTCTRL, SDL_SCANCODE_RCTRL},
    {KEY_KPSLASH, SDL_SCANCODE_KP_DIVIDE},
    {KEY_SYSRQ, SDL_SCANCODE_PRINTSCREEN},
    {KEY_RIGHTALT, SDL_SCANCODE_RALT},
    {KEY_HOME, SDL_SCANCODE_HOME},
    {KEY_UP, SDL_SCANCODE_UP},
    {KEY_PAGEUP, SDL_SCANCODE_PAGEUP},
    {KEY_LEFT, SDL_SCANCODE_LEFT},
    {KEY_RIGHT, SDL_SCANCODE_RIGHT},
    {KEY_END, SDL_SCANCODE_END},
    {KEY_DOWN, SDL_SCANCODE_DOWN},
    {KEY_PAGEDOWN, SDL_SCANCODE_PAGEDOWN},
    {KEY_INSERT, SDL_SCANCODE_INSERT},
    {KEY_DELETE, SDL_SCANCODE_DELETE},
    {KEY_POWER, SDL_SCANCODE_POWER},
    {KEY_KPEQUAL, SDL_SCANCODE_KP_EQUALS},
    {KEY_PAUSE, SDL_SCANCODE_PAUSE},
    {KEY_KPCOMMA, SDL_SCANCODE_KP_COMMA},
    {KEY_YEN, SDL_SCANCODE_INTERNATIONAL3},
    {KEY_LEFTMETA, SDL_SCANCODE_LGUI},
    {KEY_RIGHTMETA, SDL_SCANCODE_RGUI},
    {KEY_COMPOSE, SDL_SCANCODE_APPLICATION},
    {KEY_SLEEP, SDL_SCANCODE_SLEEP},
    {KEY_F13, SDL_SCANCODE_F13},
    {KEY_F14, SDL_SCANCODE_F14},
    {KEY_F15, SDL_SCANCODE_F15},
};

// Each entry lands at its X key number. KEY_ESC is input code 1, so SDL_SCANCODE_ESCAPE goes to
// index 9.
constexpr FocusHold::KeyScancodes kScancodesOfXKeys = [] {
    // Value-initialized, so every X key number the list does not name stays 0,
    // SDL_SCANCODE_UNKNOWN.
    FocusHold::KeyScancodes table{};
    for (const auto& [code, scancode] : kInputCodeScancodes) {
        // The index is the input code plus 8; the table must be longer than the largest listed
        // code plus 8, or constant evaluation fails to compile.
        table[static_cast<std::size_t>(code + kInputCodeOffset)] =
            static_cast<std::uint16_t>(scancode);
    }
    // Returned by value, so the whole table is a constant with no work at run time.
    return table;
}();

// Keys every layout keeps in place, where other numberings put them elsewhere.
constexpr std::pair<KeySym, int> kLandmarks[] = {
    {XK_Escape, KEY_ESC},
    {XK_Home, KEY_HOME},
    {XK_Down, KEY_DOWN},
    {XK_Delete, KEY_DELETE},
};

}  // namespace

// Answers the map, or null where the display is missing or any landmark key sits elsewhere. The
// lookups run again on every call, one per landmark, so a layout change between keymap events is
// seen.
const FocusHold::KeyScancodes* ScancodesOfXKeys(Display* display) {
    // With no display the layout cannot be checked, so no map is offered.
    if (display == nullptr) {
        return nullptr;
    }
    // Each landmark's symbol must come from the key number its input code gives. For example,
    // XK_Escape must be on key 9, since 1 plus 8 is 9.
    for (const auto& [symbol, code] : kLandmarks) {
        // XKeysymToKeycode answers 0 where no key makes the symbol; 0 never equals code plus 8, so
        // a missing landmark also rejects the map.
        if (XKeysymToKeycode(display, symbol) != code + kInputCodeOffset) {
            // A single mismatch is enough: the numbering differs, and the map would name the wrong
            // keys.
            return nullptr;
        }
    }
    // Points at a static table that lasts the whole run, so the caller may keep the pointer.
    return &kScancodesOfXKeys;
}

}  // namespace platform
