// A small file replaced whole as "Game.ini" is, in a folder writes are confined to: a new file
// beside it, written, flushed, renamed over it and the folder flushed. Its cost is the disk's
// flushes; what the file layer adds around them is a few system calls.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/files/file_system.h"
#include "platform/files/game_path.h"
#include "platform/files/write_confinement.h"

namespace {

void NameNothing(std::string_view, std::string_view, platform::WriteRefusal) {}

void ReplaceSettingsFileWhole(benchmark::State& state) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "bench-replace-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    const std::string folder = platform::DiskPathToGamePath(pattern);
    platform::ConfineWritesTo(folder, &NameNothing);
    const std::string path = folder + "\\Game.ini";
    const std::string text(200, 's');
    for (auto _ : state) {
        std::optional<platform::ReplacementFile> replacement =
            platform::CreateReplacementFile(path);
        if (!replacement ||
            replacement->file.Write(text.data(), text.size()) !=
                static_cast<std::int64_t>(text.size()) ||
            !platform::CommitReplacementFile(*replacement)) {
            state.SkipWithError("the replacement failed");
            break;
        }
    }
    platform::EndWriteConfinement();
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
}
BENCHMARK(ReplaceSettingsFileWhole)->Unit(benchmark::kMicrosecond);

}  // namespace
