// Resource archives: LZ decoding speed, a small file opened and read under the remembered
// archive, and packing.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "layer/core/archives/qva_lz.h"
#include "layer/core/files/file_lifecycle.h"
#include "layer/core/layer_api.h"
#include "platform/files/file_system.h"
#include "platform/files/game_path.h"
#include "tools/lib/data_writers/qva_lz_encode.h"
#include "tools/lib/data_writers/qva_writer.h"

namespace {

// Database-like bytes: records of text and numbers, as games store them.
std::string GameLikeBytes(std::size_t size) {
    // Builds the bytes in rounds: one tab-separated text record, then 8 bytes taken from the seed
    // shifted by 0, 3, ..., 21 bits. The last round runs past size and resize trims it. The first
    // step turns seed 1 into 1103527590, so the first record starts "Item90\t1052".
    std::string bytes;
    std::uint32_t seed = 1;
    while (bytes.size() < size) {
        // Unsigned 32-bit arithmetic wraps, so the same starting seed gives the same bytes on
        // every run.
        seed = seed * 1103515245u + 12345u;
        bytes += "Item" + std::to_string(seed % 500) + "\t" + std::to_string(seed >> 20) +
                 "\tA sword of the old kingdom\r\n";
        for (int i = 0; i < 8; ++i) {
            bytes.push_back(static_cast<char>(seed >> (i * 3)));
        }
    }
    bytes.resize(size);
    return bytes;
}

tools::QvaNode File(std::string name, std::string data) {
    tools::QvaNode node;
    node.name = std::move(name);
    node.data = std::move(data);
    return node;
}

tools::QvaNode Folder(std::string name, std::vector<tools::QvaNode> children) {
    tools::QvaNode node;
    node.name = std::move(name);
    node.directory = true;
    node.children = std::move(children);
    return node;
}

void DecodeQvaLzBlock(benchmark::State& state) {
    // The 8 MiB input is encoded once, outside the timing, and only decoding is timed, into a
    // buffer that already has the decoded size.
    const std::string data = GameLikeBytes(8 << 20);
    const std::string block = tools::EncodeQvaLz(data);
    std::string out(data.size(), '\0');
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            layer::DecodeQvaLz(reinterpret_cast<const std::uint8_t*>(block.data()), block.size(),
                               reinterpret_cast<std::uint8_t*>(out.data()), out.size()));
    }
    // Throughput counts decoded bytes, 8 MiB per iteration, not the smaller encoded block.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(DecodeQvaLzBlock)->Unit(benchmark::kMillisecond);

// Goal: at most 5 microseconds per open, read and close.
void OpenSmallArchivedFile(benchmark::State& state, const char* name) {
    // mkdtemp fills in the XXXXXX in place, so the template has to be a writable array.
    char folder_template[] = "/tmp/qva-bench-XXXXXX";
    const std::filesystem::path folder = mkdtemp(folder_template);
    // The archive holds one folder with two files: one of 200 repeated bytes and one of 2000
    // game-like bytes.
    const std::string archive = tools::WriteQvaArchive(
        Folder("", {Folder("BasicData", {File("Stored.dat", std::string(200, 's')),
                                         File("Packed.dat", GameLikeBytes(2000))})}),
        {});
    std::ofstream(folder / "Data.qva", std::ios::binary) << archive;
    // The current folder is saved and then pointed at the temporary folder, and the file system is
    // reset. This way the archive folder "." is found there and no earlier open state carries
    // over.
    const std::string previous = platform::GetCurrentFolder();
    platform::SetCurrentFolder(platform::DiskPathToGamePath(folder.string()));
    layer::ResetFileSystem();
    layer::ChooseArchiveFolder(".");
    const std::string path = std::string("Data\\BasicData\\") + name;
    std::string buffer(4096, '\0');
    for (auto _ : state) {
        const layer::FileHandle file = layer::OpenDataFile(path.c_str(), 0);
        // Reads 200 bytes, the whole stored file, into a 4096-byte buffer.
        benchmark::DoNotOptimize(layer::ReadDataFile(buffer.data(), 200, file));
        layer::CloseDataFile(file);
    }
    // Undoes the set-up: the file system is reset, the previous folder is put back and the
    // temporary folder is removed.
    layer::ResetFileSystem();
    platform::SetCurrentFolder(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK_CAPTURE(OpenSmallArchivedFile, stored, "Stored.dat")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OpenSmallArchivedFile, compressed, "Packed.dat")->Unit(benchmark::kMicrosecond);

// Goal: 10 MB packed in at most 2 seconds.
void PackTenMegabytes(benchmark::State& state) {
    std::vector<tools::QvaNode> files;
    // The sizes 250000 to 250039 add up to 10000780 bytes, and the throughput below counts
    // 10000000 of them.
    for (int i = 0; i < 40; ++i) {
        files.push_back(File("File" + std::to_string(i) + ".dat", GameLikeBytes(250000 + i)));
    }
    const tools::QvaNode tree = Folder("", {Folder("Data", std::move(files))});
    for (auto _ : state) {
        benchmark::DoNotOptimize(tools::WriteQvaArchive(tree, {}));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 40 * 250000);
}
BENCHMARK(PackTenMegabytes)->Unit(benchmark::kMillisecond);

}  // namespace
