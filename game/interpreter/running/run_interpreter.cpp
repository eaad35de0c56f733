/*
 * Runs event interpreters frame by frame. RunInterpreter counts steps against kCommandsPerFrame
 * and asks WaitOrPick whether a child, a text entry or a wait holds the frame. Otherwise it
 * dispatches the current line and moves to the next one for as long as each line finishes. Text
 * entry is polled through the layer API until it ends, and its result then goes through
 * FinishTextEntry. While SaveLoadedThisFrame is set, every run returns at once, children included.
 */
#include "game/interpreter/running/run_interpreter.h"

#include <algorithm>
#include <string>

#include "game/core/data_files/shift_jis_byte_kind.h"
#include "game/core/databases/database.h"
#include "game/core/messages/error_box.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/processing_point.h"
#include "game/core/settings/play_settings.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/running/dispatch_commands.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/interpreter/running/run_interpreter_texts.h"
#include "game/map/characters/party.h"
#include "game/map/map_state/map_state.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

constexpr int kTextInputCancelled = 2;
constexpr int kTextInputTyping = 0;
// Frames an interpreter pauses after its step report.
constexpr int kPauseAfterReport = 5;
// The typed text is read into this many bytes, the terminator included.
constexpr int kTypedTextBytes = 256;

// True while the party, any party member or any map event character still has a forced route; a
// move wait holds on this.
bool AnyForcedRoute() {
    if (TheParty.forcedRoute != 0)
        return true;
    const auto forced = [](const MapCharacter& character) { return character.forcedRoute != 0; };
    return std::any_of(TheParty.members.begin(), TheParty.members.end(), forced) ||
           std::any_of(TheMapState.eventCharacters.begin(), TheMapState.eventCharacters.end(),
                       forced);
}

// While the entry is still being typed nothing changes; any other state ends the entry, reads the
// text unless it was cancelled, and frees the handle.
void CollectTextInput(EventInterpreter& interpreter) {
    const int handle = interpreter.textInputHandle;
    const int state = layer::GetTextInputState(handle);
    if (state == kTextInputTyping)
        return;
    TheScreenState.StringInputActive = 0;
    std::string typed;
    if (state != kTextInputCancelled) {
        char buffer[kTypedTextBytes] = {};
        layer::GetTextInputString(buffer, kTypedTextBytes, handle);
        // The copy stops at the first NUL or after 255 bytes, so even an unterminated buffer
        // yields at most 255 characters.
        typed.assign(buffer, std::find(buffer, buffer + kTypedTextBytes - 1, '\0'));
    }
    layer::DeleteTextInput(handle);
    // A zero handle tells WaitOrPick the entry is over, so the line after it can run.
    interpreter.textInputHandle = 0;
    FinishTextEntry(interpreter, state == kTextInputCancelled, typed);
}

enum class Pass { kGoOn, kStop };

// The checks before a dispatch, in their order; kStop ends the run for this frame.
Pass WaitOrPick(EventInterpreter& interpreter) {
    // Only the front child runs; once it stops it is removed, and the parent goes on in the same
    // frame only when no child is left.
    if (!interpreter.children.empty()) {
        RunInterpreter(interpreter.children.front());
        // A load inside the child ends the frame before the child list is touched.
        if (SaveLoadedThisFrame != 0)
            return Pass::kStop;
        if (!interpreter.children.front().IsInterpreterRunning())
            interpreter.children.erase(interpreter.children.begin());
        if (!interpreter.children.empty())
            return Pass::kStop;
    }
    if (interpreter.textInputHandle != 0) {
        CollectTextInput(interpreter);
        if (interpreter.textInputHandle != 0)
            return Pass::kStop;
    }
    if (interpreter.messageWait)
        return Pass::kStop;
    if (TheScreenState.TransitionRunning != 0 && TheScreenState.transitionHold != 0)
        return Pass::kStop;
    if (interpreter.moveWait) {
        if (AnyForcedRoute())
            return Pass::kStop;
        interpreter.moveWait = false;
    }
    if (TheScreenState.scrollWait != 0) {
        if (TheMapState.IsViewScrolling())
            return Pass::kStop;
        TheScreenState.scrollWait = 0;
    }
    if (interpreter.keyWait) {
        EvaluateKeyInput(interpreter);
        return Pass::kStop;
    }
    if (interpreter.waitFrames > 0) {
        // The count drops by FramesPerUpdate per frame: a wait of 5 with FramesPerUpdate 2 goes 5,
        // 3, 1, -1 and holds for three frames.
        interpreter.waitFrames -= FramesPerUpdate;
        return Pass::kStop;
    }
    if (TheScreenState.SceneNumber == 0)
        return Pass::kStop;
    if (!interpreter.IsInterpreterRunning()) {
        // Only an auto-picking interpreter in slot 0 chooses its own next event; any other idle
        // interpreter ends its frame here.
        if (interpreter.autoPick && interpreter.slot == 0)
            interpreter.PickNextEvent();
        if (!interpreter.IsInterpreterRunning())
            return Pass::kStop;
    }
    return Pass::kGoOn;
}

}  // namespace

std::uint8_t SaveLoadedThisFrame = 0;

// The count starts at every run, a child's own included, and goes on across the events the
// main interpreter picks, so an event that restarts at once still reaches the report.
void RunInterpreter(EventInterpreter& interpreter) {
    if (SaveLoadedThisFrame != 0)
        return;
    // Every run starts its own count, so a child's steps never add to its parent's.
    interpreter.commandsThisFrame = 0;
    interpreter.nextCloseAsk = 0;
    for (;;) {
        // Past the limit the count resets and an error box names the event, common number and
        // line. The pause set here makes WaitOrPick end the frame.
        if (++interpreter.commandsThisFrame > kCommandsPerFrame) {
            interpreter.commandsThisFrame = 0;
            interpreter.nextCloseAsk = 0;
            ShowErrorBox(FormatText(kStepLimitReport, interpreter.eventNumber,
                                    interpreter.commonNumber, interpreter.line),
                         "", "");
            interpreter.waitFrames = kPauseAfterReport;
        }
        if (CloseAskDue(interpreter) && AskWhetherCloseWaits(interpreter))
            return;
        if (WaitOrPick(interpreter) == Pass::kStop)
            return;
        // Records the event, common number and line about to be dispatched.
        TheProcessingPoint = {interpreter.eventNumber, interpreter.commonNumber, interpreter.line};
        // The flag makes the next PickNextEvent refresh event pages before it chooses.
        TheMapState.pageRefreshRequest = 1;
        // A result of 0 leaves line unchanged, so the same line is dispatched again on the next
        // frame.
        if (DispatchCommands(interpreter) == 0)
            return;
        if (TheScreenState.SceneNumber <= 0)
            return;
        // A database read error raised by the line is reported once, with where it happened, then
        // cleared.
        if (DBReadError >= 1) {
            ShowErrorBox(FormatText(kDataBaseReadReport, interpreter.eventNumber,
                                    interpreter.commonNumber, interpreter.line),
                         "", "");
            DBReadError = 0;
        }
        if (SaveLoadedThisFrame != 0)
            return;
        // Only a finished line advances the interpreter.
        ++interpreter.line;
    }
}

void FinishTextEntry(EventInterpreter& interpreter, bool cancelled, std::string_view typed) {
    if (cancelled) {
        TheMainInterpreter.TextInputState = -1;
        interpreter.StoreInterpreterString(interpreter.textTarget, interpreter.textBuffer);
        return;
    }
    TheMainInterpreter.TextInputState = 0;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        interpreter.textBuffer.push_back(typed[i]);
        // A one-byte backslash is doubled, so typed a\b is stored as a\\b; a backslash byte inside
        // a two-byte Shift JIS character is copied once.
        if (typed[i] == '\\' && GetShiftJisByteKind(typed, i) == kSingleByte)
            interpreter.textBuffer.push_back('\\');
    }
    interpreter.StoreInterpreterString(interpreter.textTarget, interpreter.textBuffer);
}

}  // namespace game
