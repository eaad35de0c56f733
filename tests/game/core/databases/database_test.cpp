/*
 * Tests DataBase in memory: counts and content kinds, and checked reads and writes together with
 * the reports and the DBReadError flag they raise. It also covers data names found through
 * nameSource, resizing and resetting records, and the running count of text bytes. Further tests
 * cover what constructing a DataBase does to the loader globals, and GetShiftJisByteKind. Each
 * test builds its own base, and ReportCapture collects the reports raised while it lives.
 */
#include "game/core/databases/database.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/core/data_files/shift_jis_byte_kind.h"
#include "game/core/messages/processing_point.h"
#include "tests/game/core/report_capture.h"

namespace game {
namespace {

constexpr char kNoData[] = "\x81~NoData";  // "×NoData"

// Type 0: codes [1000, 2000, 1001] with two records; type 1: no records.
DataBase SampleBase() {
    DataBase db;
    db.types.resize(2);
    db.typeDescs.resize(2);
    DataBaseType& items = db.types[0];
    // The 2000 code makes content 1 ("label") the string content; price and weight are the
    // record's two numbers, and contentDefaults is indexed by content.
    items.contentCodes = {1000, 2000, 1001};
    items.records = {{{10, 11}, {"sword"}}, {{20, 21}, {"shield"}}};
    DataBaseTypeDesc& desc = db.typeDescs[0];
    desc.typeName = "Items";
    desc.dataNames = {"Sword", "Shield"};
    desc.contentNames = {"price", "label", "weight"};
    desc.contentDefaults = {5, 0, 7};
    db.types[1].records.clear();
    db.typeDescs[1].contentDefaults = {33};
    return db;
}

TEST(DataBase, CountsAndKinds) {
    const DataBase db = SampleBase();
    EXPECT_EQ(db.GetDBTypeCount(), 2);
    EXPECT_EQ(db.GetDBDataCount(0), 2);
    // Type 2 is past the two types and gives the same -1 as a type that has no records.
    EXPECT_EQ(db.GetDBDataCount(1), -1);  // a type without records
    EXPECT_EQ(db.GetDBDataCount(2), -1);
    // A code of 2000 gives kind 2; content 3 is past the three contents and gives -1.
    EXPECT_EQ(db.GetDBContentKind(0, 1), 2);
    EXPECT_EQ(db.GetDBContentKind(0, 3), -1);
}

TEST(DataBase, ValueReadsAndTheirReports) {
    struct Case {
        int type, data, content;
        std::int32_t result;
        bool reported;
        bool pointLine;  // the processing point on the second line
    };
    // Content 2 is the second number content, so it reads numbers[1], which is 21. A string
    // content read as a number gives 0 with no report. Data 2, past both records, gives the
    // default 5 and a report. Type 1 has no records and gives its default 33. Content 9 there is
    // past its defaults and gives 0. A type past the end gives 0, with the point on line two.
    const Case cases[] = {
        {0, 1, 2, 21, false, false},  {0, 0, 1, 0, false, false},  {0, 2, 0, 5, true, false},
        {1, 0, 0, 33, true, false},   {1, 0, 9, 0, true, false},   {2, 0, 0, 0, true, true},
        {0, -2, 0, -1, false, false}, {0, 0, 3, -1, false, false}, {-1, 0, 0, 0, false, false},
    };
    // A known processing point lets the test compare the report's text against
    // GetProcessingPointText.
    TheProcessingPoint = {3, 4, 5};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "," << c.data << "," << c.content);
        DataBase db = SampleBase();
        ReportCapture capture;
        // The flag is cleared before each case because a reported read sets it to 1.
        DBReadError = 0;
        EXPECT_EQ(db.ReadDBValue(c.type, c.data, c.content), c.result);
        EXPECT_EQ(capture.errors().size(), c.reported ? 1u : 0u);
        EXPECT_EQ(DBReadError, c.reported ? 1 : 0);
        if (c.reported) {
            EXPECT_EQ(capture.errors()[0].line2, c.pointLine ? GetProcessingPointText() : "");
        }
    }
}

TEST(DataBase, StringReadsAndTheirReports) {
    DataBase db = SampleBase();
    ReportCapture capture;
    EXPECT_EQ(db.ReadDBString(0, 1, 1), "shield");
    std::string out;
    db.ReadDBString(0, 0, 1, &out);
    EXPECT_EQ(out, "sword");
    DBReadError = 0;
    EXPECT_EQ(db.ReadDBString(0, 0, 0), "<<ERROR>>");  // a number content: no report
    EXPECT_TRUE(capture.errors().empty());
    EXPECT_EQ(DBReadError, 0);
    EXPECT_EQ(db.ReadDBString(0, 0, 3), "<<ERROR>>");
    ASSERT_EQ(capture.errors().size(), 1u);
    // "Type%d ﾃﾞｰﾀ番号%d 内容%d(Max%d)" with Max the content count
    EXPECT_EQ(capture.errors()[0].line2,
              "Type0 \xC3\xDE\xB0\xC0\x94\xD4\x8D\x86"
              "0 \x93\xE0\x97"
              "e3(Max3)");
    // Here the processing point is on line three, one line below where an unknown type puts it.
    EXPECT_EQ(capture.errors()[0].line3, GetProcessingPointText());
    EXPECT_EQ(DBReadError, 1);
}

TEST(DataBase, WritesCheckTheAddressAndTheKind) {
    DataBase db = SampleBase();
    // Content 2 is the second number content, so the write lands in numbers[1].
    EXPECT_TRUE(db.WriteDBValue(0, 1, 2, 99));
    EXPECT_EQ(db.types[0].records[1].numbers[1], 99);
    // A write to a string content, to data 5 or to type -1 is refused.
    EXPECT_FALSE(db.WriteDBValue(0, 1, 1, 1));
    EXPECT_FALSE(db.WriteDBValue(0, 5, 0, 1));
    EXPECT_FALSE(db.WriteDBValue(-1, 0, 0, 1));
    EXPECT_TRUE(db.WriteDBString(0, 0, 1, "axe"));
    EXPECT_FALSE(db.WriteDBString(0, 0, 0, "axe"));
    EXPECT_FALSE(db.WriteDBString(0, 0, 7, "axe"));
    // With a last argument of 0 the pointer is to the content's code, 1001; with 1 it is to the
    // value, 11. A string content or a missing record gives nullptr.
    EXPECT_EQ(*db.GetDBValuePointer(0, 0, 2, 0), 1001);
    EXPECT_EQ(*db.GetDBValuePointer(0, 0, 2, 1), 11);
    EXPECT_EQ(db.GetDBValuePointer(0, 0, 1, 1), nullptr);
    EXPECT_EQ(db.GetDBValuePointer(0, 2, 0, 1), nullptr);
}

TEST(DataBase, NamesFollowTheirSources) {
    DataBase db;
    db.types.resize(5);
    db.typeDescs.resize(5);
    for (int t = 0; t < 5; ++t) {
        db.types[static_cast<std::size_t>(t)].records.resize(3);
        db.typeDescs[static_cast<std::size_t>(t)].dataNames = {"n" + std::to_string(t), "m"};
    }
    db.types[0].nameSource = 2;
    db.types[1].records[0].strings = {"first text"};
    db.types[1].nameSource = 1;
    for (int t : {2, 3, 4})
        db.types[static_cast<std::size_t>(t)].nameSource = 2;
    // Only type 1 gets a third data name; the other types keep their two.
    db.typeDescs[1].dataNames.push_back("x");

    EXPECT_EQ(db.GetDBDataName(0, 0), kNoData);  // name source 2 on type 0
    EXPECT_EQ(db.GetDBDataName(1, 0), "first text");
    EXPECT_EQ(db.GetDBDataName(4, 0), "first text");
    EXPECT_EQ(db.GetDBDataName(4, 2), kNoData);  // beyond this type's data names
    EXPECT_EQ(db.GetDBTypeName(5), kNoData);
    EXPECT_EQ(db.GetDBContentName(0, 1), kNoData);

    // Code 10003 links type 0 to type 3 of sysDataBase, which is still null here.
    db.types[0].nameSource = 10003;
    EXPECT_EQ(db.GetDBDataName(0, 1), "");  // links not set yet
    db.sysDataBase = &db;
    db.types[3].nameSource = 10000;  // 0 -> 3 -> 0 -> ...: a cycle ends with no data
    EXPECT_EQ(db.GetDBDataName(0, 1), kNoData);
    db.types[3].nameSource = 0;
    EXPECT_EQ(db.GetDBDataName(0, 1), "m");
}

TEST(DataBase, ResizeCutsAndGrowsRecordsAndNames) {
    DataBase db = SampleBase();
    // Cutting removes records and data names together.
    db.ResizeDBDataList(0, 1);
    EXPECT_EQ(db.types[0].records.size(), 1u);
    EXPECT_EQ(db.typeDescs[0].dataNames.size(), 1u);
    // Grown records take the number defaults 5 and 7 and one empty string, and their names are
    // empty.
    db.ResizeDBDataList(0, 3);
    ASSERT_EQ(db.types[0].records.size(), 3u);
    EXPECT_EQ(db.types[0].records[2].numbers, (std::vector<std::int32_t>{5, 7}));
    EXPECT_EQ(db.types[0].records[2].strings, std::vector<std::string>{""});
    EXPECT_EQ(db.typeDescs[0].dataNames, (std::vector<std::string>{"Sword", "", ""}));

    ReportCapture capture;
    const DataBase before = db;
    // Type 2 does not exist: one report, and nothing is resized.
    db.ResizeDBDataList(2, 4);
    EXPECT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(db.types[0].records.size(), before.types[0].records.size());
}

// Growth stops at the records a save holds; cutting is never refused.
TEST(DataBase, GrowthStopsAtTheRecordsASaveHolds) {
    DataBase db = SampleBase();
    ReportCapture capture;
    // Exactly kMaxDBRecordCount is accepted without a report.
    db.ResizeDBDataList(0, DataBase::kMaxDBRecordCount);
    EXPECT_EQ(db.GetDBDataCount(0), DataBase::kMaxDBRecordCount);
    EXPECT_TRUE(capture.errors().empty());
    for (const std::int64_t n :
         {std::int64_t{DataBase::kMaxDBRecordCount} + 1, std::int64_t{INT32_MAX} + 1}) {
        capture.errors().clear();
        db.ResizeDBDataList(0, n);
        EXPECT_EQ(capture.errors().size(), 1u) << n;
        EXPECT_EQ(db.GetDBDataCount(0), DataBase::kMaxDBRecordCount) << n;
        EXPECT_EQ(db.typeDescs[0].dataNames.size(),
                  static_cast<std::size_t>(DataBase::kMaxDBRecordCount));
    }
    db.ResizeDBDataList(0, 2);
    EXPECT_EQ(db.GetDBDataCount(0), 2);
}

TEST(DataBase, ResetGivesNumbersTheirDefaults) {
    DataBase db = SampleBase();
    // Numbers go back to 5 and 7 and the string is emptied.
    db.ResetDBRecord(0, 1);
    EXPECT_EQ(db.types[0].records[1].numbers, (std::vector<std::int32_t>{5, 7}));
    EXPECT_EQ(db.types[0].records[1].strings[0], "");
    ReportCapture capture;
    // The two bad addresses raise one report between them.
    db.ResetDBRecord(9, 0);
    db.ResetDBRecord(0, 9);
    EXPECT_EQ(capture.errors().size(), 1u);
}

// The count of the records' texts follows writes, cut records and reset records; a record's
// text cut to nothing gives its memory back too.
TEST(DataBase, TheTextsCountFollowsWhatTheRecordsHold) {
    DataBase db = SampleBase();
    // RecountTextBytes sums the held strings: 5 for "sword" plus 6 for "shield" is 11.
    db.RecountTextBytes();
    EXPECT_EQ(db.TextBytes(), 11u);  // "sword" and "shield"
    ASSERT_TRUE(db.WriteDBString(0, 0, 1, std::string(1 << 20, 'x')));
    // The 1 MiB text replaces the 5 bytes of "sword": 1048576 + 6.
    EXPECT_EQ(db.TextBytes(), (1u << 20) + 6);
    EXPECT_EQ(db.HeldDBText(0, 0, 1), std::string(1 << 20, 'x'));
    EXPECT_FALSE(db.HeldDBText(0, 0, 0));  // a number content
    EXPECT_FALSE(db.HeldDBText(0, 2, 1));  // past the records
    // Resetting drops the long text, so only "shield" is counted, and its memory is given back.
    db.ResetDBRecord(0, 0);
    EXPECT_EQ(db.TextBytes(), 6u);
    EXPECT_LT(db.types[0].records[0].strings[0].capacity(), 1000u);
    // Cutting to one record removes "shield", so the count is 0.
    db.ResizeDBDataList(0, 1);
    EXPECT_EQ(db.TextBytes(), 0u);
    db.ResizeDBDataList(0, 3);
    ASSERT_TRUE(db.WriteDBString(0, 2, 1, "abc"));
    // A copy keeps the count, 3 for "abc".
    const DataBase copy = db;
    EXPECT_EQ(copy.TextBytes(), 3u);
}

TEST(DataBase, ConstructionResetsTheLoaderGlobals) {
    // The globals are set to other values first, so the test shows that construction puts them
    // back.
    DBFileVersion = 0xC0;
    DBFromSaveBuffer = 1;
    const DataBase fresh;
    EXPECT_EQ(DBFileVersion, 0xC1);
    EXPECT_EQ(DBFromSaveBuffer, 0);
    EXPECT_EQ(fresh.keepDataNames, 1);
    EXPECT_EQ(fresh.sysDataBase, nullptr);
}

TEST(ShiftJisByteKind, WalksLeadAndTrailBytes) {
    const std::string text = "A\x82\xA0\x95\x5C";  // "A", "あ", "表"
    // 0 is a single byte, 1 a lead byte and 2 a trail byte; index 5 is past the end and gives 0.
    const int expected[] = {0, 1, 2, 1, 2, 0};
    for (std::size_t n = 0; n < 6; ++n)
        EXPECT_EQ(GetShiftJisByteKind(text, n), expected[n]) << n;
    // Byte 2 is a lead-range byte at the end, after a zero, and is reported as 0.
    EXPECT_EQ(GetShiftJisByteKind(std::string("\x82\0\x82", 3), 2), 0);
}

}  // namespace
}  // namespace game
