/*
 * Tests how lists of 250 commands, built with the Write and Read option words below, read and
 * change the three databases, run as common event 0 either unprepared or prepared by the pre-pass.
 * SetUp gives type 3 of every database ten records with two contents, so each test starts from
 * known defaults, and tests that loop call SetUp again for each pass. Results are checked through
 * Number, through the variables that reads fill and through the reports ReportCapture collects.
 */
#include <string>

#include "game/core/data_files/string_bound.h"
#include "game/core/databases/database.h"
#include "tests/game/core/held_text_bound_scope.h"
#include "tests/game/interpreter/family_fixture.h"
#include "tests/game/interpreter/strings/largest_allocation.h"
#include "tests/support/sjis.h"

namespace game {
namespace {

class DatabaseOperationTest : public FamilyTest {
  protected:
    // Runs the fresh-state setup first, then rebuilds type 3 the same way in CDataBase,
    // SysDataBase and UserDataBase, so calling it again mid-test drops everything written before.
    void SetUp() override {
        FamilyTest::SetUp();
        for (DataBase* database : {&CDataBase, &SysDataBase, &UserDataBase}) {
            database->types.resize(4);
            database->typeDescs.resize(4);
            // The tests below use content 0 as a number with default 7 and content 1 as a text.
            database->types[3].contentCodes = {1000, 2000};
            database->typeDescs[3].contentDefaults = {7, 0};
            // Records are cleared before the resize so all ten records take the defaults, not
            // values from an earlier pass.
            database->types[3].records.clear();
            database->ResizeDBDataList(3, 10);
        }
    }
    // Reads content 0 of record `data` in type 3, the number cell the tests check.
    static std::int32_t Number(DataBase& database, int data) {
        return database.ReadDBValue(3, data, 0);
    }
};

// Packs an option word with mode in the low bits, op from bit 4 and selector from bit 8; Write(1,
// 0, 2) is 2 | 16 = 18.
constexpr std::int32_t Write(int op, int selector = 0, int mode = 0) {
    return mode | (op << 4) | (selector << 8);
}
// The same word with 0x1000 set, so Read(0, 1) is 256 | 4096 = 4352.
constexpr std::int32_t Read(int op, int selector = 0, int mode = 0) {
    return Write(op, selector, mode) | 0x1000;
}

TEST_F(DatabaseOperationTest, WritingPastTheLastRecordGrowsTheType) {
    // Each pass calls SetUp first so the prepared run starts again from ten records.
    for (const bool prepared : {false, true}) {
        SetUp();
        // Data 12 lies past the last record, 9, so the type grows to 13 records and record 11
        // between them takes the default 7.
        Run(tools::CommandListBuilder().Add(250, {3, 12, 0, Write(0), 55}), prepared);
        EXPECT_EQ(CDataBase.GetDBDataCount(3), 13) << prepared;
        EXPECT_EQ(Number(CDataBase, 12), 55);
        EXPECT_EQ(Number(CDataBase, 11), 7);
    }
}

TEST_F(DatabaseOperationTest, ZeroDivisorsInBothPaths) {
    for (const bool prepared : {false, true}) {
        SetUp();
        // Both cells start at 9 so the two ops can be told apart: op 4 with a zero operand keeps
        // the 9, op 5 with a zero operand gives 0.
        CDataBase.WriteDBValue(3, 1, 0, 9);
        CDataBase.WriteDBValue(3, 2, 0, 9);
        Run(tools::CommandListBuilder()
                .Add(250, {3, 1, 0, Write(4), 0})
                .Add(250, {3, 2, 0, Write(5), 0}),
            prepared);
        EXPECT_EQ(Number(CDataBase, 1), 9) << prepared;
        EXPECT_EQ(Number(CDataBase, 2), 0) << prepared;
    }
}

TEST_F(DatabaseOperationTest, GeneralWritesGoToTheChangeableDatabase) {
    // The data number comes from V(50), 0 here; with selector 1 the 5 still lands in CDataBase
    // while SysDataBase keeps its default.
    Run(tools::CommandListBuilder().Add(250, {3, Var(50), 0, Write(0, 1), 5}));
    EXPECT_EQ(Number(CDataBase, 0), 5);
    EXPECT_EQ(Number(SysDataBase, 0), 7);
}

TEST_F(DatabaseOperationTest, CountsWithTheSpareSoundRecords) {
    // SysDataBase type 2 gets 15 records; data -1 with a read of op 0 asks for a count.
    SysDataBase.types.resize(4);
    SysDataBase.ResizeDBDataList(2, 15);
    V(8) = 2;
    // Type 2 given as a number counts 5, while the same type read from V(8) counts the 15 records;
    // type 9 lies past the four types, so the data -1 and content -1 forms both give -1.
    Run(tools::CommandListBuilder()
            .Add(250, {2, -1, 0, Read(0, 1), Var(1)})
            .Add(250, {Var(8), -1, 0, Read(0, 1), Var(2)})
            .Add(250, {9, -1, 0, Read(0, 0), Var(3)})
            .Add(250, {9, 0, -1, Read(0, 0), Var(4)}));
    EXPECT_EQ(V(1), 5);
    EXPECT_EQ(V(2), 15);
    EXPECT_EQ(V(3), -1);
    EXPECT_EQ(V(4), -1);
}

TEST_F(DatabaseOperationTest, ReportsAndChangesNothing) {
    // `what` names the case in failure output, `strings` go with the command and `boxes` is the
    // number of reports it must raise.
    struct Case {
        const char* what;
        std::vector<std::int32_t> args;
        std::vector<std::string> strings;
        std::size_t boxes;
    };
    // Only the negative type and content case raises two reports; every other case raises one.
    const Case cases[] = {
        {"type name", {0, 0, 0, Write(0) | 0x10000, 1}, {"", "Nope", "", ""}, 1},
        {"negative type and content", {-1, 0, -1, Write(0), 1}, {}, 2},
        {"number content from a text", {3, 0, 0, Write(0), Str(1)}, {}, 1},
        {"text content from a number", {3, 0, 1, Write(0), Var(1)}, {}, 1},
        {"text mode into a number", {3, 0, 0, Write(0, 0, 2), 0}, {"x"}, 1},
        {"number content into a text", {3, 0, 0, Read(0), Str(1)}, {}, 1},
        {"data name into a number", {3, 0, -3, Read(0), Var(1)}, {}, 1},
    };
    // Every case restarts from SetUp and an empty report list, then checks that data 0 keeps 7 and
    // V(1) keeps 0.
    for (const Case& c : cases) {
        SetUp();
        ReportCapture::errors().clear();
        std::vector<std::int32_t> args = c.args;
        Run(tools::CommandListBuilder().Add(250, args, c.strings));
        EXPECT_EQ(ReportCapture::errors().size(), c.boxes) << c.what;
        EXPECT_EQ(Number(CDataBase, 0), 7) << c.what;
        EXPECT_EQ(V(1), 0) << c.what;
    }
}

TEST_F(DatabaseOperationTest, ResetOfATypeUsesTheChangeableDatabase) {
    // Data 4 is set to 1 in both databases, so the data -2 write with selector 1 shows CDataBase
    // going back to 7 while SysDataBase keeps 1.
    CDataBase.WriteDBValue(3, 4, 0, 1);
    SysDataBase.WriteDBValue(3, 4, 0, 1);
    Run(tools::CommandListBuilder().Add(250, {3, -2, 0, Write(0, 1), 0}));
    EXPECT_EQ(Number(CDataBase, 4), 7);
    EXPECT_EQ(Number(SysDataBase, 4), 1);
}

TEST_F(DatabaseOperationTest, TextModeAppendsTheExpandedString) {
    CDataBase.WriteDBString(3, 0, 1, "ab");
    // Write(1, 0, 2) is 18: mode 2 with op 1 puts the command's string after the existing "ab".
    Run(tools::CommandListBuilder().Add(250, {3, 0, 1, Write(1, 0, 2), 0}, {"cd"}));
    EXPECT_EQ(CDataBase.ReadDBString(3, 0, 1), "abcd");
}

// Data numbers past 9999 have no ID of their own (data 12000 of type 3 would name data 2000 of
// type 4); the prepared path serves them all the same, growing the type.
TEST_F(DatabaseOperationTest, ThePreparedPathServesDataPastTheIdRange) {
    // Writing data 12000 grows type 3 from 10 to 12001 records; reading data 15000 beyond that
    // gives the default 7 with no growth and no report.
    Run(tools::CommandListBuilder()
            .Add(250, {3, 12000, 0, Write(0), 55})
            .Add(250, {3, 12000, 0, Read(0), Var(1)})
            .Add(250, {3, 15000, 0, Read(0), Var(2)}),
        true);
    EXPECT_EQ(CDataBase.GetDBDataCount(3), 12001);
    EXPECT_EQ(Number(CDataBase, 12000), 55);
    EXPECT_EQ(V(1), 55);
    EXPECT_EQ(V(2), 7);
    EXPECT_TRUE(ReportCapture::errors().empty());
}

// A data number past the records a save holds is refused in the prepared path, which grows
// to any data number, with one report and nothing changed.
TEST_F(DatabaseOperationTest, GrowthPastTheRecordsASaveHoldsIsRefused) {
    // Both kMaxDBRecordCount itself and INT32_MAX are refused; limit - 1 is the largest data that
    // succeeds, growing the type to exactly limit records.
    const std::int32_t limit = DataBase::kMaxDBRecordCount;
    for (const std::int32_t data : {limit, INT32_MAX}) {
        SetUp();
        ReportCapture::errors().clear();
        // Each of the two writes, op 0 and op 1, raises its own report and the type stays at 10
        // records.
        V(5) = data;
        Run(tools::CommandListBuilder()
                .Add(250, {3, Var(5), 0, Write(0), 55})
                .Add(250, {3, Var(5), 0, Write(1), 1}),
            true);
        EXPECT_EQ(ReportCapture::errors().size(), 2u) << data;
        EXPECT_EQ(CDataBase.GetDBDataCount(3), 10) << data;
    }
    Run(tools::CommandListBuilder().Add(250, {3, limit - 1, 0, Write(0), 55}), true);
    EXPECT_EQ(CDataBase.GetDBDataCount(3), limit);
    EXPECT_EQ(Number(CDataBase, limit - 1), 55);
}

TEST_F(DatabaseOperationTest, PreparedCellsSurviveGrowth) {
    tools::CommandListBuilder b;
    b.Add(250, {3, 2, 0, Read(0), Var(4)});
    b.Add(250, {3, 900, 0, Write(0), 1});
    b.Add(121, {Var(99), 0, 3, VarOp(0, 0)});
    // The list is prepared before the store to Var(90000) and the write of 42, yet V(4) reads 42
    // and V(99) gets 3 after the write of data 900 grows type 3 to 901.
    SetCommon(0, b, true);
    TheVariableStore.StoreValueById(Var(90000), 1);  // far beyond the set's end
    CDataBase.WriteDBValue(3, 2, 0, 42);
    RunCommon(0);
    EXPECT_EQ(V(4), 42);
    EXPECT_EQ(V(99), 3);
    EXPECT_EQ(CDataBase.GetDBDataCount(3), 901);
}

// The texts of the databases count in the one total with the string variables: copies of a long
// text into records stop where they would pass its bound, each refusal reported, naming the
// total, before the text is copied and its record keeping its text; a record given a shorter
// text gives its share back.
TEST_F(DatabaseOperationTest, DatabaseTextsStopAtTheBoundOfTheTotal) {
    // 8 << 20 is 8388608 bytes, so length is 8388608 / 8 - 2 = 1048574.
    constexpr std::size_t kBound = std::size_t{8} << 20;
    const HeldTextBoundScope bound(kBound);
    // Eight texts of this length, "kept" and "short" fit the bound; a ninth does not.
    const std::size_t length = kBound / 8 - 2;
    // Str(1), SysDataBase and UserDataBase hold three long texts; copies 0 to 4 make eight, 8 *
    // 1048574 = 8388592 bytes, plus 4 for "kept".
    TheVariableStore.StoreStringById(Str(1), std::string(length, 'a'));
    SysDataBase.WriteDBString(3, 0, 1, std::string(length, 's'));
    UserDataBase.WriteDBString(3, 0, 1, std::string(length, 'u'));
    CDataBase.WriteDBString(3, 9, 1, "kept");
    // Builds one command for each data from first to last inclusive, each copying Str(1) into
    // content 1 of type 3.
    const auto copies = [](int first, int last) {
        tools::CommandListBuilder list;
        for (int data = first; data <= last; ++data)
            list.Add(250, {3, data, 1, Write(0), Str(1)});
        return list;
    };
    Run(copies(0, 4));
    EXPECT_TRUE(ReportCapture::errors().empty());
    {
        // Copies to data 5 and 6 and onto data 9 are all refused; the largest allocation stays
        // under half a text, so no refused text was copied.
        const test::LargestAllocation allocations;
        Run(copies(5, 6).Add(250, {3, 9, 1, Write(1), Str(1)}));
        EXPECT_LT(allocations.bytes(), length / 2) << "the refused copies";
    }
    for (int data = 0; data <= 4; ++data)
        EXPECT_EQ(CDataBase.ReadDBString(3, data, 1).size(), length) << data;
    EXPECT_EQ(CDataBase.ReadDBString(3, 5, 1).size(), 0u);
    EXPECT_EQ(CDataBase.ReadDBString(3, 6, 1).size(), 0u);
    EXPECT_TRUE(CDataBase.ReadDBString(3, 9, 1) == "kept");
    // Each of the three reports carries the fixed over-total message, and its second line starts
    // with the location prefix, tested by rfind at 0.
    ASSERT_EQ(ReportCapture::errors().size(), 3u);
    for (const ReportCapture::ErrorLines& report : ReportCapture::errors()) {
        EXPECT_EQ(report.line1, test::Sjis(u8"エラー：文字列の合計が上限の8MBを越えるため、"
                                           u8"この処理を行いませんでした"));
        EXPECT_EQ(report.line2.rfind(test::Sjis(u8"処理地点:【"), 0), 0u);
    }

    ReportCapture::errors().clear();
    // "short" replaces data 0's long text and frees its share, so the copy into data 5 now fits: 8
    // * 1048574 + 5 + 4 = 8388601 bytes.
    Run(tools::CommandListBuilder()
            .Add(250, {3, 0, 1, Write(0, 0, 2), 0}, {"short"})
            .Add(250, {3, 5, 1, Write(0), Str(1)}));
    EXPECT_EQ(CDataBase.ReadDBString(3, 0, 1), "short");
    EXPECT_EQ(CDataBase.ReadDBString(3, 5, 1).size(), length);
    EXPECT_TRUE(ReportCapture::errors().empty());
}

}  // namespace
}  // namespace game
