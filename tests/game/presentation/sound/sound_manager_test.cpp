// The sound manager's plays, fades and effect queue on recorded layer and MIDI library calls.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/core/state/variable_store.h"
#include "tests/game/presentation/sound_fixture.h"

namespace game {
namespace {

using Calls = std::vector<std::string>;

class SoundManagerTest : public SoundTest {};

TEST_F(SoundManagerTest, PlayingTheCurrentMusicAgainChangesNothing) {
    SetEntry(0, 0, "a.ogg");
    TheSoundManager.PlaySoundByNumber(0, 0, 0, 0);
    sounds_.Clear();
    // Playing the current music again, even with a fade of 30 and a position of 2000, makes no
    // layer call, and the fade length stays 1 from the first play's fade of 0.
    TheSoundManager.PlaySoundByNumber(0, 0, 30, 2000);
    EXPECT_TRUE(sounds_.Calls().empty());
    EXPECT_EQ(TheSoundManager.MusicFadeLength, 1);
}

TEST_F(SoundManagerTest, AStreamMusicStartsSilentLoopingAtItsEntrysValues) {
    SetEntry(0, 1, "a.ogg", 50, 200, 1500);
    TheMainInterpreter.MusicMasterVolume = 80;
    // Master 80 scales the entry's 50 to 40 and a fade of 4 leaves 5 steps; the position 1500 is
    // set before StartSound, tempo 200 gives 44100 (200 × 220.5), and the handle starts at volume
    // 0 for the fade in.
    TheSoundManager.PlaySoundByNumber(0, 1, 4, 0);
    EXPECT_EQ(sounds_.Calls(),
              (Calls{"SetSoundLoadMode(2)", "LoadSoundFromMemorySingle(4,-1)",
                     "SetSoundPositionMs(1500,101)", "SetSoundHandleFrequency(44100,101)",
                     "StartSound(101,3,1)", "SetSoundHandleVolume(0,101)"}));
    EXPECT_EQ(TheSoundManager.MusicVolume, 40);
    EXPECT_EQ(TheSoundManager.MusicTempo, 200);
    EXPECT_EQ(TheSoundManager.MusicFadeLeft, 5);
    EXPECT_EQ(TheMainInterpreter.CurrentMusicName, "a.ogg");
    EXPECT_EQ(TheMainInterpreter.CurrentMusicLoopMs, 1500);
    EXPECT_EQ(TheScreenState.soundSystemValues[0], 50);
}

// The background sound starts as the music does, but keeps its entry's frequency by its own
// rule: only 0 stands for 100, and the entry's value goes to the layer as it is. The music
// keeps a tempo of 0 or less as 100 and leaves the file's own frequency.
TEST_F(SoundManagerTest, BothStreamsStartSilentLoopingEachKeepingItsSpeedByItsOwnRule) {
    struct Case {
        int kind;
        int speed;
        int kept;
        const char* frequencyCall;
    };
    // The background frequencies fit speed × 220.5: 200 gives 44100 and -50 gives -11025; a kept
    // 100 with the file's own frequency goes to the layer as -1.
    const Case cases[] = {
        {0, -50, 100, "SetSoundHandleFrequency(-1,101)"},
        {1, 200, 200, "SetSoundHandleFrequency(44100,101)"},
        {1, -50, -50, "SetSoundHandleFrequency(-11025,101)"},
        {1, 0, 100, "SetSoundHandleFrequency(-1,101)"},
    };
    for (const Case& c : cases) {
        // Running SetUp again for each case starts it from fresh state, so every case gets handle
        // 101 again.
        SetUp();
        SetEntry(c.kind, 1, "a.ogg", 50, c.speed, 1500);
        TheMainInterpreter.BgsMasterVolume = 80;
        TheMainInterpreter.MusicMasterVolume = 80;
        TheSoundManager.PlaySoundByNumber(c.kind, 1, 4, 0);
        EXPECT_EQ(sounds_.CallsNamed({"SetSoundPositionMs", "SetSoundHandleFrequency", "StartSound",
                                      "SetSoundHandleVolume"}),
                  (Calls{"SetSoundPositionMs(1500,101)", c.frequencyCall, "StartSound(101,3,1)",
                         "SetSoundHandleVolume(0,101)"}))
            << c.kind << " " << c.speed;
        const bool music = c.kind == 0;
        const SoundManager& manager = TheSoundManager;
        const MainInterpreter& interpreter = TheMainInterpreter;
        EXPECT_EQ(music ? manager.MusicTempo : manager.BgsFrequency, c.kept);
        EXPECT_EQ(music ? interpreter.CurrentMusicTempo : interpreter.CurrentBgsFrequency, c.kept);
        EXPECT_EQ(music ? manager.MusicVolume : manager.BgsVolume, 40);
        EXPECT_EQ(music ? manager.MusicFadeLeft : manager.BgsFadeLeft, 5);
        EXPECT_EQ(music ? interpreter.CurrentMusicName : interpreter.CurrentBgsName, "a.ogg");
        EXPECT_EQ(music ? interpreter.CurrentMusicLoopMs : interpreter.CurrentBgsLoopMs, 1500);
        EXPECT_EQ(TheScreenState.soundSystemValues[music ? 0 : 1], 50);
    }
}

// Music 0 at full volume gives way to music 1 over a fade of 3 (4 steps): the volumes of the
// outgoing and the incoming handle per update, then the outgoing handle is deleted.
TEST_F(SoundManagerTest, ACrossFadeMovesBothVolumesEachUpdate) {
    // Fade 3 is stored as 4 steps, so at one frame per update the volumes move 100 / 4 = 25 each
    // update; at two frames per update each update covers two steps and moves 50, and the outgoing
    // handle reaches 0 and is removed two updates sooner.
    const std::pair<int, Calls> cases[] = {
        {1,
         {"SetSoundHandleVolume(100,101)", "SetSoundHandleVolume(0,102)",
          "SetSoundHandleVolume(75,101)", "SetSoundHandleVolume(25,102)",
          "SetSoundHandleVolume(50,101)", "SetSoundHandleVolume(50,102)",
          "SetSoundHandleVolume(25,101)", "SetSoundHandleVolume(75,102)",
          "SetSoundHandleVolume(0,101)", "SetSoundHandleVolume(100,102)", "RemoveSound(101,0)"}},
        {2,
         {"SetSoundHandleVolume(100,101)", "SetSoundHandleVolume(0,102)",
          "SetSoundHandleVolume(50,101)", "SetSoundHandleVolume(50,102)",
          "SetSoundHandleVolume(0,101)", "SetSoundHandleVolume(100,102)", "RemoveSound(101,0)"}},
    };
    for (const auto& [framesPerUpdate, expected] : cases) {
        SetUp();
        SetEntry(0, 0, "a.ogg");
        SetEntry(0, 1, "b.ogg");
        TheSoundManager.PlaySoundByNumber(0, 0, 0, 0);
        // Two updates finish the first music's fade of 0 so it stands at full volume, 100, before
        // the cross-fade.
        Update({});
        Update({});
        FramesPerUpdate = framesPerUpdate;
        TheSoundManager.PlaySoundByNumber(0, 1, 3, 0);
        Calls calls;
        for (int update = 0; update < 6; ++update)
            for (const std::string& call : Update({"SetSoundHandleVolume", "RemoveSound"}))
                calls.push_back(call);
        EXPECT_EQ(calls, expected) << "frames per update " << framesPerUpdate;
        EXPECT_EQ(TheSoundManager.MusicFadeLeft, -1);
        EXPECT_EQ(TheSoundManager.OutgoingMusicHandle, 0);
    }
}

TEST_F(SoundManagerTest, StoppingListedMusicWithoutAFadeDeletesItsHandleAtOnce) {
    SetEntry(0, 0, "a.ogg");
    TheSoundManager.PlaySoundByNumber(0, 0, 0, 0);
    sounds_.Clear();
    // Music number -1 stops the music; with no fade, handle 101 is removed during this call and
    // its slot cleared.
    TheSoundManager.PlaySoundByNumber(0, -1, 0, 0);
    EXPECT_EQ(sounds_.CallsNamed({"RemoveSound"}), Calls{"RemoveSound(101,0)"});
    EXPECT_EQ(TheMainInterpreter.CurrentMusicNumber, -1);
    EXPECT_EQ(TheSoundManager.Handles[0][0], 0);
    Update({});
    Update({});
    EXPECT_TRUE(sounds_.Calls().empty()) << "the deleted handle is not touched again";
}

TEST_F(SoundManagerTest, AMissingMusicFileLeavesTheEarlierMusicPlaying) {
    SetEntry(0, 0, "a.ogg");
    SetEntry(0, 1, "gone.ogg", 0, 0, 0, false);
    TheSoundManager.PlaySoundByNumber(0, 0, 0, 0);
    Update({});
    Update({});
    sounds_.Clear();
    // The missing file clears the current number but starts no fade: handle 101 stays as the
    // outgoing handle and gets no volume change or removal.
    TheSoundManager.PlaySoundByNumber(0, 1, 5, 0);
    EXPECT_EQ(TheMainInterpreter.CurrentMusicNumber, -1);
    EXPECT_EQ(TheSoundManager.OutgoingMusicHandle, 101);
    EXPECT_EQ(TheSoundManager.MusicFadeLeft, -1) << "no new fade starts";
    EXPECT_TRUE(sounds_.CallsNamed({"SetSoundHandleVolume", "RemoveSound"}).empty());
}

TEST_F(SoundManagerTest, ANegativeFadeCountsAsNone) {
    SetEntry(1, 0, "rain.wav", 60);
    // A fade of -1 is stored as length 1, as a fade of 0 is: the volume is 0 at the first update
    // and the entry's 60 at the second.
    TheSoundManager.PlaySoundByNumber(1, 0, -1, 0);
    EXPECT_EQ(TheSoundManager.BgsFadeLength, 1);
    EXPECT_EQ(Update({"SetSoundHandleVolume"}), Calls{"SetSoundHandleVolume(0,101)"});
    EXPECT_EQ(Update({"SetSoundHandleVolume"}), Calls{"SetSoundHandleVolume(60,101)"});
}

class MidiMusic : public SoundManagerTest {
  protected:
    // MIDI is enabled; entries 0 and 1 are MIDI files, entry 0 at volume 80, and entry 2 is an Ogg
    // stream.
    void SetUp() override {
        SoundManagerTest::SetUp();
        MidiEnabled = 1;
        SetEntry(0, 0, "a.mid", 80);
        SetEntry(0, 1, "b.mid");
        SetEntry(0, 2, "c.ogg");
    }
};

TEST_F(MidiMusic, TheListIsRegisteredAtTheFirstPlayAndMidiToMidiStopsAtOnce) {
    // The first play reads both MIDI entries into lists 1 and 2 but not the Ogg entry, then starts
    // silent at -10000 with tempo depth 0 and plays list 1 from 1200.
    TheSoundManager.PlaySoundByNumber(0, 0, 0, 1200);
    EXPECT_EQ(sounds_.Calls(),
              (Calls{"GGSReadList(4,1,1)", "GGSReadList(4,1,2)", "GGSMasterVolume(-10000)",
                     "GGSTempoDepth(0)", "GGSPlay(1,1,1200)"}));
    sounds_.Clear();
    // From MIDI to MIDI the old tune is stopped at once, with no fade, before the next list plays.
    TheSoundManager.PlaySoundByNumber(0, 1, 0, 0);
    EXPECT_EQ(sounds_.Calls(), (Calls{"GGSStop()", "GGSMasterVolume(-10000)", "GGSTempoDepth(0)",
                                      "GGSPlay(1,2,0)"}));
}

TEST_F(MidiMusic, AStopWithoutAFadeSendsTheStopInTheSecondUpdate) {
    TheSoundManager.PlaySoundByNumber(0, 0, 0, 0);
    Update({});
    Update({});
    // Without a fade the stop is sent neither during this call nor at the first update, only at
    // the second.
    TheSoundManager.PlaySoundByNumber(0, -1, 0, 0);
    EXPECT_TRUE(Update({"GGSStop"}).empty());
    EXPECT_EQ(Update({"GGSStop"}), Calls{"GGSStop()"});
}

TEST_F(MidiMusic, AMissingListedFileOnlyChangesTheCurrentNumber) {
    SetEntry(0, 3, "gone.mid", 0, 0, 0, false);
    // After the first play, even of the Ogg entry, the missing MIDI entry 3 is flagged -1.
    TheSoundManager.PlaySoundByNumber(0, 2, 0, 0);
    EXPECT_EQ(TheSoundManager.MidiFlags[3], -1);
    sounds_.Clear();
    // Playing the flagged entry sets the current number to 3 and makes no call, so the Ogg stream
    // keeps its handle.
    TheSoundManager.PlaySoundByNumber(0, 3, 0, 0);
    EXPECT_EQ(TheMainInterpreter.CurrentMusicNumber, 3);
    EXPECT_EQ(TheSoundManager.MusicHandle, 101) << "the stream music goes on";
    EXPECT_TRUE(sounds_.Calls().empty());
}

// Device 0's fade-in values: (level - 110) x 1.27, truncated; at 80 percent after the fade
// -38.
TEST_F(MidiMusic, AZeroMasterVolumePausesAndRaisingItResumes) {
    TheSoundManager.PlaySoundByNumber(0, 0, 0, 0);
    // The first update is the fade in's start at level 0: (0 - 110) × 1.27 = -139.7, truncated to
    // -139; the second, at level 80, gives -38.1, truncated to -38.
    EXPECT_EQ(Update({"GGSMasterVolume"}), Calls{"GGSMasterVolume(-139)"});
    EXPECT_EQ(Update({"GGSMasterVolume"}), Calls{"GGSMasterVolume(-38)"});
    // Variable 9000100 is the music master volume; writing 0 pauses the MIDI tune rather than
    // stopping it and sets the sound flag to 1.
    TheVariableStore.StoreValueById(9000100, 0);
    EXPECT_EQ(Update({"GGSPause", "GGSStop"}), Calls{"GGSPause()"});
    EXPECT_EQ(TheScreenState.soundFlag, 1);
    // Raising it to 100 sends the pause call again to resume and restores -38, the entry's 80 at
    // full master.
    TheVariableStore.StoreValueById(9000100, 100);
    EXPECT_EQ(Update({"GGSPause", "GGSMasterVolume"}),
              (Calls{"GGSPause()", "GGSMasterVolume(-38)"}));
    EXPECT_EQ(TheScreenState.soundFlag, 0);
}

TEST_F(MidiMusic, TheTempoIsSentAgainSixUpdatesAfterTheStart) {
    SetEntry(0, 0, "a.mid", 0, 200);
    // Tempo 200 gives depth 50, sent on the sixth update after the start and on none of the five
    // before.
    TheSoundManager.PlaySoundByNumber(0, 0, 10, 0);
    for (int update = 1; update < 6; ++update)
        EXPECT_TRUE(Update({"GGSTempoDepth"}).empty()) << update;
    EXPECT_EQ(Update({"GGSTempoDepth"}), Calls{"GGSTempoDepth(50)"});
}

// Entry 1 is of volume 0: full volume, at 80 percent here.
TEST_F(MidiMusic, AnEntryOfVolumeZeroPlaysOnAtTheMasterVolumeWritten) {
    TheSoundManager.PlaySoundByNumber(0, 1, 0, 0);
    Update({});
    TheVariableStore.StoreValueById(9000100, 80);
    // Master 80 on a volume-0 entry gives -38, the same as entry 80 at full master, with no pause
    // call since the master never went to 0.
    EXPECT_EQ(Update({"GGSPause", "GGSMasterVolume"}), Calls{"GGSMasterVolume(-38)"});
    EXPECT_EQ(TheScreenState.soundFlag, 0);
}

TEST(TempoDepth, IsHalfTheRiseAboveAHundredAndTwiceTheFallBelow) {
    // Above 100 the depth is half the rise, truncated: 200 gives 50 and 101 gives 0; below, twice
    // the fall: 50 gives -100 and 99 gives -2.
    const std::pair<int, int> cases[] = {{100, 0}, {200, 50}, {101, 0}, {50, -100}, {99, -2}};
    for (const auto& [tempo, depth] : cases)
        EXPECT_EQ(TempoDepth(tempo), depth) << tempo;
}

TEST_F(SoundManagerTest, SoundEffectsWaitTheirDelayAndNeedAMasterVolume) {
    SetEntry(2, 0, "step.wav", 50, 0, 0);
    // With a master volume of 0 an effect is neither loaded nor queued.
    TheMainInterpreter.SeMasterVolume = 0;
    TheSoundManager.PlaySoundByNumber(2, 0, 0, 0);
    EXPECT_TRUE(sounds_.Calls().empty());
    EXPECT_TRUE(TheSoundManager.EffectQueue.QueuedHandle.empty());
    TheMainInterpreter.SeMasterVolume = 80;
    // At master 80 the effect loads at once with volume 40 (50 × 80 / 100) and frequency -1 for
    // its tempo of 0, then waits in the queue for its delay of 3: it starts on the fourth update
    // and leaves the queue.
    TheSoundManager.PlaySoundByNumber(2, 0, 3, 0);
    EXPECT_EQ(sounds_.Calls(),
              (Calls{"SetSoundLoadMode(0)", "LoadSoundFromMemory(4,5,-1)",
                     "SetSoundHandleVolume(40,101)", "SetSoundHandleFrequency(-1,101)"}));
    for (int update = 1; update <= 3; ++update)
        EXPECT_TRUE(Update({"StartSound"}).empty()) << update;
    EXPECT_EQ(Update({"StartSound"}), Calls{"StartSound(101,1,1)"});
    EXPECT_TRUE(TheSoundManager.EffectQueue.QueuedHandle.empty());
}

TEST_F(SoundManagerTest, AnEffectWithTheReleaseFlagIsDeletedOnceItHasPlayed) {
    SetEntry(2, 1, "door.wav", 0, 0, 1);
    TheSoundManager.PlaySoundByNumber(2, 1, 0, 0);
    // While the recorded layer reports 101 as playing the handle is kept; once it no longer plays,
    // the next update removes it and clears the entry's slot.
    sounds_.Playing() = {101};
    EXPECT_EQ(Update({"StartSound", "RemoveSound"}), Calls{"StartSound(101,1,1)"});
    EXPECT_TRUE(Update({"RemoveSound"}).empty());
    sounds_.Playing().clear();
    EXPECT_EQ(Update({"RemoveSound"}), Calls{"RemoveSound(101,0)"});
    EXPECT_EQ(TheSoundManager.Handles[2][1], 0);
}

TEST_F(SoundManagerTest, AStopEntryHaltsEveryEffectOnlyWhenItsDelayRunsOut) {
    SetEntry(2, 0, "a.wav");
    SetEntry(2, 1, "b.wav");
    // Entry 0 waits 5 updates, the stop entry -1 waits 1 and entry 1 none: the first update starts
    // entry 1's handle 102, the second runs the stop, which halts both handles and empties the
    // queue, so entry 0 never starts.
    TheSoundManager.PlaySoundByNumber(2, 0, 5, 0);
    TheSoundManager.PlaySoundByNumber(2, -1, 1, 0);
    TheSoundManager.PlaySoundByNumber(2, 1, 0, 0);
    EXPECT_EQ(Update({"StartSound", "HaltSound"}), Calls{"StartSound(102,1,1)"});
    EXPECT_EQ(Update({"StartSound", "HaltSound"}), (Calls{"HaltSound(101)", "HaltSound(102)"}));
    EXPECT_TRUE(TheSoundManager.EffectQueue.QueuedHandle.empty()) << "waiting entries go too";
}

TEST_F(SoundManagerTest, WithEffectsOnlyAMusicRequestIsOnlyRecorded) {
    // With SEandBGM set, music and background requests only set the current numbers, even the
    // out-of-list 65535, and make no layer call.
    SEandBGM = 1;
    TheSoundManager.PlaySoundByNumber(0, 65535, 0, 0);
    TheSoundManager.PlaySoundByNumber(1, 2, 0, 0);
    EXPECT_EQ(TheMainInterpreter.CurrentMusicNumber, 65535);
    EXPECT_EQ(TheMainInterpreter.CurrentBgsNumber, 2);
    EXPECT_TRUE(sounds_.Calls().empty());
}

TEST_F(SoundManagerTest, OggEntriesReportASecondLessAndFlagsOutsideTheListsReadZero) {
    SetEntry(0, 0, "a.OGG");
    TheSoundManager.PlaySoundByNumber(0, 0, 0, 0);
    // An Ogg music entry, its extension in capitals, reports -1000; with the current number at
    // 5000, outside the list, the adjustment is 0.
    EXPECT_EQ(TheSoundManager.GetOggLengthAdjustment(0), -1000);
    TheMainInterpreter.CurrentMusicNumber = 5000;
    EXPECT_EQ(TheSoundManager.GetOggLengthAdjustment(0), 0);
    TheSoundManager.PlaySoundByNumber(0, 100000, 0, 0);
    EXPECT_EQ(TheMainInterpreter.CurrentMusicNumber, -1);
}

TEST(SoundNames, MidiAndOggAreFoundInTheLastFiveCharacters) {
    // The tail must be all lower or all upper case with a name before it: ".mid" alone, ".mid"
    // followed by more, and mixed case all fail, as "bgm.Ogg" does.
    const std::pair<const char*, bool> midi[] = {{"a.mid", true},    {"x.midi", true},
                                                 {"SONG.MID", true}, {"song.Mid", false},
                                                 {".mid", false},    {"a.mid.wav", false}};
    for (const auto& [name, expected] : midi)
        EXPECT_EQ(IsMidiName(name), expected) << name;
    EXPECT_TRUE(IsOggName("Data\\bgm.ogg"));
    EXPECT_FALSE(IsOggName("bgm.Ogg"));
}

TEST_F(SoundManagerTest, SystemVariablesMoveTheLiveFields) {
    SetEntry(0, 0, "a.ogg", 50);
    SetEntry(1, 0, "b.ogg");
    TheSoundManager.PlaySoundByNumber(0, 0, 0, 0);
    TheSoundManager.PlaySoundByNumber(1, 0, 0, 0);
    sounds_.Clear();
    // Variable 9000095 written as 30 starts a music fade from the entry's 50 with three steps
    // left, and reads back 30.
    TheVariableStore.StoreValueById(9000095, 30);
    EXPECT_EQ(TheSoundManager.MusicFadeLeft, 3);
    EXPECT_EQ(TheSoundManager.MusicFadeFrom, 50);
    EXPECT_EQ(TheVariableStore.ReadValueById(9000095), 30);
    // Variable 9000098 set to 150 retunes the background handle 102 to 33075, 150 × 220.5, at
    // once.
    TheVariableStore.StoreValueById(9000098, 150);
    EXPECT_EQ(sounds_.Calls(), Calls{"SetSoundHandleFrequency(33075,102)"});
    EXPECT_EQ(TheVariableStore.ReadValueById(9000098), 150);
    // A master volume of -5 is held at 0, and the background fade is reset to length 1 with 0
    // left.
    TheVariableStore.StoreValueById(9000101, -5);
    EXPECT_EQ(TheMainInterpreter.BgsMasterVolume, 0);
    EXPECT_EQ(TheSoundManager.BgsFadeLength, 1) << "a fade the update can divide by";
    EXPECT_EQ(TheSoundManager.BgsFadeLeft, 0);
}

// A master volume written sets the playing music's or background sound's volume at once: its
// entry's volume times the master, an entry volume of 0 counting as full as it does at the start.
TEST_F(SoundManagerTest, AMasterVolumeWriteScalesTheEntrysVolumeZeroCountingAsFull) {
    struct Case {
        int kind;
        int entryVolume;
        int master;
        const char* volumeCall;
    };
    const Case cases[] = {
        {0, 0, 80, "SetSoundHandleVolume(80,101)"}, {0, 50, 80, "SetSoundHandleVolume(40,101)"},
        {1, 0, 80, "SetSoundHandleVolume(80,101)"}, {1, 50, 80, "SetSoundHandleVolume(40,101)"},
        {0, 0, 0, "SetSoundHandleVolume(0,101)"},
    };
    for (const Case& c : cases) {
        SetUp();
        SetEntry(c.kind, 1, "a.ogg", c.entryVolume);
        TheSoundManager.PlaySoundByNumber(c.kind, 1, 0, 0);
        Update({});
        // The variable 9000100 + kind is the music master for kind 0 and the background master for
        // kind 1.
        TheVariableStore.StoreValueById(9000100 + c.kind, c.master);
        EXPECT_EQ(Update({"SetSoundHandleVolume"}), Calls{c.volumeCall})
            << c.kind << " " << c.entryVolume << " " << c.master;
    }
}

}  // namespace
}  // namespace game
