// The start's check of the loader's library search against the game folder, with the search
// path a user's shell may build up: 64 entries, folders that are there (some with the loader's
// capability subfolders), folders that are not, and the system's own.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/system/outside_library.h"

namespace {

// Builds a temporary game folder and a 64-entry, colon-separated search path; the whole tree is
// removed when the object is destroyed.
class SearchPathTree {
  public:
    SearchPathTree() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bench-library-search-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        root_ = pattern;
        std::filesystem::create_directories(root_ / "downloads" / "game" / "Data");
        for (int i = 0; i < 64; ++i) {
            const std::filesystem::path entry =
                root_ / "opt" / ("tool" + std::to_string(i)) / "lib";
            // The entries rotate by i % 4, 16 of each kind. Case 0 is a folder with the x86_64 and
            // tls subfolders, case 1 is an empty folder, case 2 is a path that is never created,
            // and case 3 is a system folder.
            switch (i % 4) {
                case 0:
                    std::filesystem::create_directories(entry / "x86_64");
                    std::filesystem::create_directories(entry / "tls");
                    break;
                case 1:
                    std::filesystem::create_directories(entry);
                    break;
                case 2:
                    break;
                case 3:
                    search_path_ += "/usr/lib/x86_64-linux-gnu:";
                    // continue skips the append below, so no tool path is listed for this entry.
                    continue;
            }
            search_path_ += entry.string() + ":";
        }
        // Every loop pass appends a colon-terminated entry, so the last character is always a
        // colon, and it is dropped here.
        search_path_.pop_back();
    }
    ~SearchPathTree() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    std::string Game() const { return (root_ / "downloads" / "game").string(); }
    const std::string& SearchPath() const { return search_path_; }

  private:
    std::filesystem::path root_;
    std::string search_path_;
};

// LD_LIBRARY_PATH set to a value (unset for null) while the object lives.
class SearchPathScope {
  public:
    // The earlier value is saved before it is changed, so the destructor can put it back. A
    // variable that was unset beforehand leaves kept_ empty.
    explicit SearchPathScope(const char* value) {
        if (const char* kept = std::getenv("LD_LIBRARY_PATH"))
            kept_ = kept;
        if (value != nullptr)
            setenv("LD_LIBRARY_PATH", value, 1);
        else
            unsetenv("LD_LIBRARY_PATH");
    }
    // With kept_ empty, the variable is unset again, as it was before.
    ~SearchPathScope() {
        if (kept_)
            setenv("LD_LIBRARY_PATH", kept_->c_str(), 1);
        else
            unsetenv("LD_LIBRARY_PATH");
    }

  private:
    std::optional<std::string> kept_;
};

// The tree and the variable are set up before the loop, so only LibrarySearchEntryInto is timed.
void CheckLongSearchPath(benchmark::State& state) {
    const SearchPathTree tree;
    const SearchPathScope search(tree.SearchPath().c_str());
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::LibrarySearchEntryInto(tree.Game()));
    }
}
BENCHMARK(CheckLongSearchPath)->Unit(benchmark::kMicrosecond);

// The same tree is used with LD_LIBRARY_PATH unset, so this run compares against the long search
// path above.
void CheckWithoutSearchPath(benchmark::State& state) {
    const SearchPathTree tree;
    const SearchPathScope search(nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::LibrarySearchEntryInto(tree.Game()));
    }
}
BENCHMARK(CheckWithoutSearchPath)->Unit(benchmark::kMicrosecond);

}  // namespace
