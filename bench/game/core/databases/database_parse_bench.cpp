// Goal: a 10 MB database pair parses in 50 ms or less.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/data_files/data_file_buffer.h"
#include "game/core/data_files/data_file_scrambler.h"
#include "game/core/databases/database_files.h"

namespace {

// Every record holds kNumbers ints followed by kStrings strings, and both files state kNumbers +
// kStrings, so the .dat and .project agree on 25 contents per record.
constexpr int kNumbers = 20;
constexpr int kStrings = 5;
constexpr int kRecords = 36000;  // about 10 MB with the texts below

// A scrambled ".dat" of one type with kRecords records and its ".project".
struct Pair {
    std::vector<std::uint8_t> dat;
    std::vector<std::uint8_t> project;
};

// The .dat is ten zero bytes, a 0xC1 byte, three ints, the content count, one code per content
// (numbers from 1000, strings from 2000, in the order records hold their values), the record
// count, the records and a closing 0xC1.
Pair MakePair() {
    game::DataFileBuffer dat;
    const std::vector<std::uint8_t> header(10, 0);
    dat.WriteDataBytes(header.data(), header.size());
    dat.WriteDataByte(0xC1);
    dat.WriteDataInt(1);
    dat.WriteDataInt(-2);
    dat.WriteDataInt(0);
    dat.WriteDataInt(kNumbers + kStrings);
    for (int i = 0; i < kNumbers; ++i)
        dat.WriteDataInt(1000 + i);
    for (int i = 0; i < kStrings; ++i)
        dat.WriteDataInt(2000 + i);
    dat.WriteDataInt(kRecords);
    const std::string text(40, 'q');
    for (int r = 0; r < kRecords; ++r) {
        for (int i = 0; i < kNumbers; ++i)
            dat.WriteDataInt(r + i);
        for (int i = 0; i < kStrings; ++i)
            dat.WriteDataString(text);
    }
    dat.WriteDataByte(0xC1);
    Pair pair;
    pair.dat = dat.TakeData();
    // The bytes are sealed in place only after TakeData has moved them into the pair, and with
    // fixed seeds, so every run parses the same sealed bytes.
    game::SealDataFile(pair.dat, game::kDataFileFrame, game::ScrambleSeeds{11, 22, 33});

    // The .project names one type, gives a name to each of the 25 contents and to each of the
    // 36000 records, then ends with an empty string and five zero ints.
    game::DataFileBuffer project;
    project.WriteDataInt(1);
    project.WriteDataString("type");
    project.WriteDataInt(kNumbers + kStrings);
    for (int i = 0; i < kNumbers + kStrings; ++i)
        project.WriteDataString("content");
    project.WriteDataInt(kRecords);
    for (int r = 0; r < kRecords; ++r)
        project.WriteDataString("data name");
    project.WriteDataString("");
    for (int list = 0; list < 5; ++list)
        project.WriteDataInt(0);
    pair.project = project.TakeData();
    return pair;
}

// The pair is built once outside the timed loop, and each iteration parses into a fresh DataBase
// so nothing from the last parse is reused.
void BM_ParseDataBasePair(benchmark::State& state) {
    const Pair pair = MakePair();
    for (auto _ : state) {
        game::DataBase db;
        game::ParseDataBaseDat(pair.dat, db.types);
        game::ParseDataBaseProject(pair.project, db.typeDescs);
        benchmark::DoNotOptimize(db.types.data());
    }
    // Bytes processed counts both files per iteration, so the reported rate covers the .dat and
    // the .project together.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(pair.dat.size() + pair.project.size()));
}
BENCHMARK(BM_ParseDataBasePair)->Unit(benchmark::kMillisecond);

}  // namespace
