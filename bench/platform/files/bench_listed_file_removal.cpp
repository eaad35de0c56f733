// The removal of the oldest kept copy of a save, as a store of 8 copies gives way to a new one:
// the copy held open, claimed and locked, renamed to a going name, compared and removed, beside
// the 8 copies that stay. Its cost is a few system calls and the folder's changes of names.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/files/file.h"
#include "platform/files/game_path.h"
#include "platform/files/listed_file_removal.h"
#include "platform/files/write_confinement.h"

namespace {

constexpr int kCopiesKept = 8;

void NameNothing(std::string_view, std::string_view, platform::WriteRefusal) {}

void WriteCopy(const std::filesystem::path& path) {
    std::ofstream(path, std::ios::binary) << std::string(20000, 'c');
}

void RemoveOldestOfKeptCopies(benchmark::State& state) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "bench-removal-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    const std::filesystem::path folder = pattern;
    for (int copy = 1; copy <= kCopiesKept; ++copy)
        WriteCopy(folder / ("copy-" + std::to_string(copy)));
    const std::string game_folder = platform::DiskPathToGamePath(pattern);
    platform::ConfineWritesTo(game_folder, &NameNothing);
    const std::filesystem::path oldest = folder / "copy-0";
    const std::string path = game_folder + "\\copy-0";
    for (auto _ : state) {
        state.PauseTiming();
        WriteCopy(oldest);
        struct stat status;
        if (stat(oldest.c_str(), &status) != 0)
            std::abort();
        state.ResumeTiming();
        if (platform::RemoveListedFile(path, platform::IdentityOf(status), ".going-1").outcome !=
            platform::ListedRemoval::kRemoved) {
            state.SkipWithError("the copy was not removed");
            break;
        }
    }
    platform::EndWriteConfinement();
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
}
BENCHMARK(RemoveOldestOfKeptCopies)->Unit(benchmark::kMicrosecond);

}  // namespace
