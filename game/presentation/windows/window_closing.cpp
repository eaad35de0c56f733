/*
 * Closes the message and choice windows. Each window's open flags and source text are cleared, and
 * the window is unlinked from the shared screen state, so the next layout starts empty. The
 * message window releases its interpreter link first. The choice window returns a result only
 * while a link slot is held.
 */
#include "game/presentation/windows/window_closing.h"

#include "game/core/state/screen_state.h"
#include "game/interpreter/messages/window_links.h"
#include "game/presentation/windows/choice_window.h"
#include "game/presentation/windows/message_window.h"

namespace game {

void CloseMessageWindow(MessageWindow& messageWindow) {
    messageWindow.PageCursorShown = 0;
    messageWindow.IsOpen = 0;
    messageWindow.TextLayout.SourceText.clear();
    ScreenState& screenState = TheScreenState;
    ReleaseMessageLink(screenState);
    screenState.messageHold = 0;
    screenState.messageText.clear();
    LinkMessageWindow(screenState, -1, nullptr);
    screenState.windowBusy = 0;
    screenState.messageOpen = 0;
    screenState.messageActive = 0;
}

void CloseChoiceWindow(ChoiceWindow& choiceWindow) {
    choiceWindow.IsOpen = 0;
    choiceWindow.Shown = 0;
    choiceWindow.TextLayout.SourceText.clear();
    ScreenState& screenState = TheScreenState;
    // A choice slot of -1 means no interpreter is linked, so no result is handed over.
    if (screenState.choiceLinkSlot != -1)
        ReturnChoiceResult(screenState, choiceWindow.Cursor + 2);
    screenState.choiceText.clear();
    LinkChoiceWindow(screenState, -1, nullptr);
    screenState.windowBusy = 0;
    screenState.choiceCloseNow = 0;
    screenState.messageHold = 0;
    choiceWindow.Alpha = 0;
    // Message input becomes active again only if the message window is still open.
    screenState.messageActive = screenState.messageOpen;
}

}  // namespace game
