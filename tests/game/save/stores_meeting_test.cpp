// Two copies of the game whose stores into one slot meet at the rename that puts one of them in
// place: the other's save, put there between the first's checks and its rename, is kept aside as
// any changed save is, on file systems with renames that swap two names, with no-replace renames
// only, and with plain renames only.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/save/save_cache.h"
#include "platform/files/file_hooks.h"
#include "tests/game/save/copies_fixture.h"
#include "tests/support/rename_kinds.h"

namespace game {
namespace {

// Runs an action once, at the `skip`+1-th change of the slot's name while a save's new file waits
// beside it (its rename's moment): another copy of the game acting between a store's checks and
// its rename.
class AtTheRename {
  public:
    AtTheRename(fs::path saveFolder, int skip, std::function<void()> action)
        : saveFolder_(std::move(saveFolder)), skip_(skip), action_(std::move(action)) {
        platform::SetEntryChangeHook(&Tell, this);
    }
    ~AtTheRename() { platform::SetEntryChangeHook(nullptr, nullptr); }
    AtTheRename(const AtTheRename&) = delete;
    AtTheRename& operator=(const AtTheRename&) = delete;

    bool ran() const { return ran_; }

  private:
    bool NewFileWaits() const {
        for (const fs::directory_entry& entry : fs::directory_iterator(saveFolder_))
            if (entry.path().filename().string().starts_with(".replacement."))
                return true;
        return false;
    }
    static void Tell(const std::string& diskPath, void* context) {
        auto& held = *static_cast<AtTheRename*>(context);
        if (held.ran_ || !diskPath.ends_with("/SaveData03.sav") || !held.NewFileWaits() ||
            held.skip_-- > 0)
            return;
        held.ran_ = true;
        held.action_();
    }

    fs::path saveFolder_;
    int skip_;
    std::function<void()> action_;
    bool ran_ = false;
};

using StoresMeeting = CopiesGiveWay;

// The first copy stores 1, the second 2, then the first 3, and the second acts at that store's
// rename. The second's store there is kept aside, whether the slot then held the file the first
// saw (its own 1, read by the second) or none (the second's 2, which the first kept aside before
// writing); and so is one that comes between a swap that found the slot empty and the rename that
// fills it. A read there, or nothing, keeps nothing more.
TEST_F(StoresMeeting, TheOtherCopysStoreAtTheRenameIsKept) {
    enum class Meanwhile { kNothing, kReads, kStores };
    struct Case {
        const char* what;
        // The second copy stores 2 before the first stores 3.
        bool secondStoresFirst;
        Meanwhile meanwhile;
        // The change of the slot's name the second copy acts at: the rename's first look, or,
        // where renames swap, the no-replace rename after a swap found the slot empty.
        int skip;
        std::vector<std::int32_t> onDisk;
        std::size_t kept;
        // The second's save cannot be kept aside (its rename fails): the first's is not written.
        bool keepFails = false;
    };
    const std::vector<Case> cases = {
        {"nothing meanwhile", true, Meanwhile::kNothing, 0, {2, 3}, 1},
        {"a read meanwhile", true, Meanwhile::kReads, 0, {2, 3}, 1},
        {"a store into the slot the first emptied", true, Meanwhile::kStores, 0, {2, 3, 4}, 2},
        {"a store over the file the first saw", false, Meanwhile::kStores, 0, {3, 4}, 1},
        {"a store after a swap found the slot empty", true, Meanwhile::kStores, 1, {2, 3, 4}, 2},
        {"a store that cannot be kept aside", true, Meanwhile::kStores, 0, {2, 4}, 1, true},
    };
    for (const test::RenameKind& kind : test::kRenameKinds) {
        for (const Case& test : cases) {
            SCOPED_TRACE(test.what);
            SCOPED_TRACE(kind.what);
            // Only where renames swap is there a no-replace rename after a swap.
            if (test.skip > 0 && (kind.noExchange || kind.plainRenamesOnly))
                continue;
            fs::remove_all(Disk("Save"));
            test::RenameAs(kind);
            SaveCache first;
            SaveCache second;
            testing::internal::CaptureStderr();
            Store(first, 1);
            if (test.secondStoresFirst)
                Store(second, 2);
            bool ran = false;
            {
                const AtTheRename held(Disk("Save"), test.skip, [&] {
                    if (test.meanwhile == Meanwhile::kReads)
                        Read(second);
                    else if (test.meanwhile == Meanwhile::kStores)
                        Store(second, 4);
                    if (test.keepFails)
                        platform::FailNextRenames(1);
                });
                Store(first, 3);
                ran = held.ran();
            }
            const std::string printed = testing::internal::GetCapturedStderr();
            platform::SetNoRenameExchange(false);
            platform::SetPlainRenamesOnly(false);
            EXPECT_TRUE(ran);
            EXPECT_EQ(ValueInFile(kSlot, kNumber), test.keepFails ? 4 : 3);
            EXPECT_EQ(LinesHolding(printed, "cannot be kept aside; it is not replaced"),
                      test.keepFails ? 1u : 0u)
                << printed;
            EXPECT_EQ(LinesHolding(printed,
                                   "The save Save\\SaveData03.sav cannot be written; the "
                                   "file on disk stays as it was"),
                      test.keepFails ? 1u : 0u)
                << printed;
            const std::vector<std::int32_t> onDisk = ValuesOnDisk(kSlot, kNumber);
            for (const std::int32_t value : test.onDisk)
                EXPECT_TRUE(OnDisk(onDisk, value)) << value << "\n" << printed;
            EXPECT_EQ(CopySizesOf(kSlot).size(), test.kept) << printed;
            EXPECT_EQ(LinesHolding(printed,
                                   "changed on disk since the game last read or wrote it; "
                                   "it is kept as"),
                      test.kept)
                << printed;
            for (const fs::directory_entry& entry : fs::directory_iterator(Disk("Save")))
                EXPECT_FALSE(entry.path().filename().string().starts_with(".replacement."));
        }
    }
}

}  // namespace
}  // namespace game
