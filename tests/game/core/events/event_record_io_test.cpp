/*
 * Checks the binary readers and writers for map events, pages, commands and move routes, plus
 * map-event lookup, tile-layer resizing and map headers. SampleEvent fills a record that uses
 * nested commands and routes. Written serialises it through WriteMapEvent, so tests can compare
 * bytes, cut them short or patch single bytes. The readers return false on bad input, and the
 * tests check how they pad, clamp or replace values on the way in. The same route reader and
 * writer also run over SaveBuffer.
 */
#include "game/core/events/event_record_io.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/data_files/data_file_buffer.h"
#include "game/core/data_files/save_buffer.h"
#include "game/map/map_state/map_data.h"
#include "game/map/map_state/map_event_lookup.h"
#include "tools/lib/data_writers/command_list_builder.h"

namespace game {
namespace {

// The second step has code 200, no ints and a 254-character text, so the longest text in the
// sample must survive a round trip.
MoveRoute SampleRoute() {
    MoveRoute route;
    route.moveKind = 1;
    route.animationSpeed = 4;
    route.moveSpeed = 5;
    route.moveFrequency = 6;
    route.characterOptions = 0x21;
    route.routeOptions = 3;
    route.steps.push_back({7, {1, -2}, "step"});
    route.steps.push_back({200, {}, std::string(254, 'z')});
    return route;
}

// The first page carries a graphic, a condition, a route and a command holding a route. The second
// page has four options and an empty command list.
MapEvent SampleEvent() {
    MapEvent event(4);
    event.name = "\x95\x5C";  // "表"
    event.x = 3;
    event.y = 9;
    event.pageCount = 2;
    event.extraBytes = {1, 2};
    event.pages[0].graphic.graphicName = "hero.png";
    event.pages[0].conditions.variableIds[1] = 2000005;
    event.pages[0].movement = SampleRoute();
    event.pages[0].commands = tools::CommandListBuilder()
                                  .Add(101, {1, 2}, {"text", ""}, 1)
                                  .AddRoute(201, {-1}, SampleRoute())
                                  .Build();
    // pageCount is 2, so a second page is added to match it.
    event.pages.emplace_back();
    event.pages[1].options = {5, 6, 7, 8};
    event.pages[1].commands = tools::CommandListBuilder().Build();
    return event;
}

std::vector<std::uint8_t> Written(MapEvent event) {
    DataFileBuffer cursor;
    WriteMapEvent(cursor, event);
    return cursor.TakeData();
}

// Writing back what was read must give the same bytes, so the reader and writer agree on every
// field, including nested routes.
TEST(EventRecords, AMapEventRewritesByteExact) {
    const std::vector<std::uint8_t> bytes = Written(SampleEvent());
    DataFileBuffer reader(bytes);
    MapEvent read(0);
    ASSERT_TRUE(ReadMapEvent(reader, read));
    EXPECT_EQ(reader.remaining(), 0u);
    EXPECT_EQ(read.name, "\x95\x5C");
    ASSERT_EQ(read.pages.size(), 2u);
    EXPECT_EQ(read.pages[0].commands[1].route.at(0).steps[1].text, std::string(254, 'z'));
    EXPECT_EQ(Written(read), bytes);
}

// A copied command gets its own strings, but its preparedPointers still point at the cells the
// original points at.
TEST(EventRecords, CopiesAreDeepExceptForPreparedPointers) {
    std::int32_t cell = 5;
    EventCommand command;
    command.strings = {"a"};
    command.preparedPointers = {&cell};
    EventCommand copy = command;
    copy.strings[0] = "b";
    EXPECT_EQ(command.strings[0], "a");
    EXPECT_EQ(copy.preparedPointers[0], &cell);
}

// The last command read is always replaced by code -1. For example, {101, 102, 0} reads as {101,
// 102, -1}, and an empty list with count 0 still reads as a single -1.
TEST(EventRecords, TheLastCommandOfAListBecomesTheEndCommand) {
    struct Case {
        std::vector<std::int32_t> codes;
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {{{101, 102, 0}, {101, 102, -1}}, {{}, {-1}}, {{7}, {-1}}};
    for (const Case& c : cases) {
        DataFileBuffer cursor;
        for (std::int32_t code : c.codes) {
            EventCommand command;
            command.args = {code};
            WriteEventCommand(cursor, command);
        }
        DataFileBuffer reader(cursor.TakeData());
        std::vector<EventCommand> list;
        ASSERT_TRUE(ReadCommandList(reader, static_cast<std::int32_t>(c.codes.size()), list));
        std::vector<std::int32_t> codes;
        for (const auto& command : list)
            codes.push_back(command.args[0]);
        EXPECT_EQ(codes, c.expected);
    }
}

TEST(EventRecords, CommandCountsAndRoutes) {
    // A command stored with no ints reads as code 0; a route count of 2 reads one route.
    DataFileBuffer cursor;
    // These four bytes are the int count, indent, string count and route count (2), following the
    // order given in NegativeCountsAreDamage.
    cursor.WriteDataByte(0);
    cursor.WriteDataByte(0);
    cursor.WriteDataByte(0);
    cursor.WriteDataByte(2);
    WriteMoveRoute(cursor, SampleRoute());
    // This marker byte follows the single route. Reading it next shows that exactly one route was
    // consumed.
    cursor.WriteDataByte(0x55);
    DataFileBuffer reader(cursor.TakeData());
    EventCommand command;
    ASSERT_TRUE(ReadEventCommand(reader, command));
    EXPECT_EQ(command.args, std::vector<std::int32_t>{0});
    ASSERT_EQ(command.route.size(), 1u);
    EXPECT_EQ(command.route[0].steps.size(), 2u);
    EXPECT_EQ(reader.ReadDataByte(), 0x55);
}

// Options shorter than three are padded with zeros to three on reading. Longer ones are kept as
// stored.
TEST(EventRecords, PageOptionsAreGrowOnly) {
    struct Case {
        std::vector<std::uint8_t> stored;
        std::vector<std::uint8_t> read;
    };
    const Case cases[] = {{{5, 6}, {5, 6, 0}}, {{5, 6, 7, 8}, {5, 6, 7, 8}}, {{}, {0, 0, 0}}};
    for (const Case& c : cases) {
        EventPage page;
        page.options = c.stored;
        DataFileBuffer cursor;
        WriteEventPage(cursor, page);
        DataFileBuffer reader(cursor.TakeData());
        EventPage read;
        ASSERT_TRUE(ReadEventPage(reader, read));
        EXPECT_EQ(read.options, c.read);
    }
}

// A page count of 0 still reads as one page, but that page's graphic number comes back as -1
// rather than the written 10.
TEST(EventRecords, PageCountsOfAMapEvent) {
    for (std::int32_t pages : {0, 1, 3}) {
        MapEvent event(1);
        event.pages = std::vector<EventPage>(static_cast<std::size_t>(std::max(pages, 1)));
        for (std::size_t i = 0; i < event.pages.size(); ++i)
            event.pages[i].graphic.graphicNumber = static_cast<std::int32_t>(i) + 10;
        event.pageCount = pages;
        DataFileBuffer reader(Written(event));
        MapEvent read(0);
        ASSERT_TRUE(ReadMapEvent(reader, read));
        EXPECT_EQ(read.pages.size(), static_cast<std::size_t>(std::max(pages, 1)));
        EXPECT_EQ(read.pages[0].graphic.graphicNumber, pages == 0 ? -1 : 10);
    }
}

// Six bytes fill the route's leading byte fields before the step count. A count one over kMaxSteps
// makes the read fail and marks the buffer damaged.
TEST(EventRecords, ARouteOfMoreThan65536StepsIsDamage) {
    DataFileBuffer cursor;
    for (int i = 0; i < 6; ++i)
        cursor.WriteDataByte(1);
    cursor.WriteDataInt(MoveRoute::kMaxSteps + 1);
    DataFileBuffer reader(cursor.TakeData());
    MoveRoute route;
    EXPECT_FALSE(ReadMoveRoute(reader, route));
    EXPECT_TRUE(reader.damaged());
}

// Each strict prefix of a full event must fail cleanly, whatever field the cut lands in.
TEST(EventRecords, EveryTruncationOfAMapEventIsRefusedWithoutACrash) {
    const std::vector<std::uint8_t> bytes = Written(SampleEvent());
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        DataFileBuffer reader(
            std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(size)));
        MapEvent read(0);
        EXPECT_FALSE(ReadMapEvent(reader, read)) << size;
    }
}

// As signed bytes, 0x80 is -128 and 0xFF is -1. Either count being negative makes the command read
// fail.
TEST(EventRecords, NegativeCountsAreDamage) {
    struct Case {
        const char* name;
        int offset;  // of the count in a written command list of one command
        std::uint8_t value;
    };
    // Command: int count byte at 0, the code, indent at 5, string count at 6, route count at 7.
    const Case cases[] = {{"ints", 0, 0x80}, {"strings", 6, 0xFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataFileBuffer cursor;
        WriteEventCommand(cursor, EventCommand{});
        std::vector<std::uint8_t> bytes = cursor.TakeData();
        bytes[static_cast<std::size_t>(c.offset)] = c.value;
        DataFileBuffer reader(bytes);
        EventCommand command;
        EXPECT_FALSE(ReadEventCommand(reader, command));
    }
}

// The route functions also work over SaveBuffer. Dropping the last byte makes the read fail and
// sets readPastEnd instead of damaged.
TEST(EventRecords, RoutesThroughTheSaveCursor) {
    SaveBuffer writer;
    WriteMoveRoute(writer, SampleRoute());
    const std::vector<std::uint8_t> block = writer.block();
    SaveBuffer reader(block);
    MoveRoute read;
    ASSERT_TRUE(ReadMoveRoute(reader, read));
    EXPECT_EQ(read.steps.size(), 2u);
    EXPECT_EQ(read.characterOptions, 0x21);

    SaveBuffer truncated(std::vector<std::uint8_t>(block.begin(), block.end() - 1));
    EXPECT_FALSE(ReadMoveRoute(truncated, read));
    EXPECT_TRUE(truncated.readPastEnd());
}

// The built list reads 1, 2, -1. Position 99 is clamped to commandCount 2, so a code-0 command
// goes in before the end command.
TEST(EventRecords, InsertCommandClampsToTheStoredCount) {
    EventPage page;
    page.commands = tools::CommandListBuilder().Add(1).Add(2).Build();
    page.commandCount = 2;
    page.InsertCommand(99);
    ASSERT_EQ(page.commands.size(), 4u);
    EXPECT_EQ(page.commands[2].args[0], 0);
    EXPECT_EQ(page.commands[3].args[0], -1);
}

// An empty map gives -1. With duplicate numbers, the lower index wins.
TEST(MapEventLookup, FindsTheFirstEventWithTheNumber) {
    MapData map;
    EXPECT_EQ(FindMapEventIndex(map, 3), -1);
    map.events = {MapEvent(1), MapEvent(3), MapEvent(3)};
    map.events[2].x = 7;
    EXPECT_EQ(FindMapEventIndex(map, 3), 1);
    // Renumbering event 0 to 3 returns true and makes it the first match.
    EXPECT_TRUE(SetMapEventId(map.events[0], 3));
    EXPECT_EQ(FindMapEventIndex(map, 3), 0);
}

// Layers are indexed [layer][x][y]. Growing from 10×8 to 12×9 with the clear flag false keeps
// (9,7) and fills new cells with kEmptyTile. A later call with the clear flag true empties the old
// cells too.
TEST(MapEventLookup, ResetMapLayersKeepsOldTilesWhenGrowing) {
    MapData map;
    map.header.width = 10;
    map.header.height = 8;
    ResetMapLayers(map, true, 0, 0);
    map.tileLayers[1][9][7] = 5;
    map.header.width = 12;
    map.header.height = 9;
    ResetMapLayers(map, false, 10, 8);
    EXPECT_EQ(map.tileLayers[1][9][7], 5);
    EXPECT_EQ(map.tileLayers[1][11][8], MapData::kEmptyTile);
    EXPECT_EQ(map.tileLayers[1][9][8], MapData::kEmptyTile);
    EXPECT_EQ(map.tileLayers[2].size(), 12u);
    ResetMapLayers(map, true, 12, 9);
    EXPECT_EQ(map.tileLayers[1][9][7], MapData::kEmptyTile);
}

// The header is read in this order: name, tile set, width, height and event count.
TEST(MapHeader, ReadsItsFieldsInFileOrder) {
    DataFileBuffer cursor;
    cursor.WriteDataString("town");
    for (std::int32_t value : {2, 30, 25, 4})
        cursor.WriteDataInt(value);
    DataFileBuffer reader(cursor.TakeData());
    MapHeader header;
    EXPECT_EQ(header.name, "\x82\xC8\x82\xB5");  // "なし"
    ASSERT_TRUE(ReadMapHeader(reader, header));
    EXPECT_EQ(header.name, "town");
    EXPECT_EQ(header.tileSetNumber, 2);
    EXPECT_EQ(header.width, 30);
    EXPECT_EQ(header.height, 25);
    EXPECT_EQ(header.eventCount, 4);
}

}  // namespace
}  // namespace game
