// The removal of a file listed before, only while its name still holds it: whatever another
// program or another removal does between the listing and the removal, no other file is lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "layer/core/layer_api.h"
#include "platform/files/file_hooks.h"
#include "platform/files/file_system.h"
#include "tests/layer/core/files/server_held_reads.h"
#include "tests/support/file_permissions_scope.h"
#include "tests/support/paused_process.h"
#include "tests/support/temp_tree.h"

namespace {

class ListedFileRemoval : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(platform::SetCurrentFolder(tree.root().string())); }
    void TearDown() override {
        platform::SetEntryChangeHook(nullptr, nullptr);
        platform::SetHoldStepHook(nullptr, nullptr);
        platform::FailNextRemovalMarks(0);
        platform::FailNextRenames(0);
        platform::SetPlainRenamesOnly(false);
        platform::SetLinksMakeNewFiles(false);
        platform::SetLinksFailWithIoErrors(false);
        platform::SetByteLocksNeverRefused(false);
        platform::DenyReads(false);
    }

    // The file systems a removal meets, and a file it can open but not read.
    struct Setting {
        const char* what;
        bool plainRenamesOnly;
        bool unreadable;
        bool linksMakeNewFiles = false;
        bool linksFail = false;
    };
    static std::vector<Setting> Settings() {
        return {{"no-replace renames", false, false},
                {"plain renames that set the time (FAT through FUSE)", true, false},
                {"a file that cannot be read", false, true},
                {"a file that cannot be read, plain renames that set the time", true, true},
                {"links that show a new number (over SSH)", false, false, true},
                {"links refused with an I/O error (an rclone mount)", false, false, false, true}};
    }
    // Locks of bytes as most file systems keep them, and as one that forwards them to a holder of
    // its own (bindfs --enable-lock-forwarding), where none refuses another.
    struct LockSetting {
        const char* what;
        bool neverRefused;
    };
    static std::vector<LockSetting> LockSettings() {
        return {{"locks of bytes kept", false}, {"locks of bytes forwarded, never refused", true}};
    }

    void Use(const Setting& setting) {
        platform::SetPlainRenamesOnly(setting.plainRenamesOnly);
        platform::SetLinksMakeNewFiles(setting.linksMakeNewFiles);
        platform::SetLinksFailWithIoErrors(setting.linksFail);
        platform::DenyReads(setting.unreadable);
    }

    layer::FileStamp Listed(const char* path) const {
        layer::FileStamp stamp;
        EXPECT_EQ(layer::GetEntryStamp(path, &stamp), layer::kPathFile);
        return stamp;
    }
    int Remove(const layer::FileStamp& listed) {
        return layer::RemoveListedFile("Save\\copy-1", &listed, ".going-1", leftGoing,
                                       sizeof leftGoing);
    }
    // Another program's new file under a name, as a sync client puts one.
    void PutOther(const std::string& name, const std::string& bytes) {
        tree.write("Save/incoming", bytes);
        std::filesystem::rename(tree.path("Save/incoming"), tree.path("Save/" + name));
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(tree.path("Save")))
            names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        return names;
    }
    // Runs actions before the changes of names, the first before the first change, and so on.
    void BeforeChanges(std::vector<std::function<void()>> actions) {
        actions_ = std::move(actions);
        platform::SetEntryChangeHook(
            [](const std::string&, void* context) {
                auto& actions = *static_cast<std::vector<std::function<void()>>*>(context);
                if (actions.empty())
                    return;
                const std::function<void()> action = actions.front();
                actions.erase(actions.begin());
                action();
            },
            &actions_);
    }

    // Runs an action at every step of a removal's hold (the steps where another removal or another
    // program's lock may come or go).
    void AtHoldSteps(std::function<void(platform::HoldStep)> action) {
        holdStepAction_ = std::move(action);
        platform::SetHoldStepHook(
            [](platform::HoldStep step, void* context) {
                (*static_cast<std::function<void(platform::HoldStep)>*>(context))(step);
            },
            &holdStepAction_);
    }

    test::TempTree tree;
    char leftGoing[64] = {};
    std::vector<std::function<void()>> actions_;
    std::function<void(platform::HoldStep)> holdStepAction_;
};

// Another program's lock of a file (a backup or sync tool's), through an open file of its own:
// a flock, shared or not, or a lock of the whole file's bytes, for reading or for writing.
class OtherProgramsLock {
  public:
    enum Kind { kNone, kFlock, kSharedFlock, kReadLockOfBytes, kWriteLockOfBytes };
    OtherProgramsLock(const std::filesystem::path& path, Kind kind)
        : descriptor_(open(path.c_str(), O_RDWR | O_CLOEXEC)), kind_(kind) {}
    ~OtherProgramsLock() {
        if (descriptor_ >= 0)
            close(descriptor_);
    }
    OtherProgramsLock(const OtherProgramsLock&) = delete;
    OtherProgramsLock& operator=(const OtherProgramsLock&) = delete;

    // Takes it where nothing stands in its way: true when it is held.
    bool Take() {
        if (!held_ && kind_ != kNone)
            held_ = Lock(kind_ == kFlock ? LOCK_EX : LOCK_SH,
                         kind_ == kWriteLockOfBytes ? F_WRLCK : F_RDLCK);
        return held_;
    }
    void LetGo() {
        if (held_)
            Lock(LOCK_UN, F_UNLCK);
        held_ = false;
    }
    bool held() const { return held_; }

  private:
    bool Lock(int flockOperation, short byteLock) {
        if (kind_ == kFlock || kind_ == kSharedFlock)
            return flock(descriptor_, flockOperation | LOCK_NB) == 0;
        struct flock whole {};
        whole.l_type = byteLock;
        whole.l_whence = SEEK_SET;
        return fcntl(descriptor_, F_OFD_SETLK, &whole) == 0;
    }

    int descriptor_;
    Kind kind_;
    bool held_ = false;
};

TEST_F(ListedFileRemoval, TheFileListedGoesAndNothingElse) {
    for (const Setting& setting : Settings()) {
        SCOPED_TRACE(setting.what);
        Use(setting);
        tree.write("Save/copy-1", "listed");
        tree.write("Save/other", "other");
        EXPECT_EQ(Remove(Listed("Save\\copy-1")), layer::kListedFileRemoved);
        EXPECT_EQ(Names(), std::vector<std::string>{"other"});
        std::filesystem::remove(tree.path("Save/other"));
    }
}

// A file system that keeps a file open on its server while it is open here after a read through
// it, refusing meanwhile to delete (an rclone mount of an SMB share without a cache of writes),
// and shows a file renamed under a new number, so that its bytes are compared there: the file held
// is never read through the open that holds it, and the file listed goes. So too on any file
// system where its number stays.
TEST_F(ListedFileRemoval, TheHeldFileIsReadThroughAnOpenClosedBeforeItGoes) {
    for (const Setting& setting :
         {Setting{"links that show a new number", false, false, true},
          Setting{"links refused with an I/O error", false, false, false, true},
          Setting{"no-replace renames", false, false}}) {
        SCOPED_TRACE(setting.what);
        Use(setting);
        tree.write("Save/copy-1", "listed");
        test::SetReadsHoldFilesOnTheServer(true);
        const int removed = Remove(Listed("Save\\copy-1"));
        test::SetReadsHoldFilesOnTheServer(false);
        EXPECT_EQ(removed, layer::kListedFileRemoved);
        EXPECT_TRUE(Names().empty());
        std::filesystem::remove(tree.path("Save/copy-1"));
        std::filesystem::remove(tree.path("Save/.going-1-1"));
    }
}

// What another program or another removal did between the listing and the removal.
TEST_F(ListedFileRemoval, AnotherFileUnderTheNameIsLeftOrPutBack) {
    tree.write("Save/copy-1", "listed");
    layer::FileStamp listed = Listed("Save\\copy-1");
    std::filesystem::remove(tree.path("Save/copy-1"));
    EXPECT_EQ(Remove(listed), layer::kListedFileGone) << "removed before";

    tree.write("Save/copy-1", "listed");
    listed = Listed("Save\\copy-1");
    PutOther("copy-1", "other");
    EXPECT_EQ(Remove(listed), layer::kListedFileAnother) << "replaced before";
    EXPECT_EQ(tree.read("Save/copy-1"), "other");

    listed = Listed("Save\\copy-1");
    BeforeChanges({[&] { PutOther("copy-1", "replaced meanwhile"); }});
    EXPECT_EQ(Remove(listed), layer::kListedFileAnother) << "replaced as it was renamed";
    EXPECT_EQ(tree.read("Save/copy-1"), "replaced meanwhile");
    EXPECT_EQ(Names(), std::vector<std::string>{"copy-1"});

    listed = Listed("Save\\copy-1");
    BeforeChanges({[&] { PutOther("copy-1", "third"); }, [&] { PutOther("copy-1", "fourth"); }});
    EXPECT_EQ(Remove(listed), layer::kListedFileLeftGoing) << "its name taken again";
    EXPECT_STREQ(leftGoing, ".going-1-1");
    EXPECT_EQ(tree.read("Save/.going-1-1"), "third");
    EXPECT_EQ(tree.read("Save/copy-1"), "fourth");
}

// Another file of the listed one's size and time, put under its name as it is renamed (the listed
// one deleted first, its number free to be given again), is told from it wherever a rename keeps
// no time or no number, and put back.
TEST_F(ListedFileRemoval, AnotherFileOfTheSameSizeIsPutBack) {
    for (const Setting& setting : Settings()) {
        SCOPED_TRACE(setting.what);
        Use(setting);
        tree.write("Save/copy-1", "listed");
        const layer::FileStamp listed = Listed("Save\\copy-1");
        BeforeChanges({[&] {
            const auto time = std::filesystem::last_write_time(tree.path("Save/copy-1"));
            std::filesystem::remove(tree.path("Save/copy-1"));
            PutOther("copy-1", "LISTED");
            std::filesystem::last_write_time(tree.path("Save/copy-1"), time);
        }});
        EXPECT_EQ(Remove(listed), layer::kListedFileAnother);
        EXPECT_EQ(tree.read("Save/copy-1"), "LISTED");
        EXPECT_EQ(Names(), std::vector<std::string>{"copy-1"});
        std::filesystem::remove(tree.path("Save/copy-1"));
    }
}

// A file that cannot go stays where it is: its rename fails, every name of the caller's is
// taken, or the name is no plain ASCII name of the folder's.
TEST_F(ListedFileRemoval, AFileThatCannotGoStays) {
    tree.write("Save/copy-1", "listed");
    const layer::FileStamp listed = Listed("Save\\copy-1");
    platform::FailNextRenames(1);
    EXPECT_EQ(Remove(listed), layer::kListedFileStays);
    for (int number = 1; number <= 16; ++number)
        std::filesystem::create_directory(tree.path("Save/.going-1-" + std::to_string(number)));
    EXPECT_EQ(Remove(listed), layer::kListedFileStays) << "every going name held";
    for (const char* going_name : {"", "a\\b", "a/b", "..", "\x95\x5C"})
        EXPECT_EQ(layer::RemoveListedFile("Save\\copy-1", &listed, going_name, nullptr, 0),
                  layer::kListedFileStays)
            << going_name;
    EXPECT_EQ(tree.read("Save/copy-1"), "listed");
    EXPECT_EQ(Names().size(), 17u);
}

// A file another removal holds is left to it, that removal running in another process (another
// copy of the game) or in this one: the two never take one file for two, nor the other removal
// for another program, where locks of bytes refuse no other too (forwarded by the file system).
TEST_F(ListedFileRemoval, AFileAnotherRemovalHoldsIsLeftToIt) {
    for (const LockSetting& locks : LockSettings())
        for (const bool otherProcess : {true, false}) {
            SCOPED_TRACE(otherProcess ? "in another process" : "in this process");
            SCOPED_TRACE(locks.what);
            platform::SetByteLocksNeverRefused(locks.neverRefused);
            tree.write("Save/copy-1", "listed");
            const layer::FileStamp listed = Listed("Save\\copy-1");
            int here = -1;
            const auto removeHere = [&] { here = Remove(listed); };
            const auto removeThere = [&](test::PausedProcess& self) {
                BeforeChanges({[&] { self.Pause(); }});
                return Remove(listed);
            };
            if (otherProcess) {
                test::PausedProcess other(removeThere);
                ASSERT_TRUE(other.WaitForPause());
                removeHere();
                EXPECT_EQ(tree.read("Save/copy-1"), "listed");
                EXPECT_EQ(other.Finish(), layer::kListedFileRemoved);
            } else {
                BeforeChanges({removeHere});
                EXPECT_EQ(Remove(listed), layer::kListedFileRemoved);
            }
            EXPECT_EQ(here, layer::kListedFileGone);
            EXPECT_TRUE(Names().empty());
        }
}

// A file another program holds locked (a backup or sync tool's flock, shared or not, or a lock of
// the whole file by fcntl) cannot go while it holds it, and stays, a file the removal may not
// write too (mode 444); let go of, it goes.
TEST_F(ListedFileRemoval, AFileAnotherProgramHoldsLockedStays) {
    struct Hold {
        const char* what;
        std::function<bool(int descriptor)> lock;
        // The file of mode 444, and the removal without the right to write it.
        bool readOnly = false;
    };
    const auto exclusiveFlock = [](int descriptor) { return flock(descriptor, LOCK_EX) == 0; };
    const std::vector<Hold> holds = {
        {"flock, exclusive", exclusiveFlock},
        {"flock, shared", [](int descriptor) { return flock(descriptor, LOCK_SH) == 0; }},
        {"fcntl, the whole file for writing",
         [](int descriptor) {
             struct flock whole {};
             whole.l_type = F_WRLCK;
             whole.l_whence = SEEK_SET;
             return fcntl(descriptor, F_SETLK, &whole) == 0;
         }},
        {"flock, exclusive, on a file that may not be written", exclusiveFlock, true},
    };
    for (const Hold& hold : holds) {
        SCOPED_TRACE(hold.what);
        tree.write("Save/copy-1", "listed");
        if (hold.readOnly)
            std::filesystem::permissions(tree.path("Save/copy-1"),
                                         std::filesystem::perms::owner_read |
                                             std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
        const layer::FileStamp listed = Listed("Save\\copy-1");
        std::optional<test::FilePermissionsScope> permissions;
        {
            test::PausedProcess holder([&](test::PausedProcess& self) {
                const int descriptor = open(tree.path("Save/copy-1").c_str(),
                                            (hold.readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
                if (descriptor < 0 || !hold.lock(descriptor))
                    return 1;
                self.Pause();
                return 0;
            });
            ASSERT_TRUE(holder.WaitForPause());
            if (hold.readOnly)
                permissions.emplace();
            EXPECT_EQ(Remove(listed), layer::kListedFileStays);
            EXPECT_EQ(Names(), std::vector<std::string>{"copy-1"});
            EXPECT_EQ(holder.Finish(), 0);
        }
        EXPECT_EQ(Remove(listed), layer::kListedFileRemoved) << "let go of";
        EXPECT_TRUE(Names().empty());
    }
}

// A removal that cannot mark the file (no lock record to be had) takes no flock either, and goes
// on: another removal, in another process or in this one, does not take the file for one another
// program holds, and one of the two removes it.
TEST_F(ListedFileRemoval, ARemovalWithoutAMarkIsNotTakenForAnotherProgram) {
    for (const bool otherProcess : {true, false}) {
        SCOPED_TRACE(otherProcess ? "in another process" : "in this process");
        tree.write("Save/copy-1", "listed");
        const layer::FileStamp listed = Listed("Save\\copy-1");
        int here = -1;
        const auto removeHere = [&] { here = Remove(listed); };
        if (otherProcess) {
            test::PausedProcess other([&](test::PausedProcess& self) {
                platform::FailNextRemovalMarks(1);
                BeforeChanges({[&] { self.Pause(); }});
                return Remove(listed);
            });
            ASSERT_TRUE(other.WaitForPause());
            removeHere();
            EXPECT_EQ(other.Finish(), layer::kListedFileGone);
        } else {
            platform::FailNextRemovalMarks(1);
            BeforeChanges({removeHere});
            EXPECT_EQ(Remove(listed), layer::kListedFileGone);
        }
        EXPECT_EQ(here, layer::kListedFileRemoved);
        EXPECT_TRUE(Names().empty());
    }
}

// The lock that held the file is let go while a removal tells who held it: another removal that
// removed the file and ended, or another program. The removal judges by what holds the file then:
// it never takes the removal that ended for another program.
TEST_F(ListedFileRemoval, ALockLetGoAsItsHolderIsToldIsNotMistaken) {
    struct Case {
        const char* what;
        OtherProgramsLock::Kind program;  // kNone: another removal holds the file
        bool letGo;
        int outcome;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"another removal, which ends", OtherProgramsLock::kNone, true, layer::kListedFileGone, {}},
        {"another program's flock, let go",
         OtherProgramsLock::kFlock,
         true,
         layer::kListedFileStays,
         {"copy-1"}},
        {"another program's lock of the file's bytes, let go",
         OtherProgramsLock::kWriteLockOfBytes,
         true,
         layer::kListedFileRemoved,
         {}},
        {"another program's flock, held on",
         OtherProgramsLock::kFlock,
         false,
         layer::kListedFileStays,
         {"copy-1"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        tree.write("Save/copy-1", "listed");
        const layer::FileStamp listed = Listed("Save\\copy-1");
        std::optional<test::PausedProcess> removal;
        OtherProgramsLock program(tree.path("Save/copy-1"), test.program);
        if (test.program == OtherProgramsLock::kNone) {
            removal.emplace([&](test::PausedProcess& self) {
                BeforeChanges({[&] { self.Pause(); }});
                return Remove(listed);
            });
            ASSERT_TRUE(removal->WaitForPause());
        } else {
            ASSERT_TRUE(program.Take());
        }
        bool told = false;
        AtHoldSteps([&](platform::HoldStep step) {
            if (step != platform::HoldStep::kRefused || told || !test.letGo)
                return;
            told = true;
            if (removal) {
                EXPECT_EQ(removal->Finish(), layer::kListedFileRemoved);
            }
            program.LetGo();
        });
        EXPECT_EQ(Remove(listed), test.outcome);
        EXPECT_EQ(told, test.letGo);
        platform::SetHoldStepHook(nullptr, nullptr);
        EXPECT_EQ(Names(), test.names);
        program.LetGo();
        if (removal)
            removal->Finish();
        std::filesystem::remove(tree.path("Save/copy-1"));
    }
}

// Two removals of one file at once, the one in another process marking it first and the other
// ending while that one waits: where another program holds the file one of them tells that it
// stays, and the other leaves it to that one; never both leave it to each other. So too where
// locks of bytes refuse no other (forwarded by the file system).
TEST_F(ListedFileRemoval, OfTwoRemovalsOfAFileAnotherProgramHoldsOneTellsItStays) {
    struct Case {
        const char* what;
        OtherProgramsLock::Kind program;
        std::vector<int> outcomes;  // in order
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"another program's flock",
         OtherProgramsLock::kFlock,
         {layer::kListedFileGone, layer::kListedFileStays},
         {"copy-1"}},
        {"another program's lock of the file's bytes",
         OtherProgramsLock::kReadLockOfBytes,
         {layer::kListedFileStays, layer::kListedFileStays},
         {"copy-1"}},
        {"nothing else",
         OtherProgramsLock::kNone,
         {layer::kListedFileRemoved, layer::kListedFileGone},
         {}},
    };
    for (const LockSetting& locks : LockSettings())
        for (const Case& test : cases) {
            SCOPED_TRACE(test.what);
            SCOPED_TRACE(locks.what);
            platform::SetByteLocksNeverRefused(locks.neverRefused);
            tree.write("Save/copy-1", "listed");
            const layer::FileStamp listed = Listed("Save\\copy-1");
            test::PausedProcess holder([&](test::PausedProcess& self) {
                OtherProgramsLock program(tree.path("Save/copy-1"), test.program);
                if (test.program != OtherProgramsLock::kNone && !program.Take())
                    return 1;
                self.Pause();
                return 0;
            });
            ASSERT_TRUE(holder.WaitForPause());
            test::PausedProcess other([&](test::PausedProcess& self) {
                bool paused = false;
                AtHoldSteps([&](platform::HoldStep) {
                    if (!std::exchange(paused, true))
                        self.Pause();
                });
                return Remove(listed);
            });
            ASSERT_TRUE(other.WaitForPause());
            int there = -1;
            AtHoldSteps([&](platform::HoldStep step) {
                if (step == platform::HoldStep::kLettingGo && there < 0)
                    there = other.Finish();
            });
            std::vector<int> outcomes = {Remove(listed), there};
            platform::SetHoldStepHook(nullptr, nullptr);
            std::ranges::sort(outcomes);
            EXPECT_EQ(outcomes, test.outcomes);
            EXPECT_EQ(Names(), test.names);
            EXPECT_EQ(holder.Finish(), 0);
            std::filesystem::remove(tree.path("Save/copy-1"));
        }
}

// Random orders of three removals of one file, one here and two in other processes (other copies
// of the game), another program's lock of it (none, a flock, shared or not, or a lock of its bytes
// for reading or for writing) and a claim that cannot be had, on each file system: at every step
// of a removal's hold and every change of a name, another removal may start or take its next
// step, and the lock be taken or let go. The file goes only by the one removal that says so; a
// removal tells that it stays only where the lock held it meanwhile, and that it is gone only
// where it went or another removal was at work; a file that stays is told to stay by one of them;
// with no lock of another program's the file goes. QVARN_REMOVAL_ORDERS sets how many orders run.
TEST_F(ListedFileRemoval, NoOrderOfRemovalsAndLocksMisjudgesAFile) {
    const char* asked = std::getenv("QVARN_REMOVAL_ORDERS");
    const int orders = asked != nullptr ? std::atoi(asked) : 50;
    constexpr std::size_t kRemovalsElsewhere = 2;
    const std::vector<Setting> settings = Settings();
    for (int order = 0; order < orders; ++order) {
        SCOPED_TRACE(order);
        std::mt19937 random(static_cast<std::uint32_t>(order));
        const auto kind = static_cast<OtherProgramsLock::Kind>(random() % 5);
        const Setting& setting = settings[random() % settings.size()];
        // A file that cannot be read is held by a path handle, which no lock reaches.
        if (setting.unreadable && kind != OtherProgramsLock::kNone)
            continue;
        Use(setting);
        tree.write("Save/copy-1", "listed");
        const layer::FileStamp listed = Listed("Save\\copy-1");
        OtherProgramsLock program(tree.path("Save/copy-1"), kind);
        if (random() % 2 == 0)
            program.Take();
        if (kind == OtherProgramsLock::kNone && random() % 3 == 0)
            platform::FailNextRemovalMarks(1);

        struct Run {
            int outcome = -1;
            bool running = true;
            bool lockHeld = false;      // at some moment of its removal
            bool lockHeldAll = false;   // from its start to its end
            bool othersAtWork = false;  // another removal running at some moment of it
            bool fileThereAfter = false;
        };
        std::vector<Run> runs;
        std::vector<std::unique_ptr<test::PausedProcess>> elsewhere;  // runs[1...]
        const auto start = [&] {
            Run run;
            run.lockHeld = run.lockHeldAll = program.held();
            for (Run& other : runs) {
                if (other.running)
                    run.othersAtWork = other.running = other.othersAtWork = true;
            }
            runs.push_back(run);
        };
        const auto end = [&](std::size_t index, int outcome) {
            runs[index].outcome = outcome;
            runs[index].running = false;
            runs[index].fileThereAfter = std::filesystem::exists(tree.path("Save/copy-1"));
        };
        // Another removal, pausing before it starts, at each step of its hold and before each
        // change of a name.
        const auto startElsewhere = [&] {
            start();
            elsewhere.push_back(
                std::make_unique<test::PausedProcess>([&](test::PausedProcess& self) {
                    platform::SetHoldStepHook(
                        [](platform::HoldStep, void* process) {
                            static_cast<test::PausedProcess*>(process)->Pause();
                        },
                        &self);
                    platform::SetEntryChangeHook(
                        [](const std::string&, void* process) {
                            static_cast<test::PausedProcess*>(process)->Pause();
                        },
                        &self);
                    self.Pause();
                    return Remove(listed);
                }));
            if (!elsewhere.back()->WaitForPause())
                ADD_FAILURE() << "the removal elsewhere did not start";
        };
        const auto stepElsewhere = [&](std::size_t which) {
            const std::size_t index = which + 1;
            if (runs[index].running && !elsewhere[which]->GoOn())
                end(index, elsewhere[which]->Finish());
        };
        const auto toggleLock = [&] {
            if (program.held()) {
                program.LetGo();
                for (Run& run : runs)
                    run.lockHeldAll = run.lockHeldAll && !run.running;
            } else if (program.Take()) {
                for (Run& run : runs)
                    run.lockHeld = run.lockHeld || run.running;
            }
        };
        const auto step = [&] {
            switch (random() % 4) {
                case 0:
                    if (elsewhere.size() < kRemovalsElsewhere)
                        startElsewhere();
                    break;
                case 1:
                    toggleLock();
                    break;
                case 2:
                    if (!elsewhere.empty())
                        stepElsewhere(random() % elsewhere.size());
                    break;
                default:
                    break;
            }
        };

        start();
        if (random() % 2 == 0)
            startElsewhere();
        AtHoldSteps([&](platform::HoldStep) { step(); });
        platform::SetEntryChangeHook(
            [](const std::string&, void* context) { (*static_cast<decltype(step)*>(context))(); },
            const_cast<void*>(static_cast<const void*>(&step)));
        const int here = Remove(listed);
        platform::SetEntryChangeHook(nullptr, nullptr);
        platform::SetHoldStepHook(nullptr, nullptr);
        platform::FailNextRemovalMarks(0);
        end(0, here);
        while (std::ranges::any_of(runs, [](const Run& run) { return run.running; })) {
            if (random() % 3 == 0)
                toggleLock();
            else
                stepElsewhere(random() % elsewhere.size());
        }

        const bool there = std::filesystem::exists(tree.path("Save/copy-1"));
        const auto removed = std::ranges::count_if(
            runs, [](const Run& run) { return run.outcome == layer::kListedFileRemoved; });
        EXPECT_EQ(removed, there ? 0 : 1);
        EXPECT_EQ(Names(), there ? std::vector<std::string>{"copy-1"} : std::vector<std::string>{});
        bool lockEverHeld = false;
        bool toldItStays = false;
        for (std::size_t index = 0; index < runs.size(); ++index) {
            SCOPED_TRACE(index);
            const Run& run = runs[index];
            lockEverHeld = lockEverHeld || run.lockHeld;
            switch (run.outcome) {
                case layer::kListedFileRemoved:
                    EXPECT_FALSE(run.lockHeldAll);
                    break;
                case layer::kListedFileStays:
                    EXPECT_TRUE(run.lockHeld);
                    toldItStays = true;
                    break;
                case layer::kListedFileGone:
                    EXPECT_TRUE(run.othersAtWork || !run.fileThereAfter);
                    break;
                default:
                    ADD_FAILURE() << "outcome " << run.outcome;
            }
        }
        if (there) {
            EXPECT_TRUE(toldItStays);
            EXPECT_TRUE(lockEverHeld);
        }
        program.LetGo();
        std::filesystem::remove(tree.path("Save/copy-1"));
    }
}

}  // namespace
