// The copies' bound holds whatever stands in the way: a copy that cannot go is passed over and
// the next goes, a keep cut short leaves nothing behind, and a file system without no-replace
// renames or hard links keeps copies too.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/save/refused_save.h"
#include "platform/files/file_hooks.h"
#include "tests/game/save/copies_fixture.h"
#include "tests/support/file_permissions_scope.h"
#include "tests/support/sjis.h"

namespace game {
namespace {

std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

std::string Repeated(const std::string& part, int times) {
    std::string whole;
    for (int time = 0; time < times; ++time)
        whole += part;
    return whole;
}

// Two copies of the game store in turns 60 times into a save whose oldest copy cannot go (the
// first copy kept refuses its rename, as an immutable file does), or whose name leaves little
// room: a name of 238 bytes, or of 78 Japanese characters, where the copies' names fit and no
// longer name could. The copies stay within the bound plus the one that cannot go, and each
// writer's lines stop once they give way or stand past the bound. A plain name is the
// counter-case.
TEST_F(CopiesGiveWay, ACopyThatCannotGoIsPassedOverAndTheNextGoes) {
    struct Case {
        const char* what;
        std::string name;      // in the game's text
        std::string diskName;  // on disk
        bool firstCopyStays;
        std::size_t copies;
    };
    const std::vector<Case> cases = {
        {"a plain name", "Plain.sav", "Plain.sav", false, 8},
        {"a name of 238 bytes", std::string(234, 'n') + ".sav", std::string(234, 'n') + ".sav",
         false, 8},
        {"a name of 78 Japanese characters", Repeated(test::Sjis(u8"あ"), 78) + ".sav",
         Repeated(Utf8(u8"あ"), 78) + ".sav", false, 8},
        {"an oldest copy that cannot be renamed", "Fixed.sav", "Fixed.sav", true, 9},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        fs::remove_all(Disk("Save"));
        fs::create_directories(Disk("Save"));
        std::string fixed = "/" + test.diskName + ".refused-1";
        if (test.firstCopyStays) {
            platform::SetEntryChangeHook(
                [](const std::string& diskPath, void* context) {
                    if (diskPath.ends_with(*static_cast<std::string*>(context)))
                        platform::FailNextRenames(1);
                },
                &fixed);
        }
        SaveCache caches[2];
        testing::internal::CaptureStderr();
        for (int store = 0; store < 60; ++store)
            StoreNamed(caches[store % 2], test.name, store + 1);
        const std::string printed = testing::internal::GetCapturedStderr();
        platform::SetEntryChangeHook(nullptr, nullptr);
        EXPECT_EQ(CopiesNamed(test.diskName).size(), test.copies);
        // A line for each copy up to the bound, then one for each writer.
        EXPECT_EQ(LinesHolding(printed, "\n"), static_cast<std::size_t>(kMostCopiesOfASave) + 2)
            << printed;
        EXPECT_EQ(LinesHolding(printed, test.firstCopyStays ? "cannot be removed" : "give way"), 2u)
            << printed;
        EXPECT_EQ(NamesGivingWay(), 0);
    }
}

// Another program gives every copy new bytes as it is about to go, at every keep: no copy the
// game listed is there to go, so none goes and none of that program's files is lost; each writer
// says so once, not at every store, and each one's last save stays.
TEST_F(CopiesGiveWay, CopiesReplacedAsTheyGoAreSaidOnce) {
    struct Swap {
        CopiesGiveWay* test;
        int swaps = 0;
    } swap{this};
    platform::SetEntryChangeHook(
        [](const std::string& diskPath, void* context) {
            auto& swap = *static_cast<Swap*>(context);
            const std::string name = fs::path(diskPath).filename().string();
            if (name.find(".refused-") != std::string::npos)
                swap.test->RenameOver("Save/" + name, swap.test->SaveHolding(-++swap.swaps, 10));
        },
        &swap);
    SaveCache caches[2];
    testing::internal::CaptureStderr();
    for (int store = 0; store < 20; ++store)
        Store(caches[store % 2], store + 1);
    const std::string printed = testing::internal::GetCapturedStderr();
    platform::SetEntryChangeHook(nullptr, nullptr);
    EXPECT_GT(swap.swaps, 0);
    EXPECT_EQ(LinesHolding(printed, "\n"), static_cast<std::size_t>(kMostCopiesOfASave) + 2)
        << printed;
    EXPECT_EQ(LinesHolding(printed, "cannot be removed"), 2u) << printed;
    EXPECT_EQ(CopySizesOf(kSlot).size(), 18u) << "a copy for each keep";
    const std::vector<std::int32_t> onDisk = ValuesOnDisk(kSlot, kNumber);
    EXPECT_TRUE(OnDisk(onDisk, 19));
    EXPECT_TRUE(OnDisk(onDisk, 20));
    EXPECT_EQ(NamesGivingWay(), 0);
}

// A keep stopped in the middle (the game killed there) leaves a file under a name it was taking:
// the copy going, under the game's own name it was renamed to; or, where the file system has
// plain renames only, the empty file that took a name before the rename onto it, the game's own
// name or the name of the copy being kept. The next keep lets that file go first, and the copies
// are within their bound again, each of the others still there.
TEST_F(CopiesGiveWay, AKeepCutShortLeavesNothingBehind) {
    struct Case {
        const char* what;
        bool plainRenamesOnly;
        const char* stoppedAt;
        int namesGivingWay;
        std::size_t copies;
    };
    const std::vector<Case> cases = {
        {"a copy under the game's own name", false, "giving-way", 1, 7},
        {"an empty file under the game's own name, plain renames only", true, "giving-way", 1, 8},
        {"an empty file under the name of the copy kept, plain renames only", true, ".refused-9", 0,
         8},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        fs::remove_all(Disk("Save"));
        platform::SetPlainRenamesOnly(test.plainRenamesOnly);
        MakeCopies({1, 2, 3, 4, 5, 6, 7, 8});
        SaveCache writer;
        Read(writer);
        RenameOver(SlotFile(kSlot), SaveHolding(555, 10));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::SetEntryChangeHook(
                [](const std::string& diskPath, void* stoppedAt) {
                    if (diskPath.find(static_cast<const char*>(stoppedAt)) != std::string::npos)
                        _exit(0);
                },
                const_cast<char*>(test.stoppedAt));
            Store(writer, 10);
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "stopped in the keep";
        ASSERT_EQ(NamesGivingWay(), test.namesGivingWay);
        ASSERT_EQ(CopySizesOf(kSlot).size(), test.copies);

        testing::internal::CaptureStderr();
        Store(writer, 11);
        testing::internal::GetCapturedStderr();
        platform::SetPlainRenamesOnly(false);
        EXPECT_EQ(NamesGivingWay(), 0);
        const std::map<std::string, std::uintmax_t> copies = CopySizesOf(kSlot);
        EXPECT_EQ(copies.size(), static_cast<std::size_t>(kMostCopiesOfASave));
        for (const auto& [name, size] : copies)
            EXPECT_GT(size, 0u) << name;
        const std::vector<std::int32_t> onDisk = ValuesOnDisk(kSlot, kNumber);
        EXPECT_EQ(ValueInFile(kSlot, kNumber), 11);
        EXPECT_TRUE(OnDisk(onDisk, 555));
        for (const std::int32_t copy : {-2, -3, -4, -5, -6, -7, -8})
            EXPECT_TRUE(OnDisk(onDisk, copy)) << copy;
    }
}

// A file another program holds locked (a backup tool's flock) cannot go: two copies of the game
// storing in turns pass it over as a copy that cannot go, and let the next go. The copies stay
// within the bound plus those held, and each writer names the first held copy once, in its line
// that the copies stand past the bound. So too where the copies may not be written (mode 444, the
// game run by a user other than root).
TEST_F(CopiesGiveWay, ACopyAnotherProgramHoldsLockedIsPassedOverAsOneThatCannotGo) {
    struct Case {
        const char* what;
        std::vector<int> held;
        int stores;
        bool readOnly = false;
    };
    const std::vector<Case> cases = {
        {"the oldest copy held", {1}, 3},
        {"every copy held", {1, 2, 3, 4, 5, 6, 7, 8}, 20},
        {"every copy held, of mode 444", {1, 2, 3, 4, 5, 6, 7, 8}, 20, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        fs::remove_all(Disk("Save"));
        MakeCopies({1, 2, 3, 4, 5, 6, 7, 8});
        std::vector<std::string> held;
        for (const int number : test.held) {
            held.push_back(Disk(CopyName(number)).string());
            if (test.readOnly)
                fs::permissions(held.back(), fs::perms::owner_read | fs::perms::group_read |
                                                 fs::perms::others_read);
        }
        LockHolder holder(held);
        ASSERT_TRUE(holder.Holding());
        SaveCache caches[2];
        ReadThenReplaced(caches);
        testing::internal::CaptureStderr();
        {
            std::optional<test::FilePermissionsScope> permissions;
            if (test.readOnly)
                permissions.emplace();
            for (int store = 0; store < test.stores; ++store)
                Store(caches[store % 2], store + 1);
        }
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(holder.Finish(), 0);
        const std::map<std::string, std::uintmax_t> copies = CopySizesOf(kSlot);
        EXPECT_EQ(copies.size(), kMostCopiesOfASave + test.held.size());
        for (const int number : test.held)
            EXPECT_TRUE(copies.contains(fs::path(CopyName(number)).filename().string()));
        EXPECT_EQ(LinesHolding(printed,
                               "and Save\\SaveData03.sav.refused-1, an older copy of it, "
                               "cannot be removed: its copies now stand past 8 copies"),
                  2u)
            << printed;
        EXPECT_EQ(LinesHolding(printed, "give way"), 0u) << printed;
        const std::vector<std::int32_t> onDisk = ValuesOnDisk(kSlot, kNumber);
        EXPECT_TRUE(OnDisk(onDisk, test.stores - 1));
        EXPECT_TRUE(OnDisk(onDisk, test.stores));
        EXPECT_EQ(NamesGivingWay(), 0);
    }
}

// On file systems without no-replace renames: with plain renames only and no hard links, where a
// rename gives the file the time of the rename (FAT through FUSE), with hard links that show the
// file under a new number (a folder reached over SSH), or with hard links refused by an I/O error
// (an rclone mount). Three copies of the game storing in turns
// keep copies and let them go as anywhere: each one's last value is on disk at the end, the copies
// are 8, and a keep changes the names of the copies it lets go and no other.
TEST_F(CopiesGiveWay, FileSystemsWithoutNoReplaceRenamesKeepCopies) {
    struct FileSystem {
        const char* what;
        bool plainRenamesOnly;
        bool linksMakeNewFiles;
        bool linksFail;
        // The copies' names a store changes at most: the one let go, and, where a name is taken
        // by an empty file of its own, the one kept, taken first by that file.
        int namesAStore;
    };
    const std::vector<FileSystem> fileSystems = {
        {"plain renames only (FAT through FUSE)", true, false, false, 2},
        {"links that show a new number (over SSH)", false, true, false, 1},
        {"links refused with an I/O error (an rclone mount)", false, false, true, 2},
    };
    for (const FileSystem& fileSystem : fileSystems) {
        SCOPED_TRACE(fileSystem.what);
        fs::remove_all(Disk("Save"));
        platform::SetPlainRenamesOnly(fileSystem.plainRenamesOnly);
        platform::SetLinksMakeNewFiles(fileSystem.linksMakeNewFiles);
        platform::SetLinksFailWithIoErrors(fileSystem.linksFail);
        int copiesTouched = 0;
        platform::SetEntryChangeHook(
            [](const std::string& diskPath, void* touched) {
                *static_cast<int*>(touched) += diskPath.find(".refused-") != std::string::npos;
            },
            &copiesTouched);
        SaveCache caches[3];
        std::int32_t last[3] = {};
        constexpr int kStores = 60;
        testing::internal::CaptureStderr();
        for (int store = 0; store < kStores; ++store) {
            const int writer = store % 3;
            last[writer] = 1000 * writer + store + 1;
            Store(caches[writer], last[writer]);
        }
        const std::string printed = testing::internal::GetCapturedStderr();
        platform::SetEntryChangeHook(nullptr, nullptr);
        platform::SetPlainRenamesOnly(false);
        platform::SetLinksMakeNewFiles(false);
        platform::SetLinksFailWithIoErrors(false);
        EXPECT_EQ(printed.find("cannot be kept aside"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("cannot be removed"), std::string::npos) << printed;
        const std::vector<std::int32_t> onDisk = ValuesOnDisk(kSlot, kNumber);
        for (const std::int32_t value : last)
            EXPECT_TRUE(OnDisk(onDisk, value)) << value;
        EXPECT_EQ(CopySizesOf(kSlot).size(), static_cast<std::size_t>(kMostCopiesOfASave));
        EXPECT_EQ(NamesGivingWay(), 0);
        EXPECT_LE(copiesTouched, fileSystem.namesAStore * kStores) << "copies' names changed";
    }
}

}  // namespace
}  // namespace game
