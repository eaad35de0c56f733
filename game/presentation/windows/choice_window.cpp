/*
 * Runs the choice window: it loads the frame and cursor skin from the system database, sizes and
 * places the window around the laid-out choice text, takes keys, mouse or the auto-confirm test
 * hook, and draws the frame, the cursor and the text. Each update UpdateChoiceWindow advances the
 * blink and the cursor animation, waits for the message, counts the opening delay and fades the
 * alpha. It then either opens the window (MeasureChoiceWindow, then PlaceChoiceWindow) or handles
 * input while the window is open. The chosen item goes into ScreenState::lastChoiceResult, which
 * holds -1 while waiting for the message or when no choice is pending. DrawChoiceWindow draws from
 * the fields the update leaves behind.
 */
#include "game/presentation/windows/choice_window.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "game/core/databases/database.h"
#include "game/core/input/input_state.h"
#include "game/core/messages/system_message_box.h"
#include "game/core/settings/display_scale.h"
#include "game/core/settings/game_info.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/view/image_cache.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/presentation/windows/render_text.h"
#include "game/presentation/windows/text_layer_calls.h"
#include "game/presentation/windows/window_closing.h"
#include "layer/core/layer_api.h"

namespace game {

ChoiceWindow* TheChoiceWindow = nullptr;

namespace {

// Database type and rows that name the frame image and the cursor image; row 2, value 1 also holds
// the cursor's frame count.
constexpr int kWindowGraphicsType = 10;
constexpr int kFrameData = 1;
constexpr int kCursorData = 2;
// Each cursor cell stays up for 5 updates, so a cursor of 4 cells repeats every 20 updates.
constexpr int kFramesPerCursorCell = 5;
constexpr int kOpeningDelay = 4;
// Added to the widest line for the width, and to the text height for the height.
constexpr int kBorder = 26;
constexpr int kSoundEffect = 2;
constexpr int kBlendNone = 0;
constexpr int kBlendTranslucent = 1;
// Results written in place of an item: 98 and 99 for the left and right exits, 100 for a forced
// close.
constexpr int kLeftExit = 98;
constexpr int kRightExit = 99;
constexpr int kCloseRequestResult = 100;
// Bits of choiceOptions that turn on the left exit, the right exit and the close result.
constexpr int kLeftExitOption = 1;
constexpr int kRightExitOption = 2;
constexpr int kCloseResultOption = 4;

// Out of range gives 0; read as a line height, 0 makes the item unselectable.
int Entry(const std::vector<int>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size())
               ? list[static_cast<std::size_t>(index)]
               : 0;
}

// Graph `index` of a cell list, -1 when there is none.
int Cell(const std::vector<int>& cells, int index) {
    return index >= 0 && index < static_cast<int>(cells.size())
               ? cells[static_cast<std::size_t>(index)]
               : -1;
}

// A first game flag of 32 picks the larger pixel offsets used by the drawing and the mouse test.
bool LargeTiles() {
    const std::vector<std::int8_t>& flags = TheGameInfo.gameFlags;
    return !flags.empty() && flags[0] == 32;
}

void PlaySound(int number) {
    TheSoundManager.PlaySoundByNumber(kSoundEffect, number, 0, 0);
}

// An item with a line height of 0 (an empty line) is skipped by the cursor.
bool Selectable(const ChoiceWindow& choiceWindow, int item) {
    return Entry(choiceWindow.TextLayout.LineHeights, item) != 0;
}

// From `start`, stepping by `step` and wrapping, the first selectable of at most n items.
void SelectFrom(ChoiceWindow& choiceWindow, int start, int step) {
    const int count = TheScreenState.choiceCount;
    for (int tried = 0, item = start; tried < count; ++tried) {
        // Wraps negative values as well: with 4 items, -1 becomes 3. If no item is selectable, the
        // cursor stays where it was.
        item = ((item % count) + count) % count;
        if (Selectable(choiceWindow, item)) {
            choiceWindow.Cursor = item;
            return;
        }
        item += step;
    }
}

void MoveCursor(ChoiceWindow& choiceWindow, int step) {
    const int count = TheScreenState.choiceCount;
    // With no items the cursor stays put and no sound plays.
    if (count <= 0)
        return;
    // With 3 items, the cursor at 0 and a step of -1, this gives 2; SelectFrom then goes on past
    // unselectable items in the same direction.
    choiceWindow.Cursor = ((choiceWindow.Cursor + step) % count + count) % count;
    SelectFrom(choiceWindow, choiceWindow.Cursor, step);
    PlaySound(TheMainInterpreter.ChoiceCursorSound);
}

void CloseWith(ChoiceWindow& choiceWindow, int result, int sound) {
    // The cursor carries the result, which may be an item, the cancel value or an exit code, and
    // the window is closed before the sound plays.
    choiceWindow.Cursor = result;
    CloseChoiceWindow(choiceWindow);
    PlaySound(sound);
}

// The auto-confirm test hook decides for the player: the first item that can be selected.
// The items go to the console, the one taken marked with "> ".
void TakeFirstItem(ChoiceWindow& choiceWindow) {
    choiceWindow.Cursor = 0;
    SelectFrom(choiceWindow, 0, 1);
    const std::string items = VisibleText(choiceWindow.TextLayout.SourceText);
    std::string lines;
    std::size_t start = 0;
    // Splits the text at each newline, the last item having none; with "A\nB" and the cursor at 0
    // this writes "> A" and "  B".
    for (int item = 0; start < items.size(); ++item) {
        const std::size_t end = std::min(items.find('\n', start), items.size());
        lines += (item == choiceWindow.Cursor ? "> " : "  ") + items.substr(start, end - start);
        if (end + 1 < items.size())
            lines += '\n';
        start = end + 1;
    }
    WriteConsoleLines(lines);
    CloseWith(choiceWindow, choiceWindow.Cursor, TheMainInterpreter.ChoiceDecideSound);
}

// The first item under the mouse, empty items included; -1 for none.
int ItemUnderMouse(const ChoiceWindow& choiceWindow) {
    const InputState& input = TheInputState;
    const TextState& text = choiceWindow.TextLayout;
    // 4/10 of a tile: 12 for 32-pixel tiles, 6 for 16-pixel ones.
    const int t = TileSize * 4 / 10;
    const int right =
        choiceWindow.WindowX + choiceWindow.WindowWidth - t + (LargeTiles() ? 14 : -9);
    // A mouse outside the item columns hits nothing, whatever its height.
    if (input.mouseX <= choiceWindow.WindowX + t - 3 || input.mouseX >= right)
        return -1;
    // Only items that have both a choice number and a laid-out line are tested.
    const int items = std::min<int>(TheScreenState.choiceCount, text.LineTops.size());
    for (int item = 0; item < items; ++item) {
        const int top = choiceWindow.WindowY + text.LineTops[static_cast<std::size_t>(item)];
        // The bounds are open, so a mouse exactly on an edge belongs to neither item.
        if (input.mouseY > top + t + 1 &&
            input.mouseY < top + Entry(text.LineHeights, item) + t + 1)
            return item;
    }
    return -1;
}

// Every step runs in one update: the first close hands the result over, a later one only
// changes the cursor and plays its sound.
void UpdateOpenChoice(ChoiceWindow& choiceWindow) {
    ScreenState& screenState = TheScreenState;
    const MainInterpreter& settings = TheMainInterpreter;
    const InputState& input = TheInputState;
    // Input waits until the text layout reports its text as shown.
    if (!choiceWindow.TextLayout.IsTextShown())
        return;
    if (screenState.choiceCloseNow != 0) {
        // A forced close keeps the cursor as the result unless option bit 4 asks for 100.
        if ((screenState.choiceOptions & kCloseResultOption) != 0)
            choiceWindow.Cursor = kCloseRequestResult;
        CloseChoiceWindow(choiceWindow);
        return;
    }
    if (layer::GetTestHooks().auto_confirm != 0) {
        TakeFirstItem(choiceWindow);
        // The result goes out here because this path returns before the common write at the end.
        screenState.lastChoiceResult = choiceWindow.Cursor;
        return;
    }
    // Direction 8 steps the cursor back, 2 steps it forward.
    if (input.repeatDirection4 == 8)
        MoveCursor(choiceWindow, -1);
    if (input.repeatDirection4 == 2)
        MoveCursor(choiceWindow, 1);
    if (input.confirmPressed != 0)
        CloseWith(choiceWindow, choiceWindow.Cursor, settings.ChoiceDecideSound);
    const int cancel = screenState.choiceCancelValue;
    // A cancel value of -1 turns cancelling off, both by key and by the right mouse button.
    if (cancel != -1 && input.cancelPressed != 0)
        CloseWith(choiceWindow, cancel, settings.ChoiceCancelSound);
    if ((screenState.choiceOptions & kLeftExitOption) != 0 && input.leftPressed != 0)
        CloseWith(choiceWindow, kLeftExit, settings.ChoiceCancelSound);
    if ((screenState.choiceOptions & kRightExitOption) != 0 && input.rightPressed != 0)
        CloseWith(choiceWindow, kRightExit, settings.ChoiceCancelSound);
    // With mouse control set to 1, hovering moves the cursor, the left button decides and the
    // right button cancels.
    if (settings.MouseWindowControl == 1) {
        if (const int item = ItemUnderMouse(choiceWindow); item != -1)
            choiceWindow.Cursor = item;
        if (input.mouseButtonsPressed[0] != 0)
            CloseWith(choiceWindow, choiceWindow.Cursor, settings.ChoiceDecideSound);
        if (cancel != -1 && input.mouseButtonsPressed[1] != 0)
            CloseWith(choiceWindow, cancel, settings.ChoiceCancelSound);
    }
    screenState.lastChoiceResult = choiceWindow.Cursor;
}

// Cells 1 to 9 of a nine-cell image around the rectangle, corners first, then edges, then
// the centre, in game pixels scaled by the zoom.
void DrawNineCells(const std::vector<int>& cells, int cellWidth, int cellHeight, int left, int top,
                   int right, int bottom) {
    const int l = left, t = top, r = right, b = bottom, w = cellWidth, h = cellHeight;
    struct Piece {
        int cell, x1, y1, x2, y2;
    };
    // Cell 0 is the whole image, and cells 1 to 9 run row by row. With w = h = 8, left 0 and right
    // 100, cell 2 spans x 8 to 92.
    const std::array<Piece, 9> pieces{{
        {1, l, t, l + w, t + h},
        {3, r - w, t, r, t + h},
        {2, l + w, t, r - w, t + h},
        {4, l, t + h, l + w, b - h},
        {6, r - w, t + h, r, b - h},
        {5, l + w, t + h, r - w, b - h},
        {7, l, b - h, l + w, b},
        {9, r - w, b - h, r, b},
        {8, l + w, b - h, r - w, b},
    }};
    for (const Piece& piece : pieces) {
        const int graph = Cell(cells, piece.cell);
        // A missing cell (-1) leaves its piece out instead of drawing a wrong graph.
        if (graph >= 0)
            TheTextLayerCalls.PaintGraphStretched(piece.x1 * ZoomFactor, piece.y1 * ZoomFactor,
                                                  piece.x2 * ZoomFactor, piece.y2 * ZoomFactor,
                                                  graph, TransparentDrawFlag);
    }
}

void DrawFrame(const ChoiceWindow& choiceWindow) {
    // Nothing is drawn when fully faded, without a skin, or for a tile size other than 32 or 16.
    if (choiceWindow.Alpha == 0 || choiceWindow.SkinLoaded == 0 ||
        (TileSize != 32 && TileSize != 16))
        return;
    // A fully opaque window draws without blending; otherwise the alpha becomes the translucency.
    if (choiceWindow.Alpha == 255)
        TheTextLayerCalls.ChangeBlendMode(kBlendNone, 255);
    else
        TheTextLayerCalls.ChangeBlendMode(kBlendTranslucent, choiceWindow.Alpha);
    const bool large = LargeTiles();
    const int x = choiceWindow.WindowX;
    const int y = choiceWindow.WindowY;
    DrawNineCells(choiceWindow.SkinCells, choiceWindow.SkinCellWidth, choiceWindow.SkinCellHeight,
                  large ? x : x - 1, y, x + choiceWindow.WindowWidth + (large ? 3 : -8),
                  y + choiceWindow.WindowHeight + (large ? 2 : -10));
}

void DrawCursor(const ChoiceWindow& choiceWindow) {
    const TextState& text = choiceWindow.TextLayout;
    const int cursor = choiceWindow.Cursor;
    // The cursor is hidden while a fading window is not yet opaque, and whenever it holds a result
    // past the last line (such as 98, 99 or 100).
    if ((choiceWindow.FadeOn != 0 && choiceWindow.Alpha != 255) || cursor < 0 ||
        choiceWindow.CursorLoaded == 0 || cursor >= static_cast<int>(text.LineTops.size()))
        return;
    const bool large = LargeTiles();
    const int t = TileSize * 4 / 10;
    const int u = TileSize * 2 / 10;
    const int x = choiceWindow.WindowX;
    const int itemTop = choiceWindow.WindowY + text.LineTops[static_cast<std::size_t>(cursor)];
    const int itemBottom = itemTop + Entry(text.LineHeights, cursor);
    const int blend = TheMainInterpreter.ChoiceCursorBlend + 1;
    // A cursor of several cells is one stretched animation frame; a single-cell cursor is a
    // nine-cell image blended at the blink brightness.
    if (choiceWindow.CursorCells != 1) {
        TheTextLayerCalls.ChangeBlendMode(blend, 255);
        // Cell 0 is the whole image, so frames start at 1: a counter of 12 gives 12 / 5 + 1 = cell
        // 3.
        const int frame = Cell(choiceWindow.CursorCellList,
                               choiceWindow.CursorAnimCounter / kFramesPerCursorCell + 1);
        if (frame < 0)
            return;
        const int x1 = x + t - 3;
        const int y1 = large ? itemTop + t - 1 : itemTop + t + 1;
        const int x2 = x + choiceWindow.WindowWidth - t + (large ? 14 : -9);
        const int y2 = itemBottom + t + (large ? 2 : 3);
        TheTextLayerCalls.PaintGraphStretched(x1 * ZoomFactor, y1 * ZoomFactor, x2 * ZoomFactor,
                                              y2 * ZoomFactor, frame, TransparentDrawFlag);
        return;
    }
    TheTextLayerCalls.ChangeBlendMode(blend, choiceWindow.CursorBrightness);
    DrawNineCells(choiceWindow.CursorCellList, choiceWindow.CursorCellWidth,
                  choiceWindow.CursorCellHeight, x + u + t - (large ? 8 : 3),
                  large ? itemTop + t : itemTop + t + 1,
                  x + choiceWindow.WindowWidth - t + (large ? 3 : -9), itemBottom + t + 3);
}

// A third of the whole image's size, 0 when it did not load.
void CellSize(const std::vector<int>& cells, int& width, int& height) {
    width = 0;
    height = 0;
    TheTextLayerCalls.GetGraphExtent(Cell(cells, 0), &width, &height);
    width /= 3;
    height /= 3;
}

}  // namespace

ChoiceWindow::ChoiceWindow() {
    TextLayout.ChoiceLayout = 1;
    LoadChoiceWindowSkin(*this);
}

void LoadChoiceWindowSkin(ChoiceWindow& choiceWindow) {
    // Graphs from an earlier load are removed first, so loading the skin again does not leave them
    // behind.
    for (const std::vector<int>* cells : {&choiceWindow.SkinCells, &choiceWindow.CursorCellList}) {
        for (int graph : *cells)
            TheTextLayerCalls.RemoveGraph(graph, 0);
    }
    choiceWindow.SkinCells.clear();
    choiceWindow.CursorCellList.clear();
    const std::string frame = SysDataBase.ReadDBString(kWindowGraphicsType, kFrameData, 0);
    const std::string cursor = SysDataBase.ReadDBString(kWindowGraphicsType, kCursorData, 0);
    // A cursor frame count below 1 counts as 1.
    const int frames = std::max(1, SysDataBase.ReadDBValue(kWindowGraphicsType, kCursorData, 1));
    choiceWindow.CursorCells = frames;
    choiceWindow.SkinLoaded = LoadGraphicSP(frame, 3, 3, &choiceWindow.SkinCells, false) != -1;
    CellSize(choiceWindow.SkinCells, choiceWindow.SkinCellWidth, choiceWindow.SkinCellHeight);
    // One frame means a 3 by 3 nine-cell cursor; more frames split the image 1 by that count.
    choiceWindow.CursorGraph =
        frames == 1 ? LoadGraphicSP(cursor, 3, 3, &choiceWindow.CursorCellList, false)
                    : LoadGraphicSP(cursor, 1, frames, &choiceWindow.CursorCellList, false);
    choiceWindow.CursorLoaded = choiceWindow.CursorGraph != -1;
    CellSize(choiceWindow.CursorCellList, choiceWindow.CursorCellWidth,
             choiceWindow.CursorCellHeight);
}

void UpdateChoiceWindow(ChoiceWindow& choiceWindow) {
    ScreenState& screenState = TheScreenState;
    // The phase runs 0 to 138 in steps of 3, so the brightness swings between 185 (phase 70) and
    // 255 (phase 0).
    choiceWindow.BlinkPhase = (choiceWindow.BlinkPhase + 3) % 140;
    choiceWindow.CursorBrightness = std::abs(choiceWindow.BlinkPhase - 70) + 185;
    // The animation period is the cell count times 5 updates.
    choiceWindow.CursorAnimCounter =
        (choiceWindow.CursorAnimCounter + 1) % (choiceWindow.CursorCells * kFramesPerCursorCell);
    // A choice that comes with a message waits for the message page to be complete.
    if (screenState.messageOpen != screenState.choiceSeen) {
        screenState.lastChoiceResult = -1;
        return;
    }
    if (choiceWindow.OpenDelay > 0) {
        // The delay runs down three times as fast once the window is fully opaque.
        choiceWindow.OpenDelay -= choiceWindow.Alpha == 255 ? 3 : 1;
        return;
    }
    choiceWindow.TextLayout.AdvanceText();
    // Fades in by 64 up to 255 while shown with fading on, and otherwise fades out by 60 down to
    // 0.
    if (choiceWindow.Shown != 0 && choiceWindow.FadeOn != 0)
        choiceWindow.Alpha = std::min(255, choiceWindow.Alpha + 64);
    else
        choiceWindow.Alpha = std::max(0, choiceWindow.Alpha - 60);
    if (choiceWindow.IsOpen != 0) {
        UpdateOpenChoice(choiceWindow);
        return;
    }
    // New choice text opens the window; input starts only on a later update, after the opening
    // delay.
    if (!screenState.choiceText.empty()) {
        choiceWindow.IsOpen = 1;
        screenState.windowBusy = 1;
        choiceWindow.Shown = 1;
        choiceWindow.OpenDelay = kOpeningDelay;
        MeasureChoiceWindow(choiceWindow);
        PlaceChoiceWindow(choiceWindow);
        return;
    }
    screenState.lastChoiceResult = -1;
    // The busy flag is cleared only once, when a shown window goes away.
    if (choiceWindow.Shown != 0) {
        choiceWindow.Shown = 0;
        screenState.windowBusy = 0;
    }
}

void MeasureChoiceWindow(ChoiceWindow& choiceWindow) {
    const ScreenState& screenState = TheScreenState;
    MainInterpreter& settings = TheMainInterpreter;
    TextState& text = choiceWindow.TextLayout;
    const int count = screenState.choiceCount;
    // The starting cursor is used once and then reset to 0. It is clamped to the items: 5 with 3
    // items becomes 2, and with no items it ends at 0.
    choiceWindow.Cursor = settings.ChoiceInitialCursor;
    settings.ChoiceInitialCursor = 0;
    if (choiceWindow.Cursor >= count)
        choiceWindow.Cursor = count - 1;
    if (choiceWindow.Cursor < 0)
        choiceWindow.Cursor = 0;
    // A choice shown with an open message waits for the window-open delay instead of the fixed
    // opening delay.
    if (screenState.messageOpen != 0)
        choiceWindow.OpenDelay = settings.WindowOpenDelay;
    if (!screenState.choiceText.empty()) {
        text.LaidOutText.clear();
        text.SourceText = screenState.choiceText;
    }
    // The layout is rendered with ShowAtOnce forced to 1 so every line's top and height and the
    // widest line are known; the flag is restored afterwards.
    const std::uint8_t showAtOnce = text.ShowAtOnce;
    text.ShowAtOnce = 1;
    RenderText(text, 0, 1.0, 1.0);
    text.ShowAtOnce = showAtOnce;
    SelectFrom(choiceWindow, choiceWindow.Cursor, 1);
    // A widest line of 100 gives a width of 126; a last line at top 40 with height 20 gives a
    // height of 26 + 60 = 86.
    choiceWindow.WindowWidth = text.MaxLineWidth + kBorder;
    choiceWindow.WindowHeight = kBorder;
    if (!text.LineTops.empty()) {
        const int last = static_cast<int>(text.LineTops.size()) - 1;
        choiceWindow.WindowHeight += text.LineTops.back() + Entry(text.LineHeights, last);
    }
}

void PlaceChoiceWindow(ChoiceWindow& choiceWindow) {
    const MainInterpreter& settings = TheMainInterpreter;
    // Read as a signed byte: 0 turns fading off and hides the window, 1 turns it on, and any other
    // value leaves FadeOn as it was.
    const auto fadeMode = static_cast<std::int8_t>(settings.ChoiceFadeMode);
    if (fadeMode == 0) {
        choiceWindow.FadeOn = 0;
        choiceWindow.Alpha = 0;
    } else if (fadeMode == 1) {
        choiceWindow.FadeOn = 1;
    }
    // -1 centres the window on 10 tiles across (320 for 32-pixel tiles); the window is then
    // centred on that x.
    const int centreX = settings.ChoiceWindowX == -1 ? TileSize * 10 : settings.ChoiceWindowX;
    choiceWindow.WindowX = centreX - choiceWindow.WindowWidth / 2;
    // -1 centres the window vertically on 170 / ZoomFactor: at zoom 1 a height of 86 gives y 127.
    choiceWindow.WindowY = settings.ChoiceWindowY == -1
                               ? 170 / ZoomFactor - choiceWindow.WindowHeight / 2
                               : settings.ChoiceWindowY;
    // With 32-pixel tiles the text starts 14 pixels inside the window; the origin is in zoomed
    // pixels.
    const int inset = TileSize * 4 / 10 + 2;
    choiceWindow.TextLayout.OriginX = (choiceWindow.WindowX + inset) * ZoomFactor;
    choiceWindow.TextLayout.OriginY = (choiceWindow.WindowY + inset) * ZoomFactor;
    choiceWindow.Shown = 1;
}

void DrawChoiceWindow(ChoiceWindow& choiceWindow) {
    if (choiceWindow.Shown == 0)
        return;
    DrawFrame(choiceWindow);
    DrawCursor(choiceWindow);
    TheTextLayerCalls.ChangeBlendMode(kBlendNone, 255);
    // The text is drawn only once the opening delay has run out.
    if (choiceWindow.OpenDelay <= 0)
        RenderText(choiceWindow.TextLayout, 1, 1.0, 1.0);
}

}  // namespace game
