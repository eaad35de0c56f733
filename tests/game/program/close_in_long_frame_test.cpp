// A close of the window asked for while one frame runs for good: the game ends as a close
// ends it, counted in lines run after the request rather than in time.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "game/core/data_files/game_folder.h"
#include "game/core/messages/exit_program.h"
#include "game/core/messages/processing_point.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/running/dispatch_commands.h"
#include "game/program/frame_loop.h"
#include "game/program/map_scene.h"
#include "game/program/program_entry.h"
#include "game/program/reset_loop.h"
#include "platform/files/game_path.h"
#include "tests/game/core/game_folder_scope.h"
#include "tools/lib/data_writers/command_codes.h"
#include "tools/lib/data_writers/command_list_builder.h"
#include "tools/lib/demo/demo_game.h"
#include "tools/lib/demo/endless_frame_events.h"

namespace game {
namespace {

using namespace tools::command_codes;

struct ProgramExit {
    int code;
};

void PushQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// Writes the demo game with the common events added, starts it and runs the scenes with the
// hook on every line until the game ends, 600 frames at the most; then the game has ended as a
// close ends it and written "Game.ini".
void RunUntilClosed(const std::vector<CommonEvent>& events, DispatchLineHook hook) {
    const ExitHandler previousExit = SetExitHandler([](int code) { throw ProgramExit{code}; });
    GameFolderScope folder;
    ASSERT_TRUE(tools::WriteDemoGame(folder.tree().root(), events));
    GameFolder = platform::DiskPathToGamePath(folder.tree().root().string()) + "\\";
    BuildGameGlobals();
    ASSERT_EQ(StartGame(""), kStartedGame);
    std::filesystem::remove(folder.tree().root() / "Game.ini");
    {
        MapScene scene;
        SetDispatchLineHook(hook);
        FrameLimit = FramesRun + 600;
        RunScenes(scene);
        FrameLimit = -1;
        SetDispatchLineHook(nullptr);
    }
    EXPECT_EQ(TheScreenState.SceneNumber, -1);
    try {
        ShutdownGame();
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, 0);
    }
    SetExitHandler(previousExit);
    EXPECT_EQ(folder.tree().read("Game.ini").rfind("Start=0\r\n", 0), 0u);
}

// Lines run before the close is asked for: well inside the endless frame, which the marker
// file shows has begun.
constexpr long kLinesBeforeClose = 3000000;
// Lines the frame may run after the request before the test counts the close as unanswered:
// the dispatch then stops as at the step limit, so that the frame ends and the test with it.
constexpr long kLinesAfterCloseAtMost = 200000000;

long lines_run = 0;

bool CountLineAndCloseOnce() {
    if (++lines_run == kLinesBeforeClose)
        PushQuit();
    return lines_run < kLinesBeforeClose + kLinesAfterCloseAtMost;
}

TEST(CloseInALongFrame, AQuitEventEndsAFrameThatNeverEndsAsAClose) {
    RunUntilClosed(tools::EndlessFrameEvents(tools::kFirstExtraCommonEvent, "Looping.txt"),
                   &CountLineAndCloseOnce);
    EXPECT_GE(lines_run, kLinesBeforeClose);
    EXPECT_LT(lines_run - kLinesBeforeClose, kLinesAfterCloseAtMost);
}

// The ways a script goes round within a frame: a loop's end, a continue, a jump back to a
// label and a call. Each one added runs in parallel from the first frame; a call's callee
// follows it.
struct RoundForm {
    const char* name;
    tools::CommandListBuilder lines;
};

std::vector<RoundForm> RoundForms() {
    constexpr std::int32_t kCountUp[] = {kVariable10, kVariable10, 1, kAssignSum};
    const std::vector<std::int32_t> countUp(std::begin(kCountUp), std::end(kCountUp));
    std::vector<RoundForm> forms;
    forms.push_back({"loop end", tools::CommandListBuilder()
                                     .Add(kEndlessLoop)
                                     .Add(kSetVariable, countUp, {}, 1)
                                     .Add(kLoopEnd)});
    forms.push_back({"continue", tools::CommandListBuilder()
                                     .Add(kEndlessLoop)
                                     .Add(kSetVariable, countUp, {}, 1)
                                     .Add(kContinueLoop, {}, {}, 1)
                                     .Add(kSetVariable, {kVariable11, 0, 1, kAssignSum}, {}, 1)
                                     .Add(kLoopEnd)});
    forms.push_back({"label", tools::CommandListBuilder()
                                  .Add(kLabel, {}, {"top"})
                                  .Add(kSetVariable, countUp)
                                  .Add(kJumpToLabel, {}, {"top"})});
    forms.push_back(
        {"call",
         tools::CommandListBuilder()
             .Add(kEndlessLoop)
             .Add(kCallEvent, {kFirstCommonEventId + tools::kFirstExtraCommonEvent + 1}, {}, 1)
             .Add(kLoopEnd)});
    return forms;
}

// Lines of the added events before the close is asked for; the close then waits for every ask
// (the window system's events looked at again), and the lines after it are counted.
constexpr long kRoundLinesBeforeClose = 1000;
// Far below the step limit, which ends the frame of a round that does not ask.
constexpr long kRoundLinesAfterCloseAtMost = 1000;

long round_lines = 0;
long lines_after_close = -1;

bool CloseInTheRound() {
    if (lines_after_close >= 0) {
        ++lines_after_close;
        return true;
    }
    if (TheProcessingPoint.commonEvent >= tools::kFirstExtraCommonEvent &&
        ++round_lines == kRoundLinesBeforeClose) {
        PushQuit();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        lines_after_close = 0;
    }
    return true;
}

TEST(CloseInALongFrame, EveryWayRoundAsksWithinAFewLines) {
    for (const RoundForm& form : RoundForms()) {
        SCOPED_TRACE(form.name);
        round_lines = 0;
        lines_after_close = -1;
        std::vector<CommonEvent> events(2);
        events[0].trigger = kParallelAlways;
        events[0].commands = form.lines.Build();
        events[1].commands = tools::CommandListBuilder()
                                 .Add(kSetVariable, {kVariable10, kVariable10, 1, kAssignSum})
                                 .Build();
        RunUntilClosed(events, &CloseInTheRound);
        EXPECT_GE(lines_after_close, 0) << "the close was asked for in the round";
        EXPECT_LT(lines_after_close, kRoundLinesAfterCloseAtMost);
    }
}

}  // namespace
}  // namespace game
