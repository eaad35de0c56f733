// Copies another program holds locked (a backup or sync tool's flock): passed over, said once
// whenever they leave the copies past their bound, and never opened for writing.
#include <gtest/gtest.h>
#include <sys/inotify.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/save/refused_save.h"
#include "tests/game/save/copies_fixture.h"
#include "tests/support/folder_events.h"

namespace game {
namespace {

// Two copies of the game store in turns until the oldest copies give way, each saying so; then
// another program holds every copy locked. Each writer says once more that its copies now stand
// past the bound, the first held naming, and nothing after.
TEST_F(CopiesGiveWay, CopiesThatCannotGoAfterTheOldestGaveWayAreSaid) {
    SaveCache caches[2];
    testing::internal::CaptureStderr();
    int store = 0;
    for (; store < 12; ++store)
        Store(caches[store % 2], store + 1);
    std::vector<std::string> held;
    for (const auto& [name, size] : CopySizesOf(kSlot))
        held.push_back(Disk("Save/" + name).string());
    ASSERT_EQ(held.size(), static_cast<std::size_t>(kMostCopiesOfASave));
    LockHolder holder(held);
    ASSERT_TRUE(holder.Holding());
    for (; store < 20; ++store)
        Store(caches[store % 2], store + 1);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(holder.Finish(), 0);
    EXPECT_EQ(LinesHolding(printed, "now give way"), 2u) << printed;
    EXPECT_EQ(LinesHolding(printed,
                           "an older copy of it, cannot be removed: its copies now stand "
                           "past 8 copies"),
              2u)
        << printed;
    EXPECT_EQ(LinesHolding(printed, "\n"), static_cast<std::size_t>(kMostCopiesOfASave) + 4)
        << printed;
    EXPECT_EQ(CopySizesOf(kSlot).size(), held.size() + 8);
    const std::vector<std::int32_t> onDisk = ValuesOnDisk(kSlot, kNumber);
    EXPECT_TRUE(OnDisk(onDisk, 19));
    EXPECT_TRUE(OnDisk(onDisk, 20));
}

// A copy another program holds locked stays as it is at every store that passes it over: no
// write is seen on it (a sync client that acts on every file closed after a write would take it
// for changed), nor on any copy, which the game only renames and removes.
TEST_F(CopiesGiveWay, ACopyAnotherProgramHoldsLockedIsNeverOpenedForWriting) {
    MakeCopies({1, 2, 3, 4, 5, 6, 7, 8});
    LockHolder holder({Disk(CopyName(1)).string()});
    ASSERT_TRUE(holder.Holding());
    SaveCache caches[2];
    ReadThenReplaced(caches);
    test::FolderEvents watch(Disk("Save"), IN_CLOSE_WRITE);
    testing::internal::CaptureStderr();
    constexpr int kStores = 6;
    for (int store = 0; store < kStores; ++store)
        Store(caches[store % 2], store + 1);
    testing::internal::GetCapturedStderr();
    const std::vector<test::FolderEvents::Event> written = watch.Take();
    EXPECT_EQ(holder.Finish(), 0);
    EXPECT_FALSE(written.empty()) << "the saves themselves are written";
    for (const test::FolderEvents::Event& event : written)
        EXPECT_EQ(event.name.find(".refused-"), std::string::npos) << event.name;
    EXPECT_TRUE(CopySizesOf(kSlot).contains(fs::path(CopyName(1)).filename().string()));
}

}  // namespace
}  // namespace game
