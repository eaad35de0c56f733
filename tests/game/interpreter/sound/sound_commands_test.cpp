// The sound and speech commands on the sound manager over recorded layer calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/presentation/sound/speech.h"
#include "tests/game/interpreter/map_command_fixture.h"
#include "tests/game/presentation/sound_fixture.h"
#include "tests/support/installed_library_scope.h"
#include "tests/support/outside_library_log.h"
#include "tests/support/sjis.h"

namespace game {
namespace {

// Drives the sound command (140) and the speech command (141) through the map command fixture. It
// checks the current music and background sound numbers, the effect queue, the system database
// rows these commands register and the recorded sound layer calls. StartMusicAndBackgroundSound
// resets the sound manager so that handles 101 to 103 are taken and the next load gets 104. It
// also clears the call record, so Outcome shows only the line under test. The constants build a
// line's first int: kind in bits 4 and 5, operation in the low bits, list number from bit 8 and
// source from bit 24.
constexpr std::int32_t kMusic = 0x00;
constexpr std::int32_t kBackgroundSound = 0x10;
constexpr std::int32_t kEffect = 0x20;
constexpr std::int32_t kLoad = 1;
constexpr std::int32_t kRelease = 2;
constexpr std::int32_t kFromValue = 1 << 24;
// With a file name source, the line's string is expanded and registered as a new row at kListed,
// after the listed entries, and then played from that row.
constexpr std::int32_t kFromFileName = 2 << 24;
// System variable 0, which a leading "@" line of an expanded text sets.
constexpr std::int32_t kSpareSystemValueId = 9000000;

// The calls that show what was loaded, started and removed.
const std::vector<std::string> kShownCalls = {"LoadSoundFromMemory", "LoadSoundFromMemorySingle",
                                              "SetSoundHandlePositionMs", "StartSound",
                                              "RemoveSound"};

class SoundCommands : public MapCommandTest, protected SoundGround {
  protected:
    void SetUp() override {
        MapCommandTest::SetUp();
        SetUpSoundLists();
        // Every kind from 0 to 2 gets kListed named entries, so a registered file name always
        // lands on row kListed.
        for (int kind = 0; kind <= 2; ++kind) {
            for (int number = 0; number < kListed; ++number)
                SetEntry(kind, number,
                         "s" + std::to_string(kind) + std::to_string(number) + ".ogg");
        }
    }
    void TearDown() override {
        TearDownSoundLists();
        MapCommandTest::TearDown();
    }

    // Music 1 (handle 101) and background sound 1 (102) play, effect 0 (103) is loaded.
    void StartMusicAndBackgroundSound() {
        // Each table case calls this again, so rebuilding the manager and the current numbers
        // keeps the handle numbering from carrying over between cases.
        TheSoundManager = SoundManager();
        TheSoundManager.ResetSoundFormatFlags();
        TheMainInterpreter.CurrentMusicNumber = -1;
        TheMainInterpreter.CurrentBgsNumber = -1;
        sounds_.Reset();
        TheSoundManager.PlaySoundByNumber(0, 1, 0, 0);
        TheSoundManager.PlaySoundByNumber(1, 1, 0, 0);
        TheSoundManager.LoadSoundByNumber(2, 0);
        // Clearing after the set-up calls leaves only the tested line's calls for Outcome.
        sounds_.Clear();
    }

    // The current music and background sound, the queued effects (handle/delay) and the
    // shown layer calls.
    std::string Outcome() const {
        // A result reads, for example, "music 1 bgs 1 effects 104/6 LoadSoundFromMemory(4,5,-1)":
        // the two numbers, each queued handle/delay pair, then the shown calls in order.
        std::string text = "music " + std::to_string(TheMainInterpreter.CurrentMusicNumber) +
                           " bgs " + std::to_string(TheMainInterpreter.CurrentBgsNumber) +
                           " effects";
        const SoundEffectQueue& queue = TheSoundManager.EffectQueue;
        for (std::size_t i = 0; i < queue.QueuedHandle.size(); ++i)
            text += " " + std::to_string(queue.QueuedHandle[i]) + "/" +
                    std::to_string(queue.QueuedDelay[i]);
        for (const std::string& call : sounds_.CallsNamed(kShownCalls))
            text += " " + call;
        return text;
    }
};

TEST_F(SoundCommands, ListEntriesByNumber) {
    // The second int is the fade, or an effect's queue delay, and the fourth is a start position
    // in milliseconds, so 250 seeks before StartSound.
    struct Case {
        const char* name;
        std::vector<std::int32_t> args;
        const char* outcome;
    } const cases[] = {
        {"PlayFromTheOptions",
         {kMusic | 2 << 8, 3, 0, 250},
         "music 2 bgs 1 effects LoadSoundFromMemorySingle(4,-1) "
         "SetSoundHandlePositionMs(250,104) StartSound(104,3,0)"},
        {"AShortLineStartsAtZero",
         {kMusic | 2 << 8, 20},
         "music 2 bgs 1 effects LoadSoundFromMemorySingle(4,-1) StartSound(104,3,1)"},
        {"AnEffectIsQueuedWithItsDelay",
         {kEffect | 3 << 8, 6, 0, 250},
         "music 1 bgs 1 effects 104/6 LoadSoundFromMemory(4,5,-1)"},
        {"AllBitsOfTheNumberStop", {kMusic | 0xFFFF << 8, 20}, "music -1 bgs 1 effects"},
        {"PlayFromAValue",
         {kBackgroundSound | kFromValue, 5, VarId(1)},
         "music 1 bgs 2 effects LoadSoundFromMemorySingle(4,-1) StartSound(104,3,1)"},
        {"MinusOneFromAValueStops",
         {kBackgroundSound | kFromValue, 5, -1},
         "music 1 bgs -1 effects"},
        {"MinusTwoPlaysNothing", {kMusic | kFromValue, 5, -2}, "music 1 bgs 1 effects"},
        {"Load", {kEffect | kLoad | 2 << 8}, "music 1 bgs 1 effects LoadSoundFromMemory(4,5,-1)"},
        {"Release", {kEffect | kRelease | 0 << 8}, "music 1 bgs 1 effects RemoveSound(103,0)"},
        {"AnUnknownOperation", {kMusic | 3 | 2 << 8, 20}, "music 1 bgs 1 effects"},
        {"AnUnknownKind", {0x30 | 2 << 8, 20}, "music 1 bgs 1 effects"},
        {"AnUnknownSource", {kMusic | 3 << 24, 20, 2}, "music 1 bgs 1 effects"},
    };
    // Variable 1 holds 2, which the value-source case reads through VarId(1) as background sound
    // 2. With a value source, −1 stops the sound and −2 plays nothing.
    V(1) = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartMusicAndBackgroundSound();
        std::vector<std::int32_t> args = c.args;
        RunLine(140, args);
        EXPECT_EQ(Outcome(), c.outcome);
    }
    // Unknown kinds, operations and sources change nothing and report no error.
    EXPECT_TRUE(reports.errors().empty());
}

TEST_F(SoundCommands, AFileNameIsExpandedRevertedRegisteredAndPlayed) {
    StartMusicAndBackgroundSound();
    folder_.Write("Data/7/^.ogg", {1, 2, 3});
    V(3) = 7;
    // \v[3] expands to 7, so Data\7\^.ogg is found. The ints 80, 120 and 2000 become values 1 to 3
    // of the new row, 1500 ms is sought before starting, and fade 30 gives a fade length of 31.
    RunLine(140, {kMusic | kFromFileName, 30, 0, 1500, 80, 120, 2000}, {"\\v[3]\\^.ogg"});
    EXPECT_EQ(SysDataBase.ReadDBString(1, kListed, 0), "Data\\7\\^.ogg");
    EXPECT_EQ(SysDataBase.ReadDBValue(1, kListed, 1), 80);
    EXPECT_EQ(SysDataBase.ReadDBValue(1, kListed, 2), 120);
    EXPECT_EQ(SysDataBase.ReadDBValue(1, kListed, 3), 2000);
    EXPECT_EQ(Outcome(),
              "music 4 bgs 1 effects LoadSoundFromMemorySingle(3,-1) "
              "SetSoundHandlePositionMs(1500,104) StartSound(104,3,0)");
    EXPECT_EQ(TheSoundManager.MusicFadeLength, 31);

    // A sound effect takes no fourth value.
    folder_.Write("Data/step.wav", {1});
    // For an effect the last int isn't stored, so value 3 stays 0, and the effect is queued with
    // the next handle, 105.
    RunLine(140, {kEffect | kFromFileName, 0, 0, 0, 0, 0, 1}, {"step.wav"});
    EXPECT_EQ(SysDataBase.ReadDBValue(3, kListed, 3), 0);
    EXPECT_EQ(TheSoundManager.EffectQueue.QueuedHandle, std::vector<int>{105});
}

TEST_F(SoundCommands, ASoundThatAlreadyPlaysOnlyChangesItsVolume) {
    StartMusicAndBackgroundSound();
    folder_.Write("Data/rain.ogg", {1, 2});
    RunLine(140, {kBackgroundSound | kFromFileName, 30}, {"rain.ogg"});
    ASSERT_EQ(TheMainInterpreter.CurrentBgsNumber, kListed);
    sounds_.Clear();
    // A second line after the newline gives the volume. Because rain.ogg already plays from this
    // row, only the volume changes, with no load, seek or start call.
    RunLine(140, {kBackgroundSound | kFromFileName, 30}, {"rain.ogg\n50"});
    EXPECT_EQ(TheSoundManager.BgsVolume, 50);
    EXPECT_EQ(TheMainInterpreter.CurrentBgsNumber, kListed);
    EXPECT_TRUE(sounds_.CallsNamed(kShownCalls).empty());
}

TEST_F(SoundCommands, TheFadeIsReadToRegisterAndAgainToPlay) {
    StartMusicAndBackgroundSound();
    folder_.Write("Data/a.ogg", {1, 2, 3});
    // The six draws fix the reading order: the fade for registering, value 3, values 1 and 2, the
    // start position, then the fade again for playing, which gives d[5] + 1.
    const auto d = Draws(6);
    RunLine(140,
            {kMusic | kFromFileName, kRandom100, 0, kRandom100, kRandom100, kRandom100, kRandom100},
            {"a.ogg"});
    EXPECT_EQ(SysDataBase.ReadDBValue(1, kListed, 3), d[1]);
    EXPECT_EQ(SysDataBase.ReadDBValue(1, kListed, 1), d[2]);
    EXPECT_EQ(SysDataBase.ReadDBValue(1, kListed, 2), d[3]);
    EXPECT_EQ(TheMainInterpreter.CurrentMusicNumber, kListed);
    EXPECT_EQ(TheSoundManager.MusicFadeLength, d[5] + 1);
    // A start position below 1 skips the seek and starts with a last StartSound argument of 1.
    const std::string start =
        d[4] >= 1 ? "SetSoundHandlePositionMs(" + std::to_string(d[4]) + ",104) StartSound(104,3,0)"
                  : "StartSound(104,3,1)";
    EXPECT_EQ(Outcome(), "music 4 bgs 1 effects LoadSoundFromMemorySingle(3,-1) " + start);
}

class SpeechCommand : public SoundCommands {
  protected:
    void SetUp() override {
        SoundCommands::SetUp();
        folder_.UseAsGameFolder();
    }
    void TearDown() override {
        // Unloading after every test keeps one test's loaded library from reaching the next.
        UnloadAquesTalk();
        SoundCommands::TearDown();
    }
    // Loads the installed stand-in speech library with an empty call log.
    void LoadSpeechLibrary() {
        LoadAquesTalk();
        test::ClearOutsideLibraryLog("AquesTalk", "TestSpeechClearLog");
    }
};

TEST_F(SpeechCommand, WithoutTheLibraryEachCommandReports) {
    // No library is installed here, so each of the two speech lines reports its own error and
    // makes no sound call or queued effect.
    LoadAquesTalk();
    tools::CommandListBuilder list;
    list.Add(141, {100, 100, 100, 0}, {"hello"}).Add(141, {100, 100, 100, 0}, {"again"});
    Run(list);
    ASSERT_EQ(reports.errors().size(), 2U);
    EXPECT_EQ(reports.errors()[0].line1,
              test::Sjis(u8"【エラー】 合成音声再生コマンドが実行されましたが、"));
    EXPECT_EQ(reports.errors()[0].line2,
              test::Sjis(u8"AquesTalk.dllがないため実行できませんでした。"));
    EXPECT_TRUE(sounds_.Calls().empty());
    EXPECT_TRUE(TheSoundManager.EffectQueue.QueuedHandle.empty());
}

TEST_F(SpeechCommand, TheTextIsSpokenAndPlayedAsAnEffect) {
    const test::InstalledLibraryScope installed(QVARN_TEST_SPEECH_LIBRARY);
    ASSERT_TRUE(installed.installed());
    LoadSpeechLibrary();
    ASSERT_TRUE(CanSynthesizeSpeech());
    // \v[2] expands to 4, the text passed to Synthe.
    V(2) = 4;
    const auto d = Draws(3);
    RunLine(141, {kRandom100, kRandom100, kRandom100, 6}, {"\\v[2]"});
    // The frequency is raised to at least 20, and Synthe's speed is the second draw × 100 /
    // frequency: 100 and 50 give 200.
    const int frequency = std::max(d[2], 20);
    EXPECT_EQ(test::OutsideLibraryLog("AquesTalk", "TestSpeechCallLog"),
              "Synthe(4," + std::to_string(d[1] * 100 / frequency) + ");FreeWave;");
    // The first draw and the frequency become values 1 and 2 of the new effect row, and the wave
    // is queued as handle 101 with delay 6.
    EXPECT_EQ(SysDataBase.ReadDBValue(3, kListed, 1), d[0]);
    EXPECT_EQ(SysDataBase.ReadDBValue(3, kListed, 2), frequency);
    EXPECT_EQ(TheSoundManager.EffectQueue.QueuedHandle, std::vector<int>{101});
    EXPECT_EQ(TheSoundManager.EffectQueue.QueuedDelay, std::vector<int>{6});

    // An empty text makes nothing, and nothing is played.
    RunLine(141, {100, 100, 100, 6}, {""});
    EXPECT_EQ(TheSoundManager.EffectQueue.QueuedHandle.size(), 1U);
    EXPECT_TRUE(reports.errors().empty());
}

// With only the sound effects on, a stop of the music by all 16 bits of the number is kept
// as the number 65535, unsigned, as the save then stores it.
TEST_F(SoundCommands, AllBitsOfTheNumberAreKeptWhenMusicIsOff) {
    StartMusicAndBackgroundSound();
    SEandBGM = 1;
    RunLine(140, {kMusic | 0xFFFF << 8, 20});
    EXPECT_EQ(TheMainInterpreter.CurrentMusicNumber, 65535);
}

// The expansion each caller asks for: the sound file name and the spoken text take only the
// substitutions, on the map now loaded; the database text operand the full expansion and the
// internet texts the substitutions, both on the interpreter's map; all take a leading "@"
// line into system variable 0.
TEST_F(SpeechCommand, EachCallerExpandsItsTextByItsRow) {
    const test::InstalledLibraryScope installed(QVARN_TEST_SPEECH_LIBRARY);
    ASSERT_TRUE(installed.installed());
    LoadSpeechLibrary();
    ASSERT_TRUE(CanSynthesizeSpeech());
    constexpr int kLoadedMap = 2;
    constexpr int kInterpreterMap = 5;
    TheMapState.mapNumber = kLoadedMap;
    // Every map's self variable row is {0, 11}, so \self[1] reads 11 on the loaded map 2, while
    // only the interpreter's map 5 holds 55.
    TheVariableStore.selfVariables.assign(kInterpreterMap + 1, {{0, 11}});
    TheVariableStore.selfVariables[kInterpreterMap][0][1] = 55;
    CDataBase = DataBase();
    CDataBase.types.resize(1);
    CDataBase.typeDescs.resize(1);
    CDataBase.types[0].contentCodes = {2000};
    // A one-type database with one row gives the database text operand row 0, field 0 to write
    // into.
    CDataBase.ResizeDBDataList(0, 1);
    // The file the sound case expands to, with \c[2] kept as written, since only substitutions run
    // there.
    folder_.Write("Data/11/c[2].ogg", {1, 2, 3});
    constexpr std::int32_t kWriteTextMode = 2;

    struct Case {
        const char* caller;
        std::int32_t code;
        std::vector<std::int32_t> args;
        std::vector<std::string> strings;
        std::int32_t spareValue;
        std::string (*result)();
        std::string expanded;
    } const cases[] = {
        {"sound file name",
         140,
         {kMusic | kFromFileName, 0},
         {"@3\n\\self[1]\\c[2].ogg"},
         3,
         [] { return SysDataBase.ReadDBString(1, kListed, 0); },
         "Data\\11\\c[2].ogg"},
        {"spoken text",
         141,
         {100, 100, 100, 0},
         {"@4\n\\self[1]\\E"},
         4,
         [] { return test::OutsideLibraryLog("AquesTalk", "TestSpeechCallLog"); },
         "Synthe(11\\E,100);FreeWave;"},
        {"database text operand",
         250,
         {0, 0, 0, kWriteTextMode, 0},
         {"@5\n\\self[1]\\E"},
         5,
         [] { return CDataBase.ReadDBString(0, 0, 0); },
         "55\x01\x05"},
        {"internet texts, the second one last",
         260,
         {},
         {"@6\n\\self[1]", "@7\nx"},
         7,
         [] { return std::string(); },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caller);
        // System variable 0 is reset so that each case's expected value can come only from its own
        // leading "@" line. The internet case expects 7 because its second text is expanded last.
        TheVariableStore.StoreValueById(kSpareSystemValueId, 0);
        tools::CommandListBuilder list;
        list.Add(c.code, c.args, c.strings);
        CommonEvents.events[0].commands = list.Build();
        EventInterpreter interpreter;
        interpreter.SetUpInterpreter(0, false);
        interpreter.StartInterpreter(CommandListRef::Common(0), 0, -1);
        // The map id is set after starting. Each result then shows which map the caller expanded
        // on: 55 for the interpreter's map, 11 for the loaded one.
        interpreter.mapId = kInterpreterMap;
        RunInterpreter(interpreter);
        EXPECT_EQ(TheVariableStore.ReadValueById(kSpareSystemValueId), c.spareValue);
        EXPECT_EQ(c.result(), c.expanded);
    }
    EXPECT_TRUE(reports.errors().empty());
}

}  // namespace
}  // namespace game
