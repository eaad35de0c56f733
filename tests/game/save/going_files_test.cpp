// Files under the going names of the copies of a save: an empty one, as a game killed between its
// making and the rename onto it leaves, goes at the next keep in its folder, whatever the bound,
// and one a removal at work made is left to it; a going copy the file system refuses to delete
// stays under its going name, said once, and goes at a later keep.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/save/kept_copies.h"
#include "game/save/refused_save.h"
#include "platform/files/file_hooks.h"
#include "tests/game/save/copies_fixture.h"

namespace game {
namespace {

// A removal's mark on a file, as another copy of the game holds it while it lets the file go: a
// lock for reading of the one byte far past the end of any file, its open file's own.
class RemovalMark {
  public:
    explicit RemovalMark(const fs::path& path)
        : descriptor_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct flock mark {};
        mark.l_type = F_RDLCK;
        mark.l_whence = SEEK_SET;
        mark.l_start = off_t{1} << 62;
        mark.l_len = 1;
        taken_ = descriptor_ >= 0 && fcntl(descriptor_, F_OFD_SETLK, &mark) == 0;
    }
    ~RemovalMark() {
        if (descriptor_ >= 0)
            close(descriptor_);
    }
    RemovalMark(const RemovalMark&) = delete;
    RemovalMark& operator=(const RemovalMark&) = delete;
    bool taken() const { return taken_; }

  private:
    int descriptor_;
    bool taken_ = false;
};

// An empty file under a copy's going name, as a game killed between its making and the rename
// onto it leaves, goes at the next keep, the copies within the bound; so too where names are
// taken by mknod. Counter-cases: one whose copy a removal holds at that moment (another copy of
// the game about to rename it there) stays, and so does a going copy holding a save, within the
// bound.
TEST_F(CopiesGiveWay, AnEmptyGoingFileOfAnEndedRunGoesAtTheNextKeep) {
    struct Case {
        const char* what;
        bool linksFail;   // as on an rclone mount, where names are taken by mknod
        bool empty;       // the file under the going name holds nothing, else a save
        bool markedCopy;  // a removal holds the copy of its number at this moment
        bool goes;
    };
    const std::vector<Case> cases = {
        {"an empty going file", false, true, false, true},
        {"an empty going file, links refused with an I/O error", true, true, false, true},
        {"an empty going file whose copy a removal holds", false, true, true, false},
        {"a going copy holding a save, within the bound", false, false, false, false},
    };
    const std::string going =
        "Save/" + GivingWayName(fs::path(SlotFile(kSlot)).filename().string(), 2) + "-1";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        fs::remove_all(Disk("Save"));
        MakeCopies({1, 2, 3});
        if (test.empty)
            ASSERT_EQ(mknod(Disk(going).c_str(), S_IFREG | 0600, 0), 0);
        else
            RenameOver(going, SaveHolding(-22, 10));
        std::optional<RemovalMark> mark;
        if (test.markedCopy) {
            mark.emplace(Disk(CopyName(2)));
            ASSERT_TRUE(mark->taken());
        }
        platform::SetLinksFailWithIoErrors(test.linksFail);
        SaveCache caches[2];
        ReadThenReplaced(caches);
        testing::internal::CaptureStderr();
        Store(caches[0], 10);
        Store(caches[1], 11);
        testing::internal::GetCapturedStderr();
        platform::SetLinksFailWithIoErrors(false);
        EXPECT_EQ(fs::exists(Disk(going)), !test.goes);
        EXPECT_EQ(NamesGivingWay(), test.goes ? 0 : 1);
        const std::vector<std::int32_t> onDisk = ValuesOnDisk(kSlot, kNumber);
        for (const std::int32_t value : {-1, -2, -3, 556, 10, 11})
            EXPECT_TRUE(OnDisk(onDisk, value)) << value;
    }
}

// Another copy of the game stores while a keep is letting a copy go, at each of its names' changes
// in turn, where names are taken by mknod (an empty file first under the going name) or by
// no-replace renames: the empty file under a going name that a running keep made is never taken
// for one of a run that ended to the loss of a save, and every value stored or kept is on disk.
TEST_F(CopiesGiveWay, AStoreBetweenAnotherKeepsStepsLosesNoSave) {
    for (int order = 0; order < 12; ++order) {
        SCOPED_TRACE(order);
        std::mt19937 random(static_cast<std::uint32_t>(order));
        const bool linksFail = random() % 2 == 0;
        fs::remove_all(Disk("Save"));
        MakeCopies({1, 2, 3, 4, 5, 6, 7, 8});
        platform::SetLinksFailWithIoErrors(linksFail);
        SaveCache caches[2];
        ReadThenReplaced(caches);
        testing::internal::CaptureStderr();
        bool between = false;
        {
            const HeldCopyChange held({".giving-way-", ".refused-"}, static_cast<int>(random() % 6),
                                      [&] { Store(caches[1], 20); });
            Store(caches[0], 10);
            between = held.ran();
        }
        Store(caches[1], 21);
        Store(caches[0], 11);
        testing::internal::GetCapturedStderr();
        platform::SetLinksFailWithIoErrors(false);
        EXPECT_EQ(NamesGivingWay(), 0);
        for (const auto& [name, size] : CopySizesOf(kSlot))
            EXPECT_GT(size, 0u) << name;
        EXPECT_LE(CopySizesOf(kSlot).size(), static_cast<std::size_t>(kMostCopiesOfASave));
        const std::vector<std::int32_t> onDisk = ValuesOnDisk(kSlot, kNumber);
        for (const std::int32_t value : {556, 10, 21, 11})
            EXPECT_TRUE(OnDisk(onDisk, value)) << value;
        EXPECT_TRUE(!between || OnDisk(onDisk, 20));
    }
}

// An rclone mount of an SMB share without a cache of writes refuses for a while to delete a copy
// renamed to its going name, and to rename it again (the share still holds the file open after a
// read). Three copies of the game storing in turns leave such copies under their going names, and
// each says once that a copy cannot be removed, naming it there, never that another copy of the
// game kept a file there. Once the mount lets them go, they go at the next keeps, and the copies
// are within their bound again, each writer's last value on disk.
TEST_F(CopiesGiveWay, CopiesTheFileSystemRefusesToDeleteStayGoingAndGoLater) {
    platform::SetLinksFailWithIoErrors(true);
    platform::SetRemovalsFailWithIoErrors(true);
    platform::SetEntryChangeHook(
        [](const std::string& diskPath, void*) {
            if (fs::path(diskPath).filename().string().starts_with(".giving-way-"))
                platform::FailNextRenames(1);
        },
        nullptr);
    SaveCache caches[3];
    std::int32_t last[3] = {};
    int store = 0;
    testing::internal::CaptureStderr();
    for (; store < 30; ++store) {
        last[store % 3] = 1000 * (store % 3) + store + 1;
        Store(caches[store % 3], last[store % 3]);
    }
    std::string printed = testing::internal::GetCapturedStderr();
    platform::SetEntryChangeHook(nullptr, nullptr);
    platform::FailNextRenames(0);
    platform::SetRemovalsFailWithIoErrors(false);
    EXPECT_EQ(printed.find("another copy of the game"), std::string::npos) << printed;
    EXPECT_EQ(LinesHolding(printed, "cannot be removed"), 3u) << printed;
    EXPECT_EQ(LinesHolding(printed, "and Save\\.giving-way-"), 3u) << printed;
    EXPECT_GT(NamesGivingWay(), 0);

    testing::internal::CaptureStderr();
    for (const int end = store + 3; store < end; ++store) {
        last[store % 3] = 1000 * (store % 3) + store + 1;
        Store(caches[store % 3], last[store % 3]);
    }
    printed = testing::internal::GetCapturedStderr();
    platform::SetLinksFailWithIoErrors(false);
    EXPECT_EQ(printed.find("another copy of the game"), std::string::npos) << printed;
    EXPECT_EQ(NamesGivingWay(), 0);
    EXPECT_EQ(CopySizesOf(kSlot).size(), static_cast<std::size_t>(kMostCopiesOfASave));
    const std::vector<std::int32_t> onDisk = ValuesOnDisk(kSlot, kNumber);
    for (const std::int32_t value : last)
        EXPECT_TRUE(OnDisk(onDisk, value)) << value;
}

}  // namespace
}  // namespace game
