// Map events reserved by a script while the title holds the main interpreter: each runs its
// active page once the main interpreter is idle, and only once; a page past the last one and a
// removed event reserve nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/state/variable_store.h"
#include "tests/game/program/demo_run_fixture.h"
#include "tools/lib/data_writers/command_codes.h"
#include "tools/lib/data_writers/command_list_builder.h"
#include "tools/lib/demo/demo_events.h"
#include "tools/lib/demo/demo_map.h"

namespace game {
namespace {

using namespace tools::command_codes;

constexpr std::int32_t kRemoveEvent = 173;
constexpr std::int32_t kReserveEvent = 211;
constexpr std::int32_t kLiteralAssign = 4;
constexpr std::int32_t kLiteralAdd = 4 | (1 << 8);

// The added events, after the demo's own on its start map: by a literal number with page 0,
// by the numbers in V50 (event) and V51 (page 1, the last one), with page 2 of two, and removed
// before its reservation.
enum Added : std::int32_t { kByNumber = 17, kByVariable, kPastLastPage, kRemoved, kEnd };
constexpr std::int32_t kEventVariable = 2000050;
constexpr std::int32_t kPageVariable = 2000051;

// Page p of added event e adds 1 to V(40 + 2 (e - 17) + p).
std::int32_t RunCount(std::int32_t event, int page) {
    return 2000040 + 2 * (event - kByNumber) + page;
}

// Two pages without conditions, so that the second is active; no graphic, started only by a
// confirm at its tile in the top row, where the hero never goes.
MapEvent AddedEvent(std::int32_t number) {
    MapEvent event(number);
    event.x = number - kByNumber;
    event.pages.resize(2);
    for (int page = 0; page < 2; ++page) {
        EventPage& added = event.pages[static_cast<std::size_t>(page)];
        added.commands = tools::CommandListBuilder()
                             .Add(kSetVariable, {RunCount(number, page), 1, 0, kLiteralAdd})
                             .Build();
        added.commandCount = static_cast<std::int32_t>(added.commands.size());
    }
    event.pageCount = 2;
    return event;
}

// In parallel from the first frame: once the title waits at its message, removes one event,
// reserves the four and then waits for good.
CommonEvent ReservingEvent() {
    tools::CommandListBuilder list;
    list.Add(kWait, {30})
        .Add(kRemoveEvent, {kRemoved, 0})
        .Add(kWait, {1})
        .Add(kSetVariable, {kEventVariable, kByVariable, 0, kLiteralAssign})
        .Add(kSetVariable, {kPageVariable, 1, 0, kLiteralAssign})
        .Add(kReserveEvent, {kByNumber, 0})
        .Add(kReserveEvent, {kEventVariable, kPageVariable})
        .Add(kReserveEvent, {kPastLastPage, 2})
        .Add(kReserveEvent, {kRemoved, 0})
        .Add(kEndlessLoop)
        .Add(kWait, {600}, {}, 1)
        .Add(kLoopEnd);
    CommonEvent event;
    event.trigger = kParallelAlways;
    event.commands = list.Build();
    return event;
}

class ReservedMapEvent : public DemoRun {
  protected:
    bool WriteGame(const std::filesystem::path& folder) override {
        MapData map = tools::DemoStartMap();
        tools::AddDemoEvents(map);
        if (map.events.size() != kByNumber)
            return false;
        for (std::int32_t number = kByNumber; number < kEnd; ++number)
            map.events.push_back(AddedEvent(number));
        map.header.eventCount = static_cast<std::int32_t>(map.events.size());
        const std::vector<std::uint8_t> bytes = map.BuildMapImage(ScrambleSeeds{});
        if (!tools::WriteDemoGame(folder, {ReservingEvent()}))
            return false;
        folder_.tree().write("Data/MapData/Start.mps", std::string(bytes.begin(), bytes.end()));
        return true;
    }

    static std::vector<std::int32_t> RunCounts() {
        std::vector<std::int32_t> counts;
        for (std::int32_t event = kByNumber; event < kEnd; ++event) {
            for (int page = 0; page < 2; ++page)
                counts.push_back(TheVariableStore.ReadValueById(RunCount(event, page)));
        }
        return counts;
    }
};

TEST_F(ReservedMapEvent, RunsItsActivePageOnceTheMainInterpreterIsIdleAndOnlyOnce) {
    Start(60);
    ASSERT_EQ(TheVariableStore.ReadValueById(kPageVariable), 1) << "the reservations were made";
    EXPECT_EQ(RunCounts(), std::vector<std::int32_t>(8, 0)) << "the title holds the interpreter";
    LeaveTheTitle();
    const std::vector<std::int32_t> once = {0, 1, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(RunCounts(), once);
    Run(120);
    EXPECT_EQ(RunCounts(), once);
}

}  // namespace
}  // namespace game
