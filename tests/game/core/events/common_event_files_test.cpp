/*
 * Writes common-event records with the tool writers and reads them back through the game's parsers
 * and loaders. Each test picks one layout, with or without scramble seeds, and checks which fields
 * survive and how the event list is left when the input is damaged, truncated or carries bad tags.
 * Sample and Samples supply the records. WithFirstSectionTag patches one byte at
 * kFirstSectionTagAt to fake an unknown section. Tests that touch disk create files through
 * GameFolderScope, and ReportCapture collects the message boxes the readers show, so the tests can
 * count them and read their text.
 */
#include "game/core/events/common_event_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/data_files/data_file_buffer.h"
#include "game/core/events/common_event.h"
#include "game/core/messages/exit_program.h"
#include "tests/game/core/game_folder_scope.h"
#include "tests/game/core/report_capture.h"
#include "tests/support/sjis.h"
#include "tools/lib/data_writers/command_list_builder.h"
#include "tools/lib/data_writers/common_event_writer.h"

namespace game {
namespace {

using tools::CommonEventLayout;

// Sets every field to a distinct, non-default value, so a round trip shows which fields a layout
// keeps, pads or drops. The one command added here reads back as a list of two commands.
CommonEvent Sample(std::int32_t number, const std::string& name) {
    CommonEvent event;
    event.number = number;
    event.name = name;
    event.trigger = 0x13;
    event.conditionVariable = 2000010;
    event.conditionValue = -4;
    event.extraByte1 = 9;
    event.commands = tools::CommandListBuilder().Add(101, {1}, {"\x95\x5C"}).Build();
    event.byteList = {1, 2, 3};
    event.byteListText = "bytes";
    event.texts = {"t0", "t1", "t2"};
    event.kinds = {4, 5};
    event.textLists = {{"a", "b"}};
    event.numberLists = {{1}, {2, 3}};
    event.numbers = {8, 9};
    event.selfVariableNames[99] = "last";
    event.extraNumber = 77;
    return event;
}

// Two records share number 7 and one has 100. The parser numbers events by their position, so they
// come back as 0, 1 and 2.
std::vector<CommonEvent> Samples() {
    return {Sample(7, "first"), Sample(7, "second"), Sample(100, "third")};
}

// Covers every layout crossed with a plain image (all seeds zero) and a scrambled one. The trace
// prints only the layout and the first seed.
TEST(CommonEventFiles, EveryLayoutRoundTripsPlainAndScrambled) {
    const std::uint8_t layouts[] = {CommonEventLayout::kOldest, CommonEventLayout::kTexts,
                                    CommonEventLayout::kNames, CommonEventLayout::kTrailingText};
    for (std::uint8_t layout : layouts) {
        for (const ScrambleSeeds seeds : {ScrambleSeeds{0, 0, 0}, ScrambleSeeds{12, 0, 200}}) {
            SCOPED_TRACE(testing::Message() << int{layout} << " seed " << int{seeds[0]});
            CommonEventList list;
            ASSERT_EQ(
                ParseCommonEventData(tools::WriteCommonEventData(Samples(), layout, seeds), list),
                CommonEventDataResult::kLoaded);
            ASSERT_EQ(list.events.size(), 3u);
            const CommonEvent& event = list.events[2];
            EXPECT_EQ(event.number, 2);  // stored 100
            // The duplicate number 7 of the second record likewise gives way to its position.
            EXPECT_EQ(list.events[1].number, 1);
            EXPECT_EQ(event.name, "third");
            EXPECT_EQ(event.trigger, 0x13);
            EXPECT_EQ(event.conditionValue, -4);
            EXPECT_EQ(event.commands.size(), 2u);
            EXPECT_EQ(event.commands[0].strings[0], "\x95\x5C");
            EXPECT_EQ(event.byteListText, "bytes");
            // Layouts are compared by order, so each later layout keeps what the earlier ones
            // store.
            const bool second = layout >= CommonEventLayout::kTexts;
            const bool names = layout >= CommonEventLayout::kNames;
            // texts always reads back padded to 10. Without the second section only the first two
            // survive and texts[2] is empty.
            EXPECT_EQ(event.texts.size(), 10u);
            EXPECT_EQ(event.texts[2], second ? "t2" : "");
            // kinds keeps its two stored entries when the second section exists. Otherwise it
            // comes back as the 10-entry default.
            EXPECT_EQ(event.kinds.size(), second ? 2u : 10u);
            EXPECT_EQ(event.numberLists[1].size(), second ? 2u : 0u);
            // numbers reads back as five entries in every layout, although two were stored.
            EXPECT_EQ(event.numbers.size(), 5u);
            EXPECT_EQ(event.selfVariableNames[99], names ? "last" : "");
            EXPECT_EQ(event.extraNumber, names ? 77 : 0);
        }
    }
}

// A 2000-byte trailing text is followed by an oldest-layout record. The reader has to skip exactly
// the text's bytes, or the second record's name would not read as "b" and bytes would remain.
TEST(CommonEventFiles, ATrailingTextIsConsumedAndTheNextRecordReads) {
    DataFileBuffer cursor;
    tools::WriteCommonEvent(cursor, Sample(0, "a"), CommonEventLayout::kTrailingText,
                            std::string(2000, 'x'));
    tools::WriteCommonEvent(cursor, Sample(1, "b"), CommonEventLayout::kOldest);
    DataFileBuffer reader(cursor.TakeData());
    CommonEvent first;
    CommonEvent second;
    ASSERT_TRUE(ReadCommonEvent(reader, first));
    ASSERT_TRUE(ReadCommonEvent(reader, second));
    EXPECT_EQ(second.name, "b");
    EXPECT_EQ(reader.remaining(), 0u);
}

// A record with no commands and an empty byte list, and where its first section tag lies:
// after the tag, number, trigger, variable, value, two bytes, name "x", one command of 8
// bytes and the empty byte list.
CommonEvent PlainRecordEvent() {
    // Starts from Sample so the fields ahead of the first section keep the sizes that
    // kFirstSectionTagAt counts.
    CommonEvent event = Sample(0, "x");
    event.byteList.clear();
    event.commands = tools::CommandListBuilder().Build();
    return event;
}
// 1 + 4 + 1 + 4 + 4 + 2 + 6 + 4 + 8 + 4 = 38, which is the offset of the first section tag within
// the record. It holds only while the record written before that tag keeps exactly this shape.
constexpr std::size_t kFirstSectionTagAt = 1 + 4 + 1 + 4 + 4 + 2 + 6 + 4 + 8 + 4;

// Rewrites the first section tag of a single 0x8F record.
std::vector<std::uint8_t> WithFirstSectionTag(std::uint8_t tag) {
    DataFileBuffer cursor;
    // kTexts is the layout used so the record has a first section tag to overwrite.
    tools::WriteCommonEvent(cursor, PlainRecordEvent(), CommonEventLayout::kTexts);
    std::vector<std::uint8_t> bytes = cursor.TakeData();
    bytes[kFirstSectionTagAt] = tag;
    return bytes;
}

// With tag 0x55 the reader shows exactly one box and still fills texts from the section. It also
// consumes the whole record, so nothing remains afterwards.
TEST(CommonEventFiles, AnUnknownSectionTagShowsTheVersionMessageAndReadsOn) {
    ReportCapture capture;
    DataFileBuffer reader(WithFirstSectionTag(0x55));
    CommonEvent event;
    ASSERT_TRUE(ReadCommonEvent(reader, event));
    EXPECT_EQ(event.texts[1], "t1");
    ASSERT_EQ(capture.boxes().size(), 1u);
    // "読み込み失敗"
    EXPECT_EQ(capture.boxes()[0].caption, "\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94s");
    EXPECT_EQ(reader.remaining(), 0u);
}

TEST(CommonEventFiles, ASecondSectionTagOf8FEndsTheRecord) {
    DataFileBuffer cursor;
    tools::WriteCommonEvent(cursor, Sample(0, "a"), CommonEventLayout::kTexts);
    // This extra byte sits after the record's closing tag. Reading it next shows the reader
    // stopped at the record's end.
    cursor.WriteDataByte(0x42);
    DataFileBuffer reader(cursor.TakeData());
    CommonEvent event;
    ASSERT_TRUE(ReadCommonEvent(reader, event));
    EXPECT_EQ(reader.ReadDataByte(), 0x42);
}

// Both tag checks report kBadTag, but they differ in what they leave behind in the list.
TEST(CommonEventFiles, BadListTags) {
    std::vector<std::uint8_t> bytes =
        tools::WriteCommonEventData(Samples(), CommonEventLayout::kNames, {0, 0, 0});
    CommonEventList list;
    std::vector<std::uint8_t> bad_close = bytes;
    // Only the closing tag is wrong. The three records were parsed before it was checked, so they
    // stay in the list.
    bad_close.back() = 0x90;
    EXPECT_EQ(ParseCommonEventData(bad_close, list), CommonEventDataResult::kBadTag);
    EXPECT_EQ(list.events.size(), 3u);  // the records are in

    CommonEventList untouched;
    std::vector<std::uint8_t> bad_open = bytes;
    // A bad opening tag stops the parse before any record, so the list keeps the ten events a
    // fresh CommonEventList holds.
    bad_open[10] = 0x8E;
    EXPECT_EQ(ParseCommonEventData(bad_open, untouched), CommonEventDataResult::kBadTag);
    EXPECT_EQ(untouched.events.size(), 10u);
}

// Every strict prefix of a scrambled image, from empty up to one byte short, must report kDamaged.
// None of them may replace the default ten events.
TEST(CommonEventFiles, DamagedImagesLeaveTheListAlone) {
    const std::vector<std::uint8_t> bytes =
        tools::WriteCommonEventData(Samples(), CommonEventLayout::kTrailingText, {7, 7, 7});
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        CommonEventList list;
        EXPECT_EQ(ParseCommonEventData(std::vector<std::uint8_t>(
                                           bytes.begin(), bytes.begin() + static_cast<long>(size)),
                                       list),
                  CommonEventDataResult::kDamaged)
            << size;
        EXPECT_EQ(list.events.size(), 10u);
    }
    // A changed body byte fails the check.
    std::vector<std::uint8_t> tampered = bytes;
    // Flips the lowest bit of one byte inside the body.
    tampered[40] ^= 0x01;
    CommonEventList list;
    EXPECT_EQ(ParseCommonEventData(tampered, list), CommonEventDataResult::kDamaged);
    // A huge record count.
    std::vector<std::uint8_t> plain =
        tools::WriteCommonEventData(Samples(), CommonEventLayout::kOldest, {0, 0, 0});
    plain[14] = 0x7F;
    EXPECT_EQ(ParseCommonEventData(plain, list), CommonEventDataResult::kDamaged);
    // Neither the tampered image nor the huge count changed the list, which still holds its ten
    // defaults.
    EXPECT_EQ(list.events.size(), 10u);
}

// The list already holds 12 events and the start passed in is 12. The three appended records are
// renumbered 12 to 14, so every number equals its index.
TEST(CommonEventFiles, CommonFilesAppendToTheList) {
    CommonEventList list;
    list.Resize(12);
    const std::vector<std::uint8_t> file =
        tools::WriteCommonEventFile(Samples(), CommonEventLayout::kTexts);
    // The return value is the number of records added. A failed parse returns -1 and leaves the
    // list at its size.
    EXPECT_EQ(ParseCommonEventFile(file, list, 12, true), 3);
    ASSERT_EQ(list.events.size(), 15u);
    for (std::size_t i = 0; i < list.events.size(); ++i)
        EXPECT_EQ(list.events[i].number, static_cast<std::int32_t>(i));
    EXPECT_EQ(list.events[14].name, "third");

    // Holds the first event's address across failed and successful appends, to check that the
    // storage does not move.
    const CommonEvent* kept = &list.events[0];
    std::vector<std::uint8_t> wrong_magic = file;
    // Overwrites the first byte of the file so the file no longer begins as a common file should.
    wrong_magic[0] = 0x6D;
    EXPECT_EQ(ParseCommonEventFile(wrong_magic, list, 15, true), -1);
    std::vector<std::uint8_t> truncated(file.begin(), file.end() - 1);
    EXPECT_EQ(ParseCommonEventFile(truncated, list, 15, true), -1);
    EXPECT_EQ(list.events.size(), 15u);
    EXPECT_EQ(ParseCommonEventFile(file, list, 15, true), 3);
    EXPECT_EQ(&list.events[0], kept);  // appending never moves a common event
}

// The files on disk differ in case from the names asked for, and the data path is given with a
// backslash. Both loaders still find them. The data image is scrambled with seeds 1, 2, 3, and the
// common file is written with layout byte 0x8E.
TEST(CommonEventFiles, LoadersReadRealFilesWithAnyCasing) {
    GameFolderScope folder;
    ReportCapture capture;
    folder.Write("data/basicdata/COMMONEVENT.DAT",
                 tools::WriteCommonEventData(Samples(), CommonEventLayout::kNames, {1, 2, 3}));
    folder.Write("Extra.Common", tools::WriteCommonEventFile(Samples(), 0x8E));
    CommonEventList list;
    EXPECT_TRUE(LoadCommonEventData(list, "BasicData\\CommonEvent.dat"));
    EXPECT_EQ(list.events.size(), 3u);
    EXPECT_EQ(LoadCommonEventFile(list, "extra.common", 3, true), 3);
    EXPECT_EQ(list.events.size(), 6u);
    // A missing common file returns -1 without showing a box, since the box list is still empty
    // afterwards.
    EXPECT_EQ(LoadCommonEventFile(list, "missing.common", 6, true), -1);
    EXPECT_TRUE(capture.boxes().empty());
}

// Without the data file, the loader returns false, keeps ten default events of one command each,
// and shows exactly one box.
TEST(CommonEventFiles, AMissingDataFileLeavesTenDefaultEvents) {
    GameFolderScope folder;
    ReportCapture capture;
    CommonEventList list;
    EXPECT_FALSE(LoadCommonEventData(list, "BasicData\\CommonEvent.dat"));
    ASSERT_EQ(list.events.size(), 10u);
    for (const CommonEvent& event : list.events)
        EXPECT_EQ(event.commands.size(), 1u);
    ASSERT_EQ(capture.boxes().size(), 1u);
}

// The missing file's message and the version message of a file's record name the file.
TEST(CommonEventFiles, TheDataFilesMessagesNameIt) {
    const std::string path = "Data\\BasicData\\CommonEvent.dat";
    GameFolderScope folder;
    ReportCapture capture;
    CommonEventList list;
    // The first load runs with no file, which produces the missing-file box checked below as box
    // 0.
    EXPECT_FALSE(LoadCommonEventData(list, "BasicData\\CommonEvent.dat"));
    std::vector<std::uint8_t> file =
        tools::WriteCommonEventData({PlainRecordEvent()}, CommonEventLayout::kTexts, {0, 0, 0});
    const std::vector<std::uint8_t> record = WithFirstSectionTag(0x55);
    // The data image wraps the record in outer bytes, so the record is found by searching for its
    // first kFirstSectionTagAt bytes. The tag is then patched at that offset.
    const auto at =
        std::search(file.begin(), file.end(), record.begin(), record.begin() + kFirstSectionTagAt);
    ASSERT_NE(at, file.end());
    at[kFirstSectionTagAt] = 0x55;
    folder.Write("Data/BasicData/CommonEvent.dat", file);
    LoadCommonEventData(list, "BasicData\\CommonEvent.dat");
    // One box comes from the missing file and one from the unknown section tag. Both end with CRLF
    // and the path under Data.
    ASSERT_EQ(capture.boxes().size(), 2u);
    EXPECT_EQ(capture.boxes()[0].text,
              test::Sjis(u8"コモンイベントデータの読み込みに失敗しました") + "\r\n" + path);
    EXPECT_EQ(
        capture.boxes()[1].text,
        test::Sjis(u8"コモンイベントファイルの読み込みに失敗しました。\r\n"
                   u8"データのバージョンが違う可能性があります、最新ツールでロードしてください。") +
            "\r\n" + path);
}

TEST(CommonEventFilesDeathTest, ADamagedDataFileEndsTheProgram) {
    // A forked child would inherit the layer's threads half-way; start it afresh instead.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GameFolderScope folder;
    std::vector<std::uint8_t> bytes =
        tools::WriteCommonEventData(Samples(), CommonEventLayout::kNames, {1, 2, 3});
    // Flips one bit inside the scrambled image. The parser would return kDamaged for this, but the
    // loader ends the program with exit code 1.
    bytes[30] ^= 0x02;
    folder.Write("Data/BasicData/CommonEvent.dat", bytes);
    CommonEventList list;
    EXPECT_EXIT(LoadCommonEventData(list, "BasicData\\CommonEvent.dat"), testing::ExitedWithCode(1),
                "");
}

}  // namespace
}  // namespace game
