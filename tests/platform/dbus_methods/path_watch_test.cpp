// PathWatch tells of a watched file that comes however the folders on its way come (made one by
// one or at once, removed and made again, moved, behind a symbolic link, past an overflow of
// inotify's queue), also where inotify is used up (no instance, no watch, one watch left); and
// it stays silent for the other names in the folders it watches: wholly where the file is there,
// and for all but names that come where it is not.
#include "platform/dbus_methods/path_watch.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/dbus_methods/bus_connection.h"
#include "tests/support/inotify_limit.h"
#include "tests/support/temp_tree.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Step = std::function<void(const fs::path&)>;

// A look at the paths without a watch comes this often here, so that the cases where inotify is
// used up are told soon.
constexpr std::uint64_t kLookEveryUs = 50'000;
constexpr auto kPatience = std::chrono::seconds(30);

constexpr const char* kAddress = "unix:path=/x\n";
// Written over the first: a look without a watch may come within the tick of the clock that
// stamps the file, and tells it by its size then.
constexpr const char* kNewAddress = "unix:path=/run/x\n";

void Write(const fs::path& file, const char* address = kAddress) {
    std::ofstream(file) << address;
}

Step FileIn(const char* relative, const char* address = kAddress) {
    return [relative, address](const fs::path& root) {
        fs::create_directories((root / relative).parent_path());
        Write(root / relative, address);
    };
}

Step Folders(const char* relative) {
    return [relative](const fs::path& root) { fs::create_directories(root / relative); };
}

Step Removed(const char* relative) {
    return [relative](const fs::path& root) { fs::remove_all(root / relative); };
}

Step LinkTo(const char* target, const char* link) {
    return [target, link](const fs::path& root) {
        fs::create_directory_symlink(root / target, root / link);
    };
}

// inotify queues an event as the change is made: where the watches stand, what a change tells is
// there at once. Where one is missing, it is told by the next look.
bool ToldWithin(PathWatch& watch, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (watch.TakeChanges(true)) {
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        std::int64_t wait_ms = left.count();
        if (watch.Deadline() != UINT64_MAX) {
            const std::uint64_t now = BusConnection::Now();
            wait_ms = std::min<std::int64_t>(
                wait_ms, watch.Deadline() > now
                             ? static_cast<std::int64_t>(watch.Deadline() - now) / 1000 + 1
                             : 0);
        }
        pollfd entry{watch.Descriptor(), POLLIN, 0};
        poll(&entry, 1, static_cast<int>(wait_ms));
    }
}

struct Case {
    const char* name;
    // The tree before the watch is made.
    std::vector<Step> before;
    // Relative to the case's folder.
    const char* watched;
    // The last writes the file.
    std::vector<Step> steps;
    // What came is read after each step, or only after the last.
    bool read_between;
};

// A failing case is named, not dumped.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

std::vector<Case> Cases() {
    return {
        {"AFileThatComesInAFolderThatIsThere",
         {Folders("bus")},
         "bus/addr",
         {FileIn("bus/addr")},
         true},
        {"ThreeFoldersMissingMadeOneByOne",
         {},
         "a/b/c/addr",
         {Folders("a"), Folders("a/b"), Folders("a/b/c"), FileIn("a/b/c/addr")},
         true},
        {"ThreeFoldersMissingMadeAtOnce", {}, "a/b/c/addr", {FileIn("a/b/c/addr")}, true},
        {"AFolderRemovedAndMadeAgainReadBetween",
         {Folders("bus")},
         "bus/addr",
         {Removed("bus"), Folders("bus"), FileIn("bus/addr")},
         true},
        {"AFolderRemovedAndMadeAgainUnread",
         {Folders("bus")},
         "bus/addr",
         {Removed("bus"), Folders("bus"), FileIn("bus/addr")},
         false},
        {"AFolderMovedAwayAndAnotherMovedIn",
         {Folders("bus")},
         "bus/addr",
         {[](const fs::path& root) {
             fs::rename(root / "bus", root / "old");
             fs::create_directories(root / "new");
             Write(root / "new/addr");
             fs::rename(root / "new", root / "bus");
         }},
         true},
        {"ARuntimeFolderThatIsALinkToAFolder",
         {Folders("real"), LinkTo("real", "run")},
         "run/bus",
         {FileIn("real/bus")},
         true},
        {"ARuntimeFolderThatIsALinkWhoseFolderComesLater",
         {LinkTo("real", "run")},
         "run/bus",
         {Folders("real"), FileIn("real/bus")},
         true},
        {"AQueueOverflowOfOtherNamesFirstUnread",
         {Folders("bus")},
         "bus/addr",
         {[](const fs::path& root) {
             for (int i = 0; i < 20000; ++i) {
                 const fs::path other = root / "bus" / ("o" + std::to_string(i));
                 std::ofstream{other};
                 fs::remove(other);
             }
             Write(root / "bus/addr");
         }},
         false},
        {"AFileReplacedByARename",
         {FileIn("bus/addr")},
         "bus/addr",
         {[](const fs::path& root) {
             Write(root / "bus/addr.new", kNewAddress);
             fs::rename(root / "bus/addr.new", root / "bus/addr");
         }},
         true},
        {"AFileRemovedAndWrittenAgain",
         {FileIn("bus/addr")},
         "bus/addr",
         {Removed("bus/addr"), FileIn("bus/addr", kNewAddress)},
         true},
        {"AFileWrittenOverInItsPlace",
         {FileIn("bus/addr")},
         "bus/addr",
         {FileIn("bus/addr", kNewAddress)},
         true},
    };
}

class PathWatchCase : public testing::TestWithParam<Case> {
  protected:
    test::TempTree tree_;
};

TEST_P(PathWatchCase, TheFileIsToldAsItComes) {
    const Case& c = GetParam();
    for (const Step& step : c.before) {
        step(tree_.root());
    }
    PathWatch watch({(tree_.root() / c.watched).string()}, kLookEveryUs);
    if (test::InotifyLimitInForce() == "instances=0") {
        ASSERT_LT(watch.Descriptor(), 0) << "inotify was had beyond its limit";
    }
    for (std::size_t at = 0; at + 1 < c.steps.size(); ++at) {
        c.steps[at](tree_.root());
        if (c.read_between) {
            watch.TakeChanges(true);
        }
    }
    c.steps.back()(tree_.root());
    EXPECT_TRUE(ToldWithin(watch, kPatience));
}

INSTANTIATE_TEST_SUITE_P(Cases, PathWatchCase, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

struct Limit {
    const char* name;
    const char* limit;
    int value;
};

void PrintTo(const Limit& limit, std::ostream* out) {
    *out << limit.name;
}

class PathWatchUnderInotifyLimit : public testing::TestWithParam<Limit> {};

// Every case above, in a user namespace whose inotify limit is set.
TEST_P(PathWatchUnderInotifyLimit, EveryCaseIsTold) {
    const test::LimitedRun run =
        test::RunUnderInotifyLimit("Cases/PathWatchCase.*", GetParam().limit, GetParam().value);
    if (!run.exit_status) {
        GTEST_SKIP() << "no user namespace of the test's own here: " << run.refusal;
    }
    EXPECT_EQ(*run.exit_status, 0);
}

INSTANTIATE_TEST_SUITE_P(Limits, PathWatchUnderInotifyLimit,
                         testing::Values(Limit{"NoInstance", "instances", 0},
                                         Limit{"NoWatch", "watches", 0},
                                         Limit{"OneWatch", "watches", 1}),
                         [](const testing::TestParamInfo<Limit>& info) { return info.param.name; });

// Whether the watch's descriptor is readable: whether the thread waiting on it would wake.
bool Wakes(const PathWatch& watch) {
    pollfd entry{watch.Descriptor(), POLLIN, 0};
    return poll(&entry, 1, 0) > 0;
}

// Where the file is there, only the file is watched: no other name in its folder wakes.
TEST(PathWatchSilence, OtherNamesInTheFolderOfAFileThatIsThereWakeNothing) {
    const test::TempTree tree;
    tree.write("run/bus", "");
    tree.write("run/other-old", "");
    PathWatch watch({tree.path("run/bus").string()});
    ASSERT_GE(watch.Descriptor(), 0);
    for (int i = 0; i < 10; ++i) {
        const fs::path other = tree.path("run/other" + std::to_string(i));
        Write(other);
        fs::rename(other, tree.path("run/renamed"));
        fs::remove(tree.path("run/renamed"));
    }
    Write(tree.path("run/other-old"));
    fs::remove(tree.path("run/other-old"));
    EXPECT_FALSE(Wakes(watch));
    EXPECT_FALSE(watch.TakeChanges(true));
    fs::remove(tree.path("run/bus"));
    EXPECT_TRUE(Wakes(watch));
    EXPECT_TRUE(watch.TakeChanges(true));
}

// Where the file is missing its folder is watched for its name's coming only: the other names
// written, renamed away or removed there wake nothing; one that comes wakes (inotify tells no
// name apart) but is not told.
TEST(PathWatchSilence, WhereTheFileIsMissingOnlyANameThatComesWakes) {
    const test::TempTree tree;
    for (const char* name : {"run/a", "run/b", "run/c"}) {
        tree.write(name, "");
    }
    PathWatch watch({tree.path("run/bus").string()});
    ASSERT_GE(watch.Descriptor(), 0);
    Write(tree.path("run/a"));
    fs::rename(tree.path("run/b"), tree.root() / "b");
    fs::remove(tree.path("run/c"));
    EXPECT_FALSE(Wakes(watch));
    Write(tree.path("run/d"));
    EXPECT_TRUE(Wakes(watch));
    EXPECT_FALSE(watch.TakeChanges(true));
    EXPECT_FALSE(Wakes(watch));
    Write(tree.path("run/bus"));
    EXPECT_TRUE(watch.TakeChanges(true));
}

}  // namespace
}  // namespace platform
