/*
 * Prepares the log console, remakes its font, draws its lines on the screen and lets the font go.
 * InitLogConsole prepares the console once, and PrepareLogConsoleFont makes the font whenever the
 * delete notice reads 1. DrawLogConsole calls PrepareLogConsoleFont before every draw, so a font
 * the font system deleted is remade on the next frame. ReleaseLogConsoleFont frees the font and
 * clears the prepared flag, so the next draw prepares the console from the start again.
 */
#include "layer/graphics/screen/log_console_drawing.h"

#include <algorithm>

#include "layer/core/log/log_console.h"
#include "layer/core/window/window_state.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/text_drawing/string_drawing.h"
#include "layer/media/media_services.h"

namespace layer {
namespace {

constexpr int kLineHeight = 16;
constexpr int kFontSize = 16;
constexpr int kFontThickness = 4;
constexpr int kEdgedFont = 1;

}  // namespace

// Returns -1 until both a display object and the window exist. Once prepared, later calls return 0
// and leave the lines alone.
int InitLogConsole() {
    if (GetDirectDrawObject() == nullptr || window_state.window == nullptr) {
        return -1;
    }
    if (log_console.prepared != 0) {
        return 0;
    }
    // Set before PrepareLogConsoleFont so that its own prepared check does not call back into this
    // function.
    log_console.prepared = 1;
    log_console.line_height = kLineHeight;
    log_console.font_handle = -1;
    // A notice of 1 means there is no live font, so the call below makes one.
    log_console.font_delete_notice = 1;
    PrepareLogConsoleFont();
    log_console.shown = 0;
    for (auto& line : log_console.lines) {
        line[0] = '\0';
    }
    return 0;
}

int PrepareLogConsoleFont() {
    if (log_console.prepared == 0 && InitLogConsole() != 0) {
        return -1;
    }
    // The notice is 1 after preparation, or after the font system deletes the font it was
    // registered for. It is cleared before its address is registered again.
    if (log_console.font_delete_notice == 1) {
        log_console.font_handle =
            CreateFontToHandle(nullptr, kFontSize, kFontThickness, kEdgedFont, -1, -1, 0, -1, -1);
        log_console.font_delete_notice = 0;
        SetFontDeleteNotice(log_console.font_handle, &log_console.font_delete_notice);
    }
    return 0;
}

int DrawLogConsole() {
    if (PrepareLogConsoleFont() != 0) {
        return 0;
    }
    int screen_height = 0;
    GetScreenResolution(nullptr, &screen_height);
    // The line count fits the screen height but never passes the buffer. For example, a 480-high
    // screen with 16-pixel lines shows 30 lines when the buffer holds that many.
    const int lines = std::min(screen_height / log_console.line_height, kLogConsoleLineCount);
    const int white = RgbToPixel(255, 255, 255);
    const int black = RgbToPixel(0, 0, 0);
    for (int i = 0; i < lines; ++i) {
        DrawFontString(0, log_console.line_height * i, log_console.lines[i], white,
                       log_console.font_handle, black, 0);
    }
    return 0;
}

void ReleaseLogConsoleFont() {
    if (log_console.font_handle == -1) {
        return;
    }
    // The font is freed only while the notice is 0. A font the font system already deleted is just
    // forgotten.
    if (log_console.font_delete_notice == 0) {
        FreeFontHandle(log_console.font_handle);
    }
    log_console.font_handle = -1;
    log_console.prepared = 0;
}

}  // namespace layer
