/*
 * Tests that write a MainInterpreter's system state into a SaveBuffer at a chosen save version and
 * read it back. Before each test the fixture resets the shared game state. Busy fills rows from
 * each version gate with values that can be told apart, and Written writes an interpreter at one
 * version. The tests cover record lengths per version and whether each gated row is written or
 * kept at its default. They also cover how int and text lists fill or grow a vector, negative
 * counts and lengths counting as damage, cutting 16-bit-length texts at a character boundary, and
 * how music and BGS numbers come back.
 */
#include <gtest/gtest.h>

#include "game/core/data_files/save_buffer.h"
#include "game/core/databases/database.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/save/save_fields.h"
#include "game/save/system_state_record.h"
#include "tests/game/core/fresh_game_state.h"
#include "tests/support/sjis.h"

namespace game {
namespace {

class SystemStateRecord : public testing::Test {
  protected:
    // SysDataBase is changed by the sound test, so this reset keeps that change from reaching the
    // next test.
    void SetUp() override { FreshGameState(); }

    // Rows from every version gate are set here, so comparing a read-back field with a default
    // interpreter's shows whether that row was written.
    static MainInterpreter Busy() {
        MainInterpreter m;
        m.PlaySeconds = 3600;
        m.DrawStep = 0.25f;
        m.ToneTarget = {-255, 10, 255};
        m.ScrollLocked = 1;
        m.TextDrawSwitch = 1;
        m.TransitionGraphic = 3;
        m.StoredGraphics = {"a.png", test::Sjis(u8"表.png")};
        m.MemberShadows = {1, 2, 3, 4, 5, 6, 7};
        m.ConfirmKey = 128;
        m.PartySpacing = 4;
        m.MessageExtraTextA = test::Sjis(u8"表");
        m.FrameCounter = 9;
        m.MusicMasterVolume = 50;
        m.CurrentMusicName = "BGM\\town.ogg";
        m.FogFile = "Fog\\mist.png";
        m.MouseCursorShown = 0;
        m.PartyFollows = 0;
        return m;
    }

    // The version must be set before writing, because WriteSystemState picks its rows by the
    // buffer's version. EXPECT rather than ASSERT lets the buffer still be returned when writing
    // fails.
    static SaveBuffer Written(const MainInterpreter& m, int version) {
        SaveBuffer save;
        save.set_version(static_cast<std::uint16_t>(version));
        EXPECT_TRUE(WriteSystemState(save, m));
        return save;
    }
};

// Known answers: the record of a default interpreter at each version is the sum of its rows'
// widths (166 bytes up to version 97, the dropped int making version 96 longer).
TEST_F(SystemStateRecord, RecordLengthsFollowTheVersionGates) {
    // end() after writing is the record's length, and each step between versions is the width of
    // the rows gated at the later one. For example, version 101 adds 24 bytes to version 100's
    // 231, and 111 adds nothing to 110.
    const struct {
        int version;
        std::size_t bytes;
    } cases[] = {{96, 170},  {97, 166},  {98, 174},  {99, 174},  {100, 231},
                 {101, 255}, {102, 257}, {103, 263}, {104, 267}, {106, 279},
                 {108, 309}, {109, 316}, {110, 317}, {111, 317}};
    for (const auto& c : cases)
        EXPECT_EQ(Written(MainInterpreter(), c.version).end(), c.bytes) << c.version;
}

TEST_F(SystemStateRecord, RowsOfLaterVersionsKeepTheirDefaults) {
    const MainInterpreter busy = Busy();
    const MainInterpreter fresh;
    for (int version : {96, 99, 104, 106, 108, 109, 111}) {
        // The read buffer needs the same version as the write, since the reader expects the same
        // gated rows; position equal to end() then shows the reader took exactly the bytes
        // written.
        SaveBuffer save(Written(busy, version).block());
        save.set_version(static_cast<std::uint16_t>(version));
        MainInterpreter read;
        ASSERT_TRUE(ReadSystemState(save, read)) << version;
        EXPECT_EQ(save.position(), save.end()) << version;
        EXPECT_EQ(read.PlaySeconds, 3600) << version;
        EXPECT_EQ(read.DrawStep, 0.25f) << version;
        EXPECT_EQ(read.ToneTarget, busy.ToneTarget) << version;
        EXPECT_EQ(read.ScrollLocked, 1) << version;
        // At version 104, FrameCounter must read back as Busy's 9, and at 103 it must read back as
        // a fresh interpreter's value.
        auto gated = [&](int from, auto field) {
            EXPECT_EQ(read.*field, (version >= from ? busy : fresh).*field)
                << version << " row from " << from;
        };
        gated(98, &MainInterpreter::TextDrawSwitch);
        gated(100, &MainInterpreter::TransitionGraphic);
        gated(100, &MainInterpreter::StoredGraphics);
        gated(100, &MainInterpreter::MemberShadows);
        gated(101, &MainInterpreter::ConfirmKey);
        gated(102, &MainInterpreter::PartySpacing);
        gated(103, &MainInterpreter::MessageExtraTextA);
        gated(104, &MainInterpreter::FrameCounter);
        gated(106, &MainInterpreter::MusicMasterVolume);
        gated(108, &MainInterpreter::CurrentMusicName);
        gated(109, &MainInterpreter::FogFile);
        gated(109, &MainInterpreter::MouseCursorShown);
        gated(110, &MainInterpreter::PartyFollows);
    }
}

TEST_F(SystemStateRecord, ListsGrowButNeverShrinkAndKeepTheirBytes) {
    SaveBuffer save;
    WriteIntList(save, {7, 8, 9});
    WriteTextList(save, {std::string("a\0b", 3)});
    save.WriteInt(0x41414141);
    // The reader overwrites the leading elements and leaves the rest alone: three ints read into
    // five -1s give {7,8,9,-1,-1}. Texts keep their embedded NUL byte.
    SaveBuffer load(save.block());
    std::vector<int> shadows(5, -1);
    std::vector<std::string> graphics{"x", "y"};
    ASSERT_TRUE(ReadIntList(load, shadows));
    ASSERT_TRUE(ReadTextList(load, graphics));
    EXPECT_EQ(shadows, (std::vector<int>{7, 8, 9, -1, -1}));
    EXPECT_EQ(graphics, (std::vector<std::string>{std::string("a\0b", 3), "y"}));

    // A list longer than the vector grows it: seven ints written and three slots held gives a size
    // of 7.
    std::vector<int> seven(3, 0);
    SaveBuffer longer;
    WriteIntList(longer, {1, 2, 3, 4, 5, 6, 7});
    SaveBuffer readLonger(longer.block());
    ASSERT_TRUE(ReadIntList(readLonger, seven));
    EXPECT_EQ(seven.size(), 7u);
}

TEST_F(SystemStateRecord, NegativeCountsAndLengthsAreDamage) {
    // Four 0xFF bytes form a negative count. The second buffer holds a count of 1 followed by a
    // negative text length. Both reads fail and mark the buffer as read past its end.
    for (const std::vector<std::uint8_t>& bytes :
         {std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF},
          std::vector<std::uint8_t>{1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}}) {
        SaveBuffer load(bytes);
        std::vector<std::string> list;
        EXPECT_FALSE(ReadTextList(load, list));
        EXPECT_TRUE(load.readPastEnd());
    }
    // Two 0xFF bytes form a negative 16-bit length.
    SaveBuffer negative(std::vector<std::uint8_t>{0xFF, 0xFF});
    std::string text;
    EXPECT_FALSE(ReadStr16(negative, text));
    EXPECT_TRUE(negative.readPastEnd());
}

TEST_F(SystemStateRecord, LongTextsAreCutAtACharacterBoundary) {
    // 16383 two-byte characters and one more byte: the cut at 32766 bytes would split the
    // last character, so it keeps 32765.
    std::string text;
    for (int i = 0; i < 16383; ++i)
        text += test::Sjis(u8"表");
    text += "a";
    // Here the text is 16383*2+1 = 32767 bytes, and the cut at 32766 falls right after the last
    // two-byte character, so only the trailing "a" is dropped.
    SaveBuffer save;
    WriteStr16(save, text);
    SaveBuffer load(save.block());
    std::string read;
    ASSERT_TRUE(ReadStr16(load, read));
    EXPECT_EQ(read.size(), 32766u);
    EXPECT_EQ(read, text.substr(0, 32766));

    // The leading "a" shifts every character by one byte, so byte 32765 is the first byte of the
    // last character; the cut drops it and keeps 32765 bytes.
    std::string odd = "a" + text.substr(0, 32766);
    SaveBuffer cut;
    WriteStr16(cut, odd);
    SaveBuffer cutLoad(cut.block());
    ASSERT_TRUE(ReadStr16(cutLoad, read));
    EXPECT_EQ(read.size(), 32765u);
}

TEST_F(SystemStateRecord, SoundsStartedByNameAreSavedAsTheSpareMarker) {
    // Types 1 and 2 each hold 13 records.
    DataBaseType music;
    music.records.resize(13);
    SysDataBase.types = {DataBaseType(), music, music};
    const struct {
        int number;
        int saved;
    } cases[] = {{-1, -1}, {0, 0}, {2, 2}, {3, -3}, {12, -3}};
    for (const auto& c : cases) {
        MainInterpreter m;
        m.CurrentMusicNumber = c.number;
        m.CurrentBgsNumber = c.number;
        SaveBuffer save = Written(m, 111);
        SaveBuffer load(save.block());
        MainInterpreter read;
        ASSERT_TRUE(ReadSystemState(load, read));
        EXPECT_EQ(read.CurrentMusicNumber, c.saved) << c.number;
        EXPECT_EQ(read.CurrentBgsNumber, c.saved) << c.number;
    }
}

}  // namespace
}  // namespace game
