// Game-path resolution with warm listings. Goal: a 6-level mixed-case path in <= 20 us.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/files/game_path.h"

namespace {

// Six levels below a temporary folder, the folders aged so their listings are trusted.
class BenchTree {
  public:
    BenchTree() {
        // mkdtemp replaces the XXXXXX in place, so the pattern becomes the name of the folder it
        // created.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bench-path-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        root_ = pattern;
        std::filesystem::path folder = root_;
        // Each level uses a different mix of upper and lower case, and each holds a neighbour
        // file, so every listing has more than one entry to match against.
        for (const char* name : {"Data", "BASICDATA", "MapData", "Layer04", "sub_FIVE"}) {
            folder /= name;
            std::filesystem::create_directory(folder);
            std::ofstream(folder / "Neighbour.dat") << "n";
        }
        // All files are written before the aging below, because writing into a folder updates that
        // folder's modification time.
        std::ofstream(folder / "Target.DAT") << "t";
        const timespec aged[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
        // The walk starts at the deepest folder and stops before root's parent, so six folders are
        // aged: the five levels and the root itself.
        for (std::filesystem::path up = folder; up != root_.parent_path(); up = up.parent_path()) {
            utimensat(AT_FDCWD, up.c_str(), aged, 0);
        }
    }
    ~BenchTree() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    // The root is converted to game form once per call, and the relative part is joined on with a
    // backslash.
    std::string GamePath(const std::string& relative) const {
        return platform::DiskPathToGamePath(root_.string()) + "\\" + relative;
    }

  private:
    std::filesystem::path root_;
};

void ResolveMixedCase(benchmark::State& state) {
    const BenchTree tree;
    const std::string path =
        tree.GamePath("data\\BasicData\\mapdata\\LAYER04\\Sub_Five\\target.dat");
    // The first resolution also fills the listings before timing begins. A failure skips the run
    // rather than timing the not-found case.
    if (!platform::ResolveGamePath(path)) {
        state.SkipWithError("path not found");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::ResolveGamePath(path));
}
BENCHMARK(ResolveMixedCase)->Unit(benchmark::kMicrosecond);

// The same tree is named in its on-disk case, as a baseline against the mixed-case run.
void ResolveExactCase(benchmark::State& state) {
    const BenchTree tree;
    const std::string path =
        tree.GamePath("Data\\BASICDATA\\MapData\\Layer04\\sub_FIVE\\Target.DAT");
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::ResolveGamePath(path));
}
BENCHMARK(ResolveExactCase)->Unit(benchmark::kMicrosecond);

}  // namespace
