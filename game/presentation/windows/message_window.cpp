/*
 * Runs the message window once per update and draws it. UpdateMessageWindow steps the cursor
 * animation, counts down the open delay, and advances the text. It then either runs the open
 * window's waits and closing through UpdateOpenWindow, or opens the window once the screen state
 * holds message text. OpenMessageWindow copies and lays out the text, and PlaceMessageWindow sets
 * its origin from the interpreter settings or from tile-based defaults. DrawMessageWindow paints
 * the page cursor under the text. The window shares its flags with TheScreenState (messageOpen,
 * messageHold, messageActive, windowBusy, choiceSeen) and reads its layout and speed from
 * TheMainInterpreter.
 */
#include "game/presentation/windows/message_window.h"

#include <algorithm>

#include "game/core/databases/database.h"
#include "game/core/input/input_state.h"
#include "game/core/messages/system_message_box.h"
#include "game/core/settings/display_scale.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/view/image_cache.h"
#include "game/presentation/windows/render_text.h"
#include "game/presentation/windows/text_layer_calls.h"
#include "game/presentation/windows/window_closing.h"
#include "layer/core/layer_api.h"

namespace game {

MessageWindow* TheMessageWindow = nullptr;

namespace {

// Record 0 of this type holds the cursor: its string 0 is the image name and its value 1 the
// number of stacked frames.
constexpr int kWindowGraphicsType = 10;
// With 4 cells the counter cycles 0 to 19 and the frame shown is counter / 5.
constexpr int kFramesPerCursorCell = 5;
constexpr int kBlendNone = 0;

// Confirm or cancel newly pressed, or a left click when the mouse works in windows; always
// with the auto-confirm test hook.
bool KeyOrClick() {
    const InputState& input = TheInputState;
    return layer::GetTestHooks().auto_confirm != 0 || input.confirmPressed != 0 ||
           input.cancelPressed != 0 ||
           (TheMainInterpreter.MouseWindowControl == 1 && input.mouseButtonsPressed[0] != 0);
}

// Checks run in a fixed order. A close request (messageOpen 0 with messageHold set) wins over
// everything. A key wait shows the cursor until a key. Nothing happens until all text is shown.
void UpdateOpenWindow(MessageWindow& messageWindow) {
    ScreenState& screenState = TheScreenState;
    TextState& text = messageWindow.TextLayout;
    if (screenState.messageOpen == 0 && screenState.messageHold != 0) {
        CloseMessageWindow(messageWindow);
        return;
    }
    // Only the wait flag is cleared here; the text goes on at the next update's AdvanceText.
    if (text.KeyWaitReached != 0) {
        messageWindow.PageCursorShown = 1;
        if (KeyOrClick())
            text.KeyWaitReached = 0;
        return;
    }
    if (!text.IsTextShown())
        return;
    // Stays 1 only for the rest of this update, because UpdateMessageWindow clears it at the start
    // of every update.
    screenState.choiceSeen = 1;
    messageWindow.PageCursorShown = 1;
    if (screenState.messageOpen == 0) {
        if (KeyOrClick() || text.CloseWithoutKey != 0)
            CloseMessageWindow(messageWindow);
        return;
    }
    messageWindow.PageCursorShown = 0;
    // While messageOpen is set the cursor stays hidden and the window closes only when
    // messageActive is set.
    if (screenState.messageActive != 0)
        CloseMessageWindow(messageWindow);
}

// The cursor's top in game pixels.
int CursorTop() {
    // The default is 14.2 tiles down; a set window Y adds the cursor offset and is clamped to 0 to
    // 14.5 tiles. With 16-pixel tiles that is 227 and at most 232.
    const MainInterpreter& settings = TheMainInterpreter;
    if (settings.MessageWindowY == -1)
        return static_cast<int>(TileSize * 14.2);
    return std::max(0, std::min(static_cast<int>(TileSize * 14.5),
                                settings.PageCursorOffsetY + settings.MessageWindowY));
}

void DrawPageCursor(const MessageWindow& messageWindow) {
    const TextLayerCalls& calls = TheTextLayerCalls;
    calls.ChangeBlendMode(kBlendNone, 255);
    const int frameHeight = messageWindow.CursorHeight / messageWindow.CursorCells;
    // A 32-pixel image with 2 cells has 16-pixel frames, and counter 7 reads from y 7 / 5 * 16 =
    // 16.
    const int sourceY = messageWindow.CursorAnimCounter / kFramesPerCursorCell * frameHeight;
    // Centred horizontally on the interpreter's cursor X.
    const int left = TheMainInterpreter.PageCursorX - messageWindow.CursorWidth / 2;
    const int top = CursorTop();
    // At other zooms the frame is cut into a temporary graph and stretched to doubled coordinates.
    if (ZoomFactor == 1) {
        calls.PaintGraphPart(left, top, 0, sourceY, messageWindow.CursorWidth, frameHeight,
                             messageWindow.CursorGraph, TransparentDrawFlag, 0);
        return;
    }
    // With a set position the bottom halves twice the cursor's height, not the frame height.
    const int bottom = TheMainInterpreter.MessageWindowY == -1
                           ? 2 * (top + frameHeight)
                           : 2 * top + 2 * messageWindow.CursorHeight / messageWindow.CursorCells;
    const int frame = calls.CreateSubGraph(0, sourceY, messageWindow.CursorWidth, frameHeight,
                                           messageWindow.CursorGraph);
    calls.PaintGraphStretched(2 * left, 2 * top, 2 * (left + messageWindow.CursorWidth), bottom,
                              frame, TransparentDrawFlag);
    // The temporary graph is removed on every draw so that none pile up.
    calls.RemoveGraph(frame, 0);
}

}  // namespace

MessageWindow::MessageWindow() {
    LoadMessageWaitCursor(*this);
}

void LoadMessageWaitCursor(MessageWindow& messageWindow) {
    // Drops the previous cursor before reloading; on the first load CursorGraph is still -1.
    TheTextLayerCalls.RemoveGraph(messageWindow.CursorGraph, 0);
    messageWindow.IsOpen = 0;
    messageWindow.PageCursorShown = 0;
    messageWindow.WasOpen = 0;
    messageWindow.OpenDelay = 0;
    const std::string name = SysDataBase.ReadDBString(kWindowGraphicsType, 0, 0);
    messageWindow.CursorCells = std::max(1, SysDataBase.ReadDBValue(kWindowGraphicsType, 0, 1));
    messageWindow.CursorGraph = LoadGraphicSP(name, 1, 1, nullptr, false);
    messageWindow.CursorLoaded = messageWindow.CursorGraph != -1 ? 1 : 0;
    messageWindow.CursorWidth = 0;
    messageWindow.CursorHeight = 0;
    TheTextLayerCalls.GetGraphExtent(messageWindow.CursorGraph, &messageWindow.CursorWidth,
                                     &messageWindow.CursorHeight);
    messageWindow.CursorAnimCounter = 0;
}

void UpdateMessageWindow(MessageWindow& messageWindow) {
    ScreenState& screenState = TheScreenState;
    // Reports the open state as it was before this update's changes.
    screenState.messageWindowValue = messageWindow.IsOpen != 0 ? 1 : 0;
    screenState.choiceSeen = 0;
    // Keeps running while the window is closed, wrapping at CursorCells * 5.
    messageWindow.CursorAnimCounter =
        (messageWindow.CursorAnimCounter + 1) % (messageWindow.CursorCells * kFramesPerCursorCell);
    // OpenMessageWindow sets the delay in the same update that opens the window. With a delay of
    // 3, three updates pass with no text advance, the window is re-placed on the third, and text
    // advances from the fourth.
    if (messageWindow.OpenDelay > 0) {
        if (--messageWindow.OpenDelay == 0)
            PlaceMessageWindow(messageWindow);
        return;
    }
    messageWindow.TextLayout.AdvanceText();
    if (messageWindow.IsOpen != 0) {
        UpdateOpenWindow(messageWindow);
        return;
    }
    // Opens as soon as text waits. windowBusy is cleared only by the first closed update after the
    // window was open.
    if (!screenState.messageText.empty()) {
        messageWindow.IsOpen = 1;
        screenState.windowBusy = 1;
        OpenMessageWindow(messageWindow);
        PlaceMessageWindow(messageWindow);
        messageWindow.WasOpen = 1;
    } else if (messageWindow.WasOpen != 0) {
        messageWindow.WasOpen = 0;
        screenState.windowBusy = 0;
    }
}

void OpenMessageWindow(MessageWindow& messageWindow) {
    TextState& text = messageWindow.TextLayout;
    // The speed is read again on every open.
    text.Speed = TheMainInterpreter.MessageSpeed;
    // With empty text the previous source and layout stay.
    if (!TheScreenState.messageText.empty()) {
        text.LaidOutText.clear();
        text.SourceText = TheScreenState.messageText;
        if (layer::GetTestHooks().auto_confirm != 0)
            WriteConsoleLines(VisibleText(text.SourceText));
    }
    messageWindow.OpenDelay = TheMainInterpreter.WindowOpenDelay;
    // Lays the text out with mode 0; drawing passes mode 1.
    RenderText(text, 0, 1.0, 1.0);
}

void PlaceMessageWindow(MessageWindow& messageWindow) {
    const MainInterpreter& settings = TheMainInterpreter;
    TextState& text = messageWindow.TextLayout;
    // Settings are in game pixels and are scaled by ZoomFactor. The default with 16-pixel tiles at
    // zoom 2 is x 16 and y 152 * 2 = 304.
    text.OriginX = settings.MessageWindowX == -1 ? TileSize * ZoomFactor / 2
                                                 : settings.MessageWindowX * ZoomFactor;
    text.OriginY = settings.MessageWindowY == -1 ? static_cast<int>(TileSize * 9.5) * ZoomFactor
                                                 : settings.MessageWindowY * ZoomFactor;
    messageWindow.WasOpen = 1;
}

// The cursor is painted first so that the text lies over it; the text stays hidden while the open
// delay runs.
void DrawMessageWindow(MessageWindow& messageWindow) {
    if (messageWindow.CursorLoaded != 0 && messageWindow.PageCursorShown != 0 &&
        messageWindow.CursorGraph != -1)
        DrawPageCursor(messageWindow);
    if (messageWindow.OpenDelay < 1) {
        TheTextLayerCalls.ChangeBlendMode(kBlendNone, 255);
        RenderText(messageWindow.TextLayout, 1, 1.0, 1.0);
    }
}

}  // namespace game
