// The bound of the texts that the string variables and the common events' text slots hold
// together, counted as the store puts them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/core/data_files/save_buffer.h"
#include "game/core/data_files/string_bound.h"
#include "tests/game/core/fresh_game_state.h"
#include "tests/game/core/report_capture.h"
#include "tests/support/sjis.h"

namespace game {
namespace {

constexpr std::int32_t kString = 3000000;
// Text slot 5 of common event 2.
constexpr std::int32_t kCommonText = 15000205;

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
// a total past its bound, as a save may hold, leaves none.
TEST(TextTotal, TheRoomIsWhatTheOtherTextsLeave) {
    struct Case {
        std::size_t held;
        std::size_t present;
        std::size_t room;
    };
    for (const Case& c : {Case{0, 0, kMaxStringBytes}, Case{kMaxHeldTextBytes - 60, 0, 60},
                          Case{kMaxHeldTextBytes - 60, 20, 80},
                          Case{kMaxHeldTextBytes, kMaxStringBytes, kMaxStringBytes},
                          Case{kMaxHeldTextBytes + 5, 0, 0}, Case{10, 20, kMaxStringBytes}})
        EXPECT_EQ(RoomInTextTotal(c.held, c.present), c.room) << c.held << " " << c.present;
}

// Near the bound of the string variables' total, a string variable and a text slot have the
// room it leaves, and a refused store is reported; the databases' texts count apart.
TEST_F(HeldTexts, TheRoomOfAnIdFollowsTheTotalItCountsIn) {
    const std::string filler(kMaxStringBytes, 'f');
    for (int i = 10; i <= 12; ++i)
        store.StoreStringById(kString + i, filler);
    store.StoreStringById(kString + 13, std::string(kMaxStringBytes - 60, 'g'));
    store.StoreStringById(kString + 1, std::string(20, 'a'));
    EXPECT_EQ(store.TextRoom(kString + 2), 40u);
    EXPECT_EQ(store.TextRoom(kString + 1), 60u);
    EXPECT_EQ(store.TextRoom(kCommonText), 40u);
    EXPECT_EQ(store.TextRoom(1100000000), kMaxStringBytes);
    store.StoreStringById(kCommonText, std::string(41, 'c'));
    EXPECT_EQ(store.HeldText(kCommonText), "");
    ASSERT_EQ(ReportCapture::errors().size(), 1u);
    EXPECT_EQ(ReportCapture::errors()[0].line1,
              test::Sjis(u8"エラー：文字列が上限の64MBを越えるため、この処理を行いませんでした"));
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
