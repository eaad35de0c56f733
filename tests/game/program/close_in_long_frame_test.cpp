// A close of the window asked for while one frame runs for good: the game ends as a close
// ends it, counted in lines run after the request rather than in time.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/core/data_files/game_folder.h"
#include "game/core/messages/exit_program.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/running/dispatch_commands.h"
#include "game/program/frame_loop.h"
#include "game/program/map_scene.h"
#include "game/program/program_entry.h"
#include "game/program/reset_loop.h"
#include "platform/files/game_path.h"
#include "tests/game/core/game_folder_scope.h"
#include "tools/lib/demo/demo_game.h"
#include "tools/lib/demo/endless_frame_events.h"

namespace game {
namespace {

struct ProgramExit {
    int code;
};

// Lines run before the close is asked for: well inside the endless frame, which the marker
// file shows has begun.
constexpr long kLinesBeforeClose = 3000000;
// Lines the frame may run after the request before the test counts the close as unanswered:
// the dispatch then stops as at the step limit, so that the frame ends and the test with it.
constexpr long kLinesAfterCloseAtMost = 200000000;

long lines_run = 0;

bool CountLineAndCloseOnce() {
    if (++lines_run == kLinesBeforeClose) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    return lines_run < kLinesBeforeClose + kLinesAfterCloseAtMost;
}

TEST(CloseInALongFrame, AQuitEventEndsAFrameThatNeverEndsAsAClose) {
    const ExitHandler previousExit = SetExitHandler([](int code) { throw ProgramExit{code}; });
    GameFolderScope folder;
    ASSERT_TRUE(tools::WriteDemoGame(
        folder.tree().root(),
        tools::EndlessFrameEvents(tools::kFirstExtraCommonEvent, "Looping.txt")));
    GameFolder = platform::DiskPathToGamePath(folder.tree().root().string()) + "\\";
    BuildGameGlobals();
    ASSERT_EQ(StartGame(""), kStartedGame);
    std::filesystem::remove(folder.tree().root() / "Game.ini");
    {
        MapScene scene;
        SetDispatchLineHook(&CountLineAndCloseOnce);
        // A hang guard in frames, should the frame end at all.
        FrameLimit = FramesRun + 600;
        RunScenes(scene);
        FrameLimit = -1;
        SetDispatchLineHook(nullptr);
    }
    EXPECT_TRUE(std::filesystem::exists(folder.tree().root() / "Looping.txt"));
    EXPECT_GE(lines_run, kLinesBeforeClose);
    EXPECT_LT(lines_run - kLinesBeforeClose, kLinesAfterCloseAtMost);
    EXPECT_EQ(TheScreenState.SceneNumber, -1);
    try {
        ShutdownGame();
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, 0);
    }
    SetExitHandler(previousExit);
    EXPECT_EQ(folder.tree().read("Game.ini").rfind("Start=0\r\n", 0), 0u);
}

}  // namespace
}  // namespace game
