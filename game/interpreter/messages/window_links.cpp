/*
 * Stores in the screen state which interpreter the message window and the choice window release,
 * together with the message mode or the branch slot of each link. A choice result goes into the
 * linked interpreter's branch slot and ends its message wait. Closing the message window ends the
 * wait only for a mode 1 link. The links hold raw interpreter pointers, so DropWindowLinks must
 * clear them before that interpreter goes away.
 */
#include "game/interpreter/messages/window_links.h"

#include "game/core/state/screen_state.h"
#include "game/interpreter/running/event_interpreter.h"

namespace game {

void LinkMessageWindow(ScreenState& screenState, int mode, EventInterpreter* interpreter) {
    screenState.messageLinkMode = mode;
    screenState.messageLinkedInterpreter = interpreter;
}

void LinkChoiceWindow(ScreenState& screenState, int slot, EventInterpreter* interpreter) {
    screenState.choiceLinkSlot = slot;
    screenState.choiceLinkedInterpreter = interpreter;
}

void ReturnChoiceResult(ScreenState& screenState, int value) {
    EventInterpreter* interpreter = screenState.choiceLinkedInterpreter;
    // With no choice link the value is dropped.
    if (interpreter == nullptr)
        return;
    interpreter->SetBranchResult(screenState.choiceLinkSlot, value);
    interpreter->messageWait = false;
}

void ReleaseMessageLink(ScreenState& screenState) {
    if (screenState.messageLinkMode == 1 && screenState.messageLinkedInterpreter != nullptr)
        screenState.messageLinkedInterpreter->messageWait = false;
}

// Each link is cleared only when it names this interpreter; a link to another interpreter stays.
void DropWindowLinks(ScreenState& screenState, const EventInterpreter* interpreter) {
    if (screenState.messageLinkedInterpreter == interpreter)
        LinkMessageWindow(screenState, -1, nullptr);
    if (screenState.choiceLinkedInterpreter == interpreter)
        LinkChoiceWindow(screenState, -1, nullptr);
}

}  // namespace game
