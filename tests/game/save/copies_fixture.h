// The copies kept beside a save: two or more copies of the game storing into one slot, each with
// its own cache, and another program's changes of the files among their steps.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/core/messages/format_text.h"
#include "game/save/save_cache.h"
#include "game/save/slot_variables.h"
#include "platform/files/file_hooks.h"
#include "tests/game/save/changed_slot_fixture.h"
#include "tests/support/paused_process.h"

namespace game {

inline constexpr int kSlot = 3;

inline bool OnDisk(const std::vector<std::int32_t>& values, std::int32_t value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Runs an action once, before the first change of a copy's name (a rename away, a removal under
// the name of the game's own it took while it went) whose disk path holds one of `parts`, or
// before the `skip`+1-th such change: another copy of the game or another program acting while a
// keep is between its listing and its changes.
class HeldCopyChange {
  public:
    HeldCopyChange(std::vector<std::string> parts, int skip, std::function<void()> action)
        : parts_(std::move(parts)), skip_(skip), action_(std::move(action)) {
        platform::SetEntryChangeHook(&Tell, this);
    }
    ~HeldCopyChange() { platform::SetEntryChangeHook(nullptr, nullptr); }
    HeldCopyChange(const HeldCopyChange&) = delete;
    HeldCopyChange& operator=(const HeldCopyChange&) = delete;

    bool ran() const { return ran_; }

  private:
    static void Tell(const std::string& diskPath, void* context) {
        auto& held = *static_cast<HeldCopyChange*>(context);
        const bool named = std::ranges::any_of(held.parts_, [&](const std::string& part) {
            return diskPath.find(part) != std::string::npos;
        });
        if (held.ran_ || !named || held.skip_-- > 0)
            return;
        held.ran_ = true;
        held.action_();
    }

    std::vector<std::string> parts_;
    int skip_;
    std::function<void()> action_;
    bool ran_ = false;
};

// Another program that holds each of the files locked (flock, through a file open for reading)
// until it ends.
class LockHolder {
  public:
    explicit LockHolder(std::vector<std::string> paths)
        : paths_(std::move(paths)), process_([this](test::PausedProcess& self) {
              for (const std::string& path : paths_) {
                  const int descriptor = open(path.c_str(), O_RDONLY);
                  if (descriptor < 0 || flock(descriptor, LOCK_EX) != 0)
                      return 1;
              }
              self.Pause();
              return 0;
          }) {}
    bool Holding() { return process_.WaitForPause(); }
    int Finish() { return process_.Finish(); }

  private:
    std::vector<std::string> paths_;
    test::PausedProcess process_;
};

class CopiesGiveWay : public ChangedSlotFile {
  protected:
    int snapshots_ = 0;

    // A store of a copy of the game's, with its own cache, as in a run of its own: into the slot,
    // or into a save of another name.
    void Store(SaveCache& cache, std::int32_t value) {
        std::swap(TheSaveCache, cache);
        SetSlotVariable(kSlot, kNumber, value, kDefaultSavePrefix);
        std::swap(TheSaveCache, cache);
    }
    // A read of the slot by a copy of the game's, with its own cache.
    void Read(SaveCache& cache) {
        std::swap(TheSaveCache, cache);
        GetSlotVariable(kSlot, kNumber, kDefaultSavePrefix);
        std::swap(TheSaveCache, cache);
    }
    // Two copies of the game that read the slot, whose file another program then replaces: the
    // first store of each keeps the file there aside.
    void ReadThenReplaced(SaveCache (&caches)[2]) {
        RenameOver(SlotFile(kSlot), SaveHolding(555, 10));
        Read(caches[0]);
        Read(caches[1]);
        RenameOver(SlotFile(kSlot), SaveHolding(556, 10));
    }
    void StoreNamed(SaveCache& cache, const std::string& name, std::int32_t value) {
        std::swap(TheSaveCache, cache);
        SetSlotVariable(0, kNumber, value, "Save\\" + name);
        std::swap(TheSaveCache, cache);
    }
    // The copies of a save of another name (its name on disk), by name.
    std::vector<std::string> CopiesNamed(const std::string& diskName) const {
        std::vector<std::string> copies;
        const std::string stem = diskName + ".refused-";
        for (const fs::directory_entry& entry : fs::directory_iterator(Disk("Save"))) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(stem) && entry.is_regular_file())
                copies.push_back(name);
        }
        return copies;
    }

    // Copies kept before, of the given numbers, kept in that order (the first longest ago), each
    // holding minus its number.
    void MakeCopies(const std::vector<int>& numbers) {
        fs::create_directories(Disk("Save"));
        for (const int number : numbers)
            RenameOver(CopyName(number), SaveHolding(-number, 10));
    }
    static std::string CopyName(int number) {
        return SlotFile(kSlot) + FormatText(".refused-%d", number);
    }
    // The names a copy takes while it gives way, left behind.
    int NamesGivingWay() const {
        int names = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(Disk("Save")))
            names += entry.path().filename().string().find("giving-way") != std::string::npos;
        return names;
    }
    // Ways tools give the files of the Save folder new times of their entries' changes, in an
    // order of their own: a change of mode or a hard link made and let go, each copy newest first;
    // the folder copied elsewhere with the times of the bytes kept, newest first (`cp -a`, a move
    // to another disk) or in name order (`rsync -a`); a snapshot of hard links in name order.
    enum class NewTimes { kMode, kHardLink, kCopyNewestFirst, kCopyByName, kSnapshot };
    void GiveNewTimes(NewTimes how) {
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(Disk("Save")))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        if (how == NewTimes::kCopyByName || how == NewTimes::kSnapshot) {
            std::ranges::sort(files);
        } else {
            std::ranges::sort(files, std::greater(), [](const fs::path& file) {
                const std::string name = file.filename().string();
                const std::size_t dash = name.rfind('-');
                return dash == std::string::npos ? 0 : std::atoi(name.c_str() + dash + 1);
            });
        }
        const fs::path copied = Disk("Save.copied");
        const fs::path snapshot = Disk(FormatText("snapshot/%d", snapshots_++));
        fs::create_directories(how == NewTimes::kSnapshot ? snapshot : copied);
        for (const fs::path& file : files) {
            NextEntryTime();
            const fs::path name = file.filename();
            switch (how) {
                case NewTimes::kMode:
                    fs::permissions(file, fs::perms::group_write, fs::perm_options::add);
                    break;
                case NewTimes::kHardLink:
                    fs::create_hard_link(file, Disk("link"));
                    fs::remove(Disk("link"));
                    break;
                case NewTimes::kCopyNewestFirst:
                case NewTimes::kCopyByName:
                    fs::copy_file(file, copied / name);
                    fs::last_write_time(copied / name, fs::last_write_time(file));
                    break;
                case NewTimes::kSnapshot:
                    fs::create_hard_link(file, snapshot / name);
                    break;
            }
        }
        if (how == NewTimes::kCopyNewestFirst || how == NewTimes::kCopyByName) {
            fs::remove_all(Disk("Save"));
            fs::rename(copied, Disk("Save"));
        }
        fs::remove_all(copied);
    }
    // Waits until a change of an entry takes a later time than the one before, so that the
    // changes after it come later in the file system's times: a spin on a file of its own, given
    // up past a grain coarser than a few ticks, where changes at once share their times.
    void NextEntryTime() {
        const std::string tick = Disk("tick").string();
        std::ofstream(tick, std::ios::app).close();
        struct stat status {};
        ::stat(tick.c_str(), &status);
        const timespec before = status.st_ctim;
        for (int flip = 0; flip < 100000; ++flip) {
            ::chmod(tick.c_str(), flip % 2 != 0 ? 0600 : 0640);
            ::stat(tick.c_str(), &status);
            if (status.st_ctim.tv_sec != before.tv_sec || status.st_ctim.tv_nsec != before.tv_nsec)
                return;
        }
    }
    void SetTimeOf(const fs::path& file, fs::file_time_type time) {
        std::error_code ignored;
        fs::last_write_time(file, time, ignored);
    }
    void SetTimeOfEveryFile(fs::file_time_type time) {
        for (const fs::directory_entry& entry : fs::directory_iterator(Disk("Save")))
            SetTimeOf(entry.path(), time);
    }
};

}  // namespace game
