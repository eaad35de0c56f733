// The demo saved and loaded in this process through the real frame loop: a load is checked,
// then applied by the next frame and shown through the transition.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/state/game_random.h"
#include "game/core/state/screen_state.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/characters/map_character.h"
#include "game/map/characters/party.h"
#include "game/map/map_state/map_state.h"
#include "game/presentation/pictures/picture_commands.h"
#include "game/presentation/pictures/picture_list.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/save/save_cache.h"
#include "game/save/save_file.h"
#include "game/save/slot_variables.h"
#include "tests/game/program/save_load_run_steps.h"
#include "tests/support/golden.h"
#include "tests/support/sjis.h"
#include "tools/lib/demo/demo_events.h"
#include "tools/lib/demo/demo_game.h"
#include "tools/lib/demo/demo_map.h"
#include "tools/lib/demo/demo_window.h"

namespace game {
namespace {

// System variable 33: the frame-skip level.
constexpr std::int32_t kFrameSkipSystemVariable = 9000033;

TEST_F(SaveLoadRun, ALoadBringsBackTheSavedGame) {
    StartOnTheMap();
    TheVariableStore.StoreValueById(2000005, 55);
    TheMainInterpreter.ToneCurrent = {-40, 0, 0};
    const int savedX = TheParty.x;
    const int savedMap = TheMapState.mapNumber;
    ASSERT_TRUE(WriteSaveFile(1, true, kDefaultSavePrefix));
    Press(SDL_SCANCODE_RIGHT, 40, 30);
    ASSERT_NE(TheParty.x, savedX);
    TheVariableStore.StoreValueById(2000005, 1);
    TheMainInterpreter.ToneCurrent = {0, 0, 0};

    ASSERT_TRUE(ReadSaveFile(1, true, false, kDefaultSavePrefix));
    ASSERT_TRUE(LoadPending());
    Run(1);
    EXPECT_FALSE(LoadPending());
    EXPECT_EQ(TheScreenState.RestartPending, 1);
    EXPECT_EQ(TheParty.x, savedX);
    EXPECT_EQ(TheMapState.mapNumber, savedMap);
    EXPECT_EQ(Variable(5), 55);
    EXPECT_EQ(TheVariableStore.link, &TheMainInterpreter);
    EXPECT_EQ(TheMainInterpreter.ToneCurrent[0], -40);
    EXPECT_EQ(TheMainInterpreter.LastSaveSlot, 1);
    EXPECT_TRUE(TheSaveCache.States.empty()) << "an applied load empties the cache";
    EXPECT_EQ(TheSoundManager.MusicHandle, 0) << "the load stops the music";
    Run(30);
    EXPECT_EQ(TheScreenState.RestartPending, 0);
    EXPECT_EQ(TheScreenState.SceneNumber, 1);
    Press(SDL_SCANCODE_LEFT, 40, 30);
    EXPECT_NE(TheParty.x, savedX) << "the loaded game runs on";
}

// The stone's menus save slot 1; after a walk and changes the same menus load it back, and the
// game comes back through the transition.
TEST_F(SaveStoneRun, SavesAndLoadsTheGameThroughItsMenus) {
    ASSERT_NO_FATAL_FAILURE(SaveAndLoadAtTheStone());
    EXPECT_TRUE(test::MatchesGolden(ShownFrame(), "game/program/after-load"));
}

// "つづきから" on the title loads slot 1, or says there is none and shows the title again; every
// start of a play counts in "Save\System.sav".
TEST_F(SaveLoadRun, TheTitleContinuesFromSlotOneAndCountsPlays) {
    StartOnTheMap();
    EXPECT_EQ(PlayCounter(), 1);
    TheVariableStore.StoreValueById(2000005, 77);
    ASSERT_TRUE(WriteSaveFile(1, true, kDefaultSavePrefix));
    const std::filesystem::path slot = folder_.tree().path("Save/SaveData01.sav");
    std::filesystem::rename(slot, folder_.tree().path("Save/kept.sav"));

    // Back to the title: the automatic title event runs again while V0 is 0.
    TheVariableStore.StoreValueById(2000000, 0);
    TheVariableStore.StoreValueById(2000005, 0);
    Run(30);
    Choose(1);
    EXPECT_EQ(PlayCounter(), 2);
    EXPECT_EQ(Variable(0), 0) << "no slot: the title goes on";
    EXPECT_FALSE(LoadPending());

    std::filesystem::rename(folder_.tree().path("Save/kept.sav"), slot);
    // Past the message that there is no slot, the title again.
    Choose(1);
    Run(5);
    EXPECT_EQ(Variable(5), 77);
    EXPECT_EQ(Variable(0), 1);
    EXPECT_EQ(PlayCounter(), 3);
    EXPECT_EQ(TheMainInterpreter.LastSaveSlot, 1);
}

// A load brings back the saved game's frame-skip level and draw step as stored, whatever level
// was chosen after the save; F5 steps on from the loaded level and the shutdown writes it.
TEST_F(SaveLoadRun, ALoadBringsBackTheSavedFrameSkipLevel) {
    StartOnTheMap();
    Press(SDL_SCANCODE_F5);
    ASSERT_EQ(TheMainInterpreter.FrameSkipLevel, 1);
    TheVariableStore.StoreValueById(2000005, 55);
    ASSERT_TRUE(WriteSaveFile(1, true, kDefaultSavePrefix));
    TheVariableStore.StoreValueById(kFrameSkipSystemVariable, 0);
    ASSERT_EQ(TheMainInterpreter.FrameSkipLevel, 0);
    ASSERT_EQ(TheMainInterpreter.DrawStep, 1.0f);
    TheVariableStore.StoreValueById(2000005, 1);

    ASSERT_TRUE(ReadSaveFile(1, true, false, kDefaultSavePrefix));
    Run(2);
    ASSERT_EQ(Variable(5), 55) << "loaded";
    EXPECT_EQ(TheVariableStore.ReadValueById(kFrameSkipSystemVariable), 1);
    EXPECT_EQ(TheMainInterpreter.FrameSkipLevel, 1);
    EXPECT_EQ(TheMainInterpreter.DrawStep, 0.5f);
    Press(SDL_SCANCODE_F5);
    EXPECT_EQ(TheMainInterpreter.FrameSkipLevel, 2);
    Shutdown();
    const std::string ini = folder_.tree().read("Game.ini");
    EXPECT_NE(ini.find("FrameSkip=2\r\n"), std::string::npos) << ini;
}

}  // namespace
}  // namespace game
