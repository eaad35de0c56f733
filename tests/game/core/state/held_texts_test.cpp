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

    // True when `bytes` more fit beside what the store holds; a refusal is reported.
    bool Fits(std::size_t bytes) { return store.FitsHeldTexts(bytes, 0); }

    VariableStore& store = TheVariableStore;
    ReportCapture reports;
};

TEST_F(HeldTexts, StringVariablesAndTextSlotsCountTogether) {
    store.StoreStringById(kString + 1, std::string(10, 'a'));
    store.StoreStringById(kString + 7, std::string(20, 'b'));
    store.StoreStringById(kCommonText, std::string(30, 'c'));
    EXPECT_TRUE(Fits(kMaxHeldTextBytes - 60));
    EXPECT_TRUE(ReportCapture::errors().empty());
    EXPECT_FALSE(Fits(kMaxHeldTextBytes - 59));
    ASSERT_EQ(ReportCapture::errors().size(), 1u);
    EXPECT_EQ(ReportCapture::errors()[0].line1,
              test::Sjis(u8"エラー：文字列が上限の64MBを越えるため、この処理を行いませんでした"));
    // The text a store replaces leaves its share.
    EXPECT_EQ(store.HeldTextBytes(kString + 7), 20u);
    EXPECT_TRUE(store.FitsHeldTexts(kMaxHeldTextBytes - 40, 20));
    EXPECT_EQ(ReportCapture::errors().size(), 1u);
}

TEST_F(HeldTexts, AShorterTextGivesItsShareBackAndItsMemory) {
    store.StoreStringById(kString + 1, std::string(1 << 20, 'a'));
    store.StoreStringById(kCommonText, std::string(1 << 20, 'c'));
    store.StoreStringById(kString + 1, "short");
    store.StoreStringById(kCommonText, "");
    EXPECT_TRUE(Fits(kMaxHeldTextBytes - 5));
    EXPECT_FALSE(Fits(kMaxHeldTextBytes - 4));
    EXPECT_LT(store.stringVariables[1].capacity(), 1000u);
    EXPECT_LT(store.commonStrings[2][0].capacity(), 1000u);
}

TEST_F(HeldTexts, AResetEmptiesTheCountAndALoadCountsWhatItRead) {
    store.StoreStringById(kString + 1, "0123456789");
    SaveBuffer buffer;
    store.SaveVariableStore(buffer);
    store.ResetVariableStore();
    EXPECT_TRUE(Fits(kMaxHeldTextBytes));
    SaveBuffer saved(buffer.block());
    ASSERT_TRUE(store.LoadVariableStore(saved, false));
    EXPECT_TRUE(Fits(kMaxHeldTextBytes - 10));
    EXPECT_FALSE(Fits(kMaxHeldTextBytes - 9));
}

}  // namespace
}  // namespace game
