// The one total of the texts a game grows, counted as the store puts them.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/data_files/save_buffer.h"
#include "game/core/data_files/string_bound.h"
#include "game/core/state/held_texts.h"
#include "tests/game/core/fresh_game_state.h"
#include "tests/game/core/held_text_bound_scope.h"
#include "tests/game/core/report_capture.h"
#include "tests/support/sjis.h"

namespace game {
namespace {

constexpr std::int32_t kString = 3000000;
// Text slot 5 of common event 2.
constexpr std::int32_t kCommonText = 15000205;
// Content 0 of data 0 of type 0 of the changeable database.
constexpr std::int32_t kDataBaseText = 1100000000;
constexpr std::int32_t kSystemString = 9900000;
constexpr std::int32_t kProxy = kSystemString + 20;
constexpr std::int32_t kMessagePrefix = kSystemString + 26;

class HeldTexts : public ::testing::Test {
  protected:
    void SetUp() override { FreshGameState(); }

    VariableStore& store = TheVariableStore;
    ReportCapture reports;
};

TEST_F(HeldTexts, StringVariablesAndTextSlotsCountTogether) {
    store.StoreStringById(kString + 1, std::string(10, 'a'));
    store.StoreStringById(kString + 7, std::string(20, 'b'));
    store.StoreStringById(kCommonText, std::string(30, 'c'));
    EXPECT_EQ(store.HeldTextTotal(), 60u);
    // The text a store replaces leaves its share.
    EXPECT_EQ(store.HeldText(kString + 7), std::string(20, 'b'));
    store.StoreStringById(kString + 7, "b");
    EXPECT_EQ(store.HeldTextTotal(), 41u);
    EXPECT_TRUE(ReportCapture::errors().empty());
}

// The room of a text is what the others in its total leave, within the bound of one string;
// a total past its bound, as a save may hold, leaves none but for a text no longer than the
// present one.
TEST(TextTotal, TheRoomIsWhatTheOtherTextsLeave) {
    struct Case {
        std::size_t held;
        std::size_t present;
        std::size_t room;
    };
    for (const Case& c : {Case{0, 0, kMaxStringBytes}, Case{kMaxHeldTextBytes - 60, 0, 60},
                          Case{kMaxHeldTextBytes - 60, 20, 80},
                          Case{kMaxHeldTextBytes, kMaxStringBytes, kMaxStringBytes},
                          Case{kMaxHeldTextBytes + 5, 0, 0}, Case{kMaxHeldTextBytes + 5, 20, 20},
                          Case{10, 20, kMaxStringBytes}})
        EXPECT_EQ(RoomInTextTotal(c.held, c.present), c.room) << c.held << " " << c.present;
}

// The string variables, the text slots, the databases' texts and the system strings the game
// writes count in one total: near its bound each of them has the room the others leave, a text
// past it is refused with the total named, and the target keeps its text.
TEST_F(HeldTexts, EveryTextTheGameGrowsCountsInTheOneTotal) {
    const HeldTextBoundScope bound(std::size_t{1} << 20);
    CDataBase.types.resize(1);
    CDataBase.types[0].contentCodes = {2000};
    CDataBase.ResizeDBDataList(0, 2);
    store.StoreStringById(kString + 10, std::string(400000, 'f'));
    store.StoreStringById(kDataBaseText, std::string(300000, 'd'));
    store.StoreStringById(kProxy, std::string(300000, 'p'));
    store.StoreStringById(kString + 1, std::string(20, 'a'));
    const std::size_t free = (std::size_t{1} << 20) - 1000020;
    EXPECT_EQ(RunningGameTextBytes(), 1000020u);
    struct Case {
        const char* name;
        std::int32_t id;
        std::size_t room;
    };
    for (const Case& c : {Case{"a string variable", kString + 2, free},
                          Case{"one holding a text", kString + 1, free + 20},
                          Case{"a text slot", kCommonText, free},
                          Case{"a database text", kDataBaseText + 100, free},
                          Case{"a system string", kMessagePrefix, free},
                          Case{"a number", 2000000, kMaxStringBytes}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store.TextRoom(c.id), c.room);
        if (c.room == kMaxStringBytes)
            continue;
        ReportCapture::errors().clear();
        const std::optional<std::string_view> before = store.HeldText(c.id);
        const std::string kept = before ? std::string(*before) : std::string();
        store.StoreStringById(c.id, std::string(c.room + 1, 'x'));
        EXPECT_EQ(store.HeldText(c.id), kept);
        ASSERT_EQ(ReportCapture::errors().size(), 1u);
        EXPECT_EQ(ReportCapture::errors()[0].line1,
                  test::Sjis(
                      u8"エラー：文字列の合計が上限の1MBを越えるため、この処理を行いませんでした"));
        store.StoreStringById(c.id, std::string(c.room, 'x'));
        EXPECT_EQ(store.HeldText(c.id)->size(), c.room);
        store.StoreStringById(c.id, kept);
    }
}

// Each system string the game writes counts with its text, and only those: the party's graphics,
// the proxy strings, the message's additions and the panorama's and fog's files.
TEST_F(HeldTexts, TheSystemStringsTheGameWritesCount) {
    TheParty.members.resize(5);
    std::vector<int> counted;
    for (int index = 0; index < 100; ++index) {
        const std::size_t before = RunningGameTextBytes();
        store.StoreStringById(kSystemString + index, "seven b");
        if (RunningGameTextBytes() == before + 7)
            counted.push_back(index);
        else
            EXPECT_EQ(RunningGameTextBytes(), before) << index;
    }
    EXPECT_EQ(counted, (std::vector<int>{10, 11, 12, 13, 14, 15, 20, 21, 26, 27, 30, 31}));
}

TEST_F(HeldTexts, AShorterTextGivesItsShareBackAndItsMemory) {
    store.StoreStringById(kString + 1, std::string(1 << 20, 'a'));
    store.StoreStringById(kCommonText, std::string(1 << 20, 'c'));
    store.StoreStringById(kString + 1, "short");
    store.StoreStringById(kCommonText, "");
    EXPECT_EQ(store.HeldTextTotal(), 5u);
    EXPECT_LT(store.stringVariables[1].capacity(), 1000u);
    EXPECT_LT(store.commonStrings[2][0].capacity(), 1000u);
}

TEST_F(HeldTexts, AResetEmptiesTheCountAndALoadCountsWhatItRead) {
    store.StoreStringById(kString + 1, "0123456789");
    SaveBuffer buffer;
    store.SaveVariableStore(buffer);
    store.ResetVariableStore();
    EXPECT_EQ(store.HeldTextTotal(), 0u);
    SaveBuffer saved(buffer.block());
    ASSERT_TRUE(store.LoadVariableStore(saved, false));
    EXPECT_EQ(store.HeldTextTotal(), 10u);
}

}  // namespace
}  // namespace game
