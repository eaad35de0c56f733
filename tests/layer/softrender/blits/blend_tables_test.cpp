/*
 * Checks the software blender's precomputed tables against hand-worked entries read through flat
 * indices: a product table, a signed difference table and a 64-step mix table, then the weight
 * table that BuildBlendGraphWeightTable rewrites from a parameter and a range. The three fixed
 * tables are read as built once for the process, and each weight case builds its own table before
 * reading it.
 */
#include "layer/softrender/blits/blend_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "tests/support/case_name.h"

namespace layer {
namespace {

struct TableCase {
    const char* table;
    int row;
    int column;
    int inner;
    int expected;
};

int Lookup(const TableCase& c) {
    const std::string table = c.table;
    if (table == "product") {
        // Rows of 256: the worked values fit row × column / 255 rounded down, so 200 × 100 gives
        // 78 and 254 × 254 gives 253.
        return BlendProduct[c.row * 256 + c.column];
    }
    if (table == "difference") {
        // Rows of 512 centred on column 256: the values fit row × (column − 256) / 255 cut toward
        // zero, so row 128 gives 50 at column 356 and −50 at column 156, and row 1 at column 2
        // gives 0, not −1.
        return BlendDifference[c.row * 512 + c.column];
    }
    // Any other name reads mix64, 64 rows of 64 × 64: the values fit (row × column + (63 − row) ×
    // inner) / 63 rounded down, so 16, 31, 0 gives 496 / 63 = 7.
    return BlendMix64[c.row * 4096 + c.column * 64 + c.inner];
}

class BlendTableValueTest : public testing::TestWithParam<TableCase> {};

TEST_P(BlendTableValueTest, HoldsTheWorkedValue) {
    EXPECT_EQ(Lookup(GetParam()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Worked, BlendTableValueTest,
    testing::Values(TableCase{"product", 255, 255, 0, 255}, TableCase{"product", 128, 255, 0, 128},
                    TableCase{"product", 200, 100, 0, 78}, TableCase{"product", 254, 254, 0, 253},
                    TableCase{"product", 1, 254, 0, 0}, TableCase{"difference", 255, 1, 0, -255},
                    TableCase{"difference", 128, 356, 0, 50},
                    TableCase{"difference", 128, 156, 0, -50}, TableCase{"difference", 1, 2, 0, 0},
                    TableCase{"difference", 255, 257, 0, 1}, TableCase{"mix64", 63, 10, 50, 10},
                    TableCase{"mix64", 0, 10, 50, 50}, TableCase{"mix64", 32, 63, 0, 32},
                    TableCase{"mix64", 32, 0, 63, 31}, TableCase{"mix64", 16, 31, 0, 7}),
    [](const auto& info) {
        // Every field but the expected value goes into the name, so no two cases share one.
        return test::CaseName(info.param.table + (" row " + std::to_string(info.param.row)) +
                              " column " + std::to_string(info.param.column) + " inner " +
                              std::to_string(info.param.inner));
    });

TEST(BlendTablesTest, DifferenceCentreAndUnwrittenFirstColumnAreZero) {
    // Builds the tables here as well, so this check does not rest on the global build having run.
    BuildBlendTables();
    for (int p = 0; p < 256; ++p) {
        EXPECT_EQ(BlendDifference[p * 512 + 256], 0) << p;
        // Column 0, one left of the −255 end at column 1, is left zero.
        EXPECT_EQ(BlendDifference[p * 512], 0) << p;
    }
}

struct WeightCase {
    int parameter;
    int range;
    std::vector<std::pair<int, int>> byte_and_weight;
};

class BlendWeightTest : public testing::TestWithParam<WeightCase> {};

TEST_P(BlendWeightTest, FollowsParameterAndRange) {
    // BlendWeight is shared, so each case rebuilds it before reading its bytes.
    BuildBlendGraphWeightTable(GetParam().parameter, GetParam().range);
    for (const auto& [byte, weight] : GetParam().byte_and_weight) {
        EXPECT_EQ(BlendWeight[byte], weight) << "byte " << byte;
    }
}

// Parameter 0 weighs every byte 255 whatever the range; parameter 255 leaves only byte 255, at 1;
// 128 with 255 gives each byte its own value; 64 with range 0 jumps from 0 at 63 through 192 to
// 255 at 65; 128 with 127 ramps 2 a byte from 0 at 64 to 255 at 192.
INSTANTIATE_TEST_SUITE_P(
    Worked, BlendWeightTest,
    testing::Values(WeightCase{0, 0, {{0, 255}, {1, 255}, {128, 255}, {255, 255}}},
                    WeightCase{0, 255, {{0, 255}, {200, 255}, {255, 255}}},
                    WeightCase{128, 255, {{0, 0}, {1, 1}, {77, 77}, {254, 254}, {255, 255}}},
                    WeightCase{255, 255, {{0, 0}, {128, 0}, {254, 0}, {255, 1}}},
                    WeightCase{255, 0, {{0, 0}, {128, 0}, {254, 0}, {255, 1}}},
                    WeightCase{64, 0, {{0, 0}, {63, 0}, {64, 192}, {65, 255}, {255, 255}}},
                    WeightCase{128,
                               127,
                               {{0, 0},
                                {64, 0},
                                {65, 2},
                                {66, 4},
                                {67, 6},
                                {128, 128},
                                {191, 254},
                                {192, 255},
                                {255, 255}}}),
    [](const auto& info) {
        return "Parameter" + std::to_string(info.param.parameter) + "Range" +
               std::to_string(info.param.range);
    });

}  // namespace
}  // namespace layer
