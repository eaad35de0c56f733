// The music and background sound a map starts with, and what a transfer frees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/databases/database.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/map_state/map_state.h"
#include "game/map/map_state/map_update.h"
#include "game/presentation/sound/sound_manager.h"
#include "tests/game/core/game_folder_scope.h"
#include "tests/support/sound_recorder.h"

namespace game {
namespace {

// Handles planted in row 0 (music) and row 1 (background sound) of TheSoundManager.Handles, so a
// recorded StartSound call shows which kind started.
constexpr int kMusicHandle = 501;
constexpr int kBgsHandle = 502;
// The entry that plays before the map starts its own.
constexpr int kEarlierEntry = 9;

// One row value for each kind, and the current entry numbers that StartMapSounds should leave
// behind.
struct MapSoundCase {
    const char* name;
    int music;
    int sound;
    int musicAfter;
    int soundAfter;
};

class MapSounds : public testing::TestWithParam<MapSoundCase> {
  protected:
    void SetUp() override {
        SysDataBase = DataBase();
        SysDataBase.types.resize(4);
        // Sound types 1 to 3 each get 12 blank records, which leaves room for spare entry 2 that
        // the -3 row writes into type 1.
        for (int type = 1; type <= 3; ++type) {
            DataBaseType& list = SysDataBase.types[static_cast<std::size_t>(type)];
            list.contentCodes = {2000, 1000, 1001, 1002};
            list.records.assign(12, DataBaseRecord{{0, 0, 0}, {""}});
        }
        // Each type has two loaded entries and no spares taken yet, so the -3 test's first spare
        // entry comes out as 2.
        TheScreenState.loadedSoundListSizes = {2, 2, 2};
        TheScreenState.nextSpareSound = {0, 0, 0};
        TheMainInterpreter = MainInterpreter();
        TheSoundManager = SoundManager();
    }
    // Puts the globals back to their defaults, so the next test starts with none of this one's
    // handles or database.
    void TearDown() override {
        TheSoundManager = SoundManager();
        SysDataBase = DataBase();
        TheMainInterpreter = MainInterpreter();
    }

    // Map 1's row: file, music, background sound, and the two sound files by name.
    static void SetMapRow(int music, int sound, const std::string& musicFile = "") {
        DataBaseType& type = SysDataBase.types[0];
        // Record 0 is another map, with values 7 and 8, so reading the wrong row shows up as a
        // wrong entry.
        type.contentCodes = {2000, 1000, 1001, 1002, 1003, 2001, 2002};
        type.records = {{{7, 8, 0, 0}, {"Map\\a.mps", "", ""}},
                        {{music, sound, 0, 0}, {"Map\\b.mps", musicFile, ""}}};
    }

    test::SoundRecorder sounds_;
};

// Each kind plays the entry 0 or 1 that the row names; -1 stops it; below -1 (but -3) the
// earlier entry goes on.
TEST_P(MapSounds, TheMapsRowChoosesMusicThenBackgroundSoundWithAFadeOfFive) {
    SetMapRow(GetParam().music, GetParam().sound);
    // Both kinds start at kEarlierEntry, so a value still 9 afterwards means the map left the
    // earlier entry playing.
    TheMainInterpreter.CurrentMusicNumber = kEarlierEntry;
    TheMainInterpreter.CurrentBgsNumber = kEarlierEntry;
    TheSoundManager.Handles[0][GetParam().music] = kMusicHandle;
    TheSoundManager.Handles[1][GetParam().sound] = kBgsHandle;
    MapState mapState;
    mapState.mapNumber = 1;
    StartMapSounds(mapState);
    EXPECT_EQ(TheMainInterpreter.CurrentMusicNumber, GetParam().musicAfter);
    EXPECT_EQ(TheMainInterpreter.CurrentBgsNumber, GetParam().soundAfter);
    // Only a fresh entry of 0 or more is started. A -1 stop and a kept earlier entry add no
    // StartSound call.
    const auto started = [](int after) { return after >= 0 && after != kEarlierEntry; };
    std::vector<std::string> starts;
    if (started(GetParam().musicAfter))
        starts.push_back("StartSound(501,3,1)");
    if (started(GetParam().soundAfter))
        starts.push_back("StartSound(502,3,1)");
    EXPECT_EQ(sounds_.CallsNamed({"StartSound"}), starts);
    // The fade length is checked only for a kind that the row changed.
    if (GetParam().musicAfter != kEarlierEntry) {
        EXPECT_EQ(TheSoundManager.MusicFadeLength, 6);
    }
    if (GetParam().soundAfter != kEarlierEntry) {
        EXPECT_EQ(TheSoundManager.BgsFadeLength, 6);
    }
}

// Each case is named by its name field. In the last case, music -5 keeps the earlier entry while
// background entry 1 plays.
INSTANTIATE_TEST_SUITE_P(Numbers, MapSounds,
                         testing::Values(MapSoundCase{"BothPlay", 1, 0, 1, 0},
                                         MapSoundCase{"MinusOneStopsBoth", -1, -1, -1, -1},
                                         MapSoundCase{"BelowMinusOnePlaysNothing", -2, -100,
                                                      kEarlierEntry, kEarlierEntry},
                                         MapSoundCase{"OnlyTheBackgroundSound", -5, 1,
                                                      kEarlierEntry, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapSounds, AMinusThreeRowPlaysItsFileFromASpareEntry) {
    GameFolderScope folder;
    // The file has four bytes, so the load call shows its length as 4.
    folder.Write("Data/bgm.ogg", {1, 2, 3, 4});
    SetMapRow(-3, -1, "bgm.ogg");
    MapState mapState;
    mapState.mapNumber = 1;
    StartMapSounds(mapState);
    EXPECT_EQ(TheMainInterpreter.CurrentMusicNumber, 2) << "the first spare entry";
    // The row's file name is stored, with the Data folder, in type 1's record 2, the spare entry
    // the music now uses. The recorded calls load it from memory before starting it.
    EXPECT_EQ(SysDataBase.ReadDBString(1, 2, 0), "Data\\bgm.ogg");
    EXPECT_EQ(TheScreenState.nextSpareSound[0], 1);
    EXPECT_EQ(sounds_.CallsNamed({"LoadSoundFromMemorySingle", "StartSound"}),
              (std::vector<std::string>{"LoadSoundFromMemorySingle(4,-1)", "StartSound(101,3,1)"}));
    EXPECT_EQ(TheSoundManager.GetOggLengthAdjustment(0), -1000);
}

TEST_F(MapSounds, ReleasingUnusedSoundsKeepsPlayingAndQueuedHandles) {
    // Handles 11 and 13 are neither playing nor queued, 12 is playing, and 14 sits in the effect
    // queue; only the first two may be removed.
    TheSoundManager.Handles[0][0] = 11;
    TheSoundManager.Handles[1][1] = 12;
    TheSoundManager.Handles[2][0] = 13;
    TheSoundManager.Handles[2][1] = 14;
    TheSoundManager.EffectQueue = {{14}, {-1}, {1}};
    // The cache of file handles is expected to be empty after the release.
    SoundFileHandles["Data\\x.wav"] = 15;
    sounds_.Playing() = {12};
    TheSoundManager.ReleaseUnusedSounds(false);
    EXPECT_EQ(sounds_.CallsNamed({"RemoveSound"}),
              (std::vector<std::string>{"RemoveSound(11,0)", "RemoveSound(13,0)"}));
    EXPECT_EQ(TheSoundManager.Handles[0][0], 0);
    EXPECT_EQ(TheSoundManager.Handles[1][1], 12);
    EXPECT_EQ(TheSoundManager.Handles[2][1], 14);
    EXPECT_TRUE(SoundFileHandles.empty());
}

}  // namespace
}  // namespace game
