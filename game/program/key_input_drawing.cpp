/*
 * Draws key-input text for an event page or a parallel common event, using only the first
 * interpreter of each and doing nothing when there is none.
 */
#include "game/program/key_input_drawing.h"

#include "game/interpreter/running/parallel_common_event.h"
#include "game/interpreter/running/run_interpreter.h"
#include "game/map/characters/event_character.h"

namespace game {

void DrawEventKeyInput(EventCharacter& eventCharacter) {
    if (!eventCharacter.pageInterpreter.empty())
        DrawKeyInputText(eventCharacter.pageInterpreter.front());
}

void DrawParallelKeyInput(ParallelCommonEvent& parallelCommonEvent) {
    if (!parallelCommonEvent.interpreters.empty())
        DrawKeyInputText(parallelCommonEvent.interpreters.front());
}

}  // namespace game
