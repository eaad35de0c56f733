/*
 * Dispatches each window message by its kind to one handler through the kHandlers table, and kinds
 * the table does not list get 0. Moves and size notices refit the client area, and paints present
 * the back screen. Keys and characters fill the typed-character buffer, while activation,
 * display-change, IME, music and socket messages go to their own handlers. A close destroys the
 * window at once, and the destroy notice then posts the quit message.
 */
#include "layer/run/window/window_procedure.h"

#include <algorithm>
#include <array>
#include <utility>

#include "layer/core/core_settings.h"
#include "layer/core/input/input_system.h"
#include "layer/core/log/layer_log.h"
#include "layer/core/network/network.h"
#include "layer/core/window/window_state.h"
#include "layer/core/window/window_texts.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/media/media_services.h"
#include "layer/run/text_input/ime.h"
#include "layer/run/text_input/typed_char_buffer.h"
#include "layer/run/window/main_window.h"
#include "layer/run/window/window_mode.h"
#include "platform/display/presenter.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace layer {
namespace {

using platform::Message;
using platform::MessageKind;

// The editing keys by keyboard scan code, and the code each puts into the typed characters.
constexpr std::array<std::pair<int, unsigned char>, 9> kEditingKeyTable{{
    {0xD3, 0x10},  // Delete
    {0xCB, 0x1D},  // Left
    {0xCD, 0x1C},  // Right
    {0xC8, 0x1E},  // Up
    {0xD0, 0x1F},  // Down
    {0xC7, 0x1A},  // Home
    {0xCF, 0x19},  // End
    {0xC9, 0x17},  // Page Up
    {0xD1, 0x15},  // Page Down
}};

// The control characters a key-input string acts on; the others are dropped.
constexpr std::array<int, 9> kKeptControlCharacters{0x01, 0x03, 0x08, 0x09, 0x0D,
                                                    0x10, 0x16, 0x18, 0x1B};

// DestroyMainWindow calls this directly, so the quit message is posted and the quit flag raised
// before OnClose returns.
int OnDestroy(const Message&) {
    WriteLog(kDestroyingText);
    WriteLog(kReadyToEndText);
    Message quit;
    quit.kind = MessageKind::kQuit;
    platform::PostWindowMessage(quit);
    window_state.quit = 1;
    return 0;
}

int OnMove(const Message& message) {
    // Only framed windows track moves, and not during a mode switch, when ChangeWindowMode places
    // the window itself.
    if (window_state.window_mode != 0 && window_state.switching == 0) {
        TrackClientAreaMove(message.x, message.y);
    }
    return 0;
}

int OnSize(const Message& message) {
    // A maximised window is left as it is. Any other size notice refits the client area, which is
    // resized only when its size differs.
    if (message.size_kind != platform::SizeKind::kMaximized) {
        FitWindowToScreen();
    }
    return 0;
}

int OnPaint(const Message& message) {
    // Full screen needs no repaint here; in_paint marks the time spent painting.
    if (window_state.window_mode == 0) {
        return 0;
    }
    window_state.in_paint = 1;
    if (core_settings.started != 0) {
        // After start-up only a back-screen target is presented, for the notice's rectangle, with
        // the vertical-sync wait turned off and then restored. Before start-up the area is filled
        // black.
        if (GetDrawTarget() == kDrawTargetBack) {
            const int vsync = GetVsyncWait();
            SetVsyncWait(0);
            const Rect area{message.x, message.y, message.x + message.width,
                            message.y + message.height};
            PresentBackScreen(&area);
            SetVsyncWait(vsync);
        }
    } else if (window_state.window != nullptr) {
        platform::FillClientBlack(message.x, message.y, message.width, message.height);
    }
    window_state.in_paint = 0;
    return 0;
}

// Closing destroys the window at once; its destroy notice follows before this returns.
int OnClose(const Message&) {
    WriteLog(kClosingText);
    // The quit flag is already raised when close_state changes, and only an open state becomes
    // close-requested; other states stay as they are.
    DestroyMainWindow();
    if (window_state.close_state == kWindowOpen) {
        window_state.close_state = kWindowCloseRequested;
    }
    return 0;
}

int OnActivateApp(const Message& message) {
    // Only deactivation is passed on here; activation arrives through kActivate instead.
    return message.active == 0 ? HandleActivation(message) : 0;
}

int OnMouse(const Message&) {
    // Mouse and set-cursor messages hide the system cursor again while cursor_shown is 0, and
    // leave it alone otherwise.
    if (window_state.cursor_shown == 0) {
        platform::ShowCursor(false);
    }
    return 0;
}

int OnKeyDown(const Message& message) {
    // A full buffer drops the key. Only editing keys push a code: scan code 0xCB (Left) pushes
    // 0x1D, and other keys push nothing here.
    if (IsTypedCharBufferFull() != 0) {
        return 0;
    }
    const auto key =
        std::find_if(kEditingKeyTable.begin(), kEditingKeyTable.end(),
                     [&](const auto& entry) { return entry.first == message.key_code; });
    if (key != kEditingKeyTable.end()) {
        PushTypedChar(key->second);
    }
    return 0;
}

int OnChar(const Message& message) {
    // A line feed counts as a carriage return, so 0x0A is kept as 0x0D. Characters from 0x20 up
    // are kept; control characters are kept only if kKeptControlCharacters lists them, so 0x07 is
    // dropped.
    const int character = message.character == 0x0A ? 0x0D : message.character;
    const bool kept =
        character >= 0x20 || std::find(kKeptControlCharacters.begin(), kKeptControlCharacters.end(),
                                       character) != kKeptControlCharacters.end();
    if (kept) {
        PushTypedChar(static_cast<unsigned char>(character));
    }
    return 0;
}

// The screen saver and the monitor's power saving may not start while the game runs.
int OnSysCommand(const Message& message) {
    // Returns 1 for these two commands and 0 for any other system command.
    return message.command == platform::SysCommand::kScreenSave ||
                   message.command == platform::SysCommand::kMonitorPower
               ? 1
               : 0;
}

int OnMouseWheel(const Message& message) {
    // Each notice counts one notch by its sign alone: +240 adds 1, and 0 or below subtracts 1.
    // TakeMouseWheelDelta reads the count and resets it.
    window_state.wheel_count += message.wheel > 0 ? 1 : -1;
    return 0;
}

int OnMusicNotify(const Message&) {
    HandleMciNotify();
    return 0;
}

int OnF10Report(const Message& message) {
    // Only a value of exactly 1 sets the flag; any other value clears it.
    SetF10ReportFlag(message.value == 1 ? 1 : 0);
    return 0;
}

using Handler = int (*)(const Message&);

// Each kind appears once. kActivate goes straight to HandleActivation, while kActivateApp is
// filtered by OnActivateApp, and the eight IME kinds share one handler.
constexpr std::array<std::pair<MessageKind, Handler>, 27> kHandlers{{
    {MessageKind::kDestroy, OnDestroy},
    {MessageKind::kMove, OnMove},
    {MessageKind::kSize, OnSize},
    {MessageKind::kPaint, OnPaint},
    {MessageKind::kClose, OnClose},
    {MessageKind::kActivateApp, OnActivateApp},
    {MessageKind::kActivate, HandleActivation},
    {MessageKind::kSetCursor, OnMouse},
    {MessageKind::kMouseMove, OnMouse},
    {MessageKind::kMouseButtonDown, OnMouse},
    {MessageKind::kMouseButtonUp, OnMouse},
    {MessageKind::kDisplayChange, HandleDisplayChange},
    {MessageKind::kKeyDown, OnKeyDown},
    {MessageKind::kChar, OnChar},
    {MessageKind::kImeStartComposition, HandleImeMessage},
    {MessageKind::kImeComposition, HandleImeMessage},
    {MessageKind::kImeEndComposition, HandleImeMessage},
    {MessageKind::kImeOpenCandidate, HandleImeMessage},
    {MessageKind::kImeChangeCandidate, HandleImeMessage},
    {MessageKind::kImeCloseCandidate, HandleImeMessage},
    {MessageKind::kImeSetContext, HandleImeMessage},
    {MessageKind::kImeNotify, HandleImeMessage},
    {MessageKind::kSysCommand, OnSysCommand},
    {MessageKind::kMouseWheel, OnMouseWheel},
    {MessageKind::kMusicNotify, OnMusicNotify},
    {MessageKind::kF10Report, OnF10Report},
    {MessageKind::kSocketNotify, HandleSocketEvent},
}};

}  // namespace

int RunWindowProcedure(const Message& message) {
    // A linear search of the 27 entries: the first matching kind handles the message and its
    // result is returned, and an unlisted kind returns 0.
    for (const auto& [kind, handler] : kHandlers) {
        if (kind == message.kind) {
            return handler(message);
        }
    }
    return 0;
}

}  // namespace layer
