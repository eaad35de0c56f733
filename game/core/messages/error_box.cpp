/*
 * Shows a blocking error or number message and waits for the player to confirm. Three-line boxes
 * go through current_sink, which defaults to ShowErrorPanel, while ShowNumberBox calls ShowBox
 * directly. ShowBox does one of three things: it writes the lines to the console, opens the system
 * message box, or draws a band and polls input through current_poll until confirm. The hooks in
 * TheErrorBoxServices and TheErrorBoxInputReads supply the font size, the shutdown and the input
 * reads. Each hook is skipped when it is null.
 */
#include "game/core/messages/error_box.h"

#include <initializer_list>
#include <string>

#include "game/core/input/input_state.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/system_message_box.h"
#include "game/core/settings/display_scale.h"
#include "game/core/state/screen_state.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

constexpr int kBlendNone = 0;
constexpr int kBlendTranslucent = 1;
constexpr int kHeldPollLimit = 10;
constexpr int kPollMilliseconds = 16;
constexpr int kLineFontSize = 12;

// The band across the whole width from 6 to 9 tiles down, over the last drawn picture, with
// the standard font at half a tile and the drawing state left plain white.
void DrawBand(int red, int green, int blue) {
    // With 32-pixel tiles at zoom 1, unit is 32. The band then spans 640 pixels across, from y 192
    // to 288, with a 16-point standard font.
    const int unit = TileSize * ZoomFactor;
    layer::SetStandardFontSize(unit / 2);
    layer::SetStandardFontType(0);
    layer::ChangeBlendMode(kBlendTranslucent, 240);
    layer::PaintRectangle(0, 6 * unit, 20 * unit, 9 * unit,
                          layer::MakeScreenColor(red, green, blue), 1);
    // Blend and tint are reset before the text is printed, so the text is not drawn translucent.
    layer::ChangeBlendMode(kBlendNone, 255);
    layer::ChangeBrightRgb(255, 255, 255);
}

void PrintWhite(int x, int y, const std::string& text) {
    layer::PrintText(x, y, text.c_str(), layer::MakeScreenColor(255, 255, 255), 0);
}

// Shows what `draw` drew and waits for the player, then returns the standard font to the
// game's size. With the auto-confirm hook the lines go to the console instead; before the
// layer runs, the system message box shows them.
ErrorBoxPoll current_poll = &PollErrorBox;

template <typename Draw>
void ShowBox(std::initializer_list<std::string_view> lines, Draw draw) {
    // With the auto-confirm hook set, nothing is drawn and nothing waits.
    if (layer::GetTestHooks().auto_confirm != 0) {
        for (std::string_view line : lines)
            WriteConsoleLine(line);
        return;
    }
    if (!LayerRunning) {
        // Lines are joined with CRLF between them.
        std::string text;
        for (std::string_view line : lines)
            text += (text.empty() ? "" : "\r\n") + std::string(line);
        ShowSystemMessageBox(text, "", MessageBoxButtons::kOk);
        return;
    }
    draw();
    layer::ShowFrame();
    WaitForErrorBoxConfirm(TheInputState, current_poll);
    // The font is restored only when the hook is set. Otherwise the size set while drawing stays.
    if (TheErrorBoxServices.standardFontSize != nullptr)
        layer::SetStandardFontSize(TheErrorBoxServices.standardFontSize());
}

void ShowErrorPanel(std::string_view line1, std::string_view line2, std::string_view line3) {
    // The lambda captures the views by reference, which works because ShowBox calls draw before it
    // returns.
    ShowBox({line1, line2, line3}, [&] {
        DrawBand(0, 50, 0);
        layer::SetStandardFontSize(kLineFontSize);
        PrintWhite(10, 200, std::string(line1));
        PrintWhite(10, 234, std::string(line2));
        PrintWhite(10, 260, std::string(line3));
    });
}

ErrorBoxSink current_sink = &ShowErrorPanel;

bool PumpForBox() {
    // A zero from the pump lets the box keep waiting. Anything else ends the wait: a quit request
    // calls the shutdown hook if set, and otherwise the scene number becomes -1.
    if (layer::PumpMessages() == 0)
        return true;
    if (layer::IsQuitRequested() != 0 && TheErrorBoxServices.shutdown != nullptr)
        TheErrorBoxServices.shutdown();
    else
        TheScreenState.SceneNumber = -1;
    return false;
}

}  // namespace

bool LayerRunning = false;
ErrorBoxServices TheErrorBoxServices;
ErrorBoxInputReads TheErrorBoxInputReads;

ErrorBoxSink SetErrorBoxSink(ErrorBoxSink sink) {
    const ErrorBoxSink previous = current_sink;
    // Passing null restores the default panel. The previous sink is returned so the caller can put
    // it back.
    current_sink = sink != nullptr ? sink : &ShowErrorPanel;
    return previous;
}

void ShowErrorBox(std::string_view line1, std::string_view line2, std::string_view line3) {
    current_sink(line1, line2, line3);
}

void ShowErrorBoxPolling(ErrorBoxPoll poll, std::string_view line1, std::string_view line2,
                         std::string_view line3) {
    // The poll is swapped only for the length of this call, so a sink that does not go through
    // ShowBox never uses it.
    const ErrorBoxPoll kept = current_poll;
    current_poll = poll;
    current_sink(line1, line2, line3);
    current_poll = kept;
}

void ShowNumberBox(int a, int b, int c) {
    const std::string text = FormatText("%d   %d   %d", a, b, c);
    ShowBox({text}, [&] {
        DrawBand(128, 128, 128);
        const int unit = TileSize * ZoomFactor;
        const int width = layer::MeasureTextWidth(text.c_str(), static_cast<int>(text.size()), 0);
        // This centres the text on the band. With unit 32 and a text 100 pixels wide, x = 320 - 50
        // = 270 and y = 240 - 8 = 232.
        PrintWhite(10 * unit - width / 2, 15 * unit / 2 - unit / 4, text);
    });
}

bool PollErrorBox(InputState& inputState) {
    if (!PumpForBox())
        return false;
    // Without the hook, the poll only pumps messages, and the input state keeps its last values.
    if (TheErrorBoxInputReads.update != nullptr)
        TheErrorBoxInputReads.update(inputState);
    return true;
}

// This matches PollErrorBox but reads input through the live hook instead of the update hook.
bool PollErrorBoxLive(InputState& inputState) {
    if (!PumpForBox())
        return false;
    if (TheErrorBoxInputReads.live != nullptr)
        TheErrorBoxInputReads.live(inputState);
    return true;
}

// Returns the number of polls made, counting the one that ended the wait.
int WaitForErrorBoxConfirm(InputState& inputState, ErrorBoxPoll poll) {
    int polls = 0;
    int held_polls = 0;
    for (;;) {
        ++polls;
        if (!poll(inputState))
            return polls;
        // A new press of confirm or of the left mouse button ends the wait at once.
        if (inputState.confirmPressed != 0 || inputState.mouseButtonsPressed[0] != 0)
            return polls;
        if (inputState.confirmHeld != 0 || inputState.mouseButtons[0] != 0) {
            // Confirm or the left button held without a new press ends the wait on the 11th poll
            // in a row. A poll without either resets the run.
            if (++held_polls > kHeldPollLimit)
                return polls;
        } else {
            held_polls = 0;
        }
        layer::WaitMilliseconds(kPollMilliseconds);
    }
}

}  // namespace game
