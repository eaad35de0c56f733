#include "layer/media/midi/kept_midi_file.h"

#include <gtest/gtest.h>

#include "layer/media/midi/whole_midi_file.h"
#include "tests/layer/media/sound_files/sound_files.h"
#include "tools/lib/media_writers/smf_writer.h"

namespace test {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int64_t kGigabyte = std::int64_t{1} << 30;

Bytes Song(int key) {
    return tools::WriteSmf(1, 480,
                           {{tools::TempoChange(0, 500000)},
                            {tools::NoteOn(0, 0, key, 100), tools::NoteOff(960, 0, key)}});
}

Bytes Whole(const Bytes& file) {
    return layer::MakeWholeMidiFile(file.data(), file.size());
}

// The game's order: the data's end read from the file, then its bytes checked and read into a
// list. The file kept from the first serves only the bytes it was made from.
TEST(KeptMidiFile, OnlyTheBytesItWasMadeFromTakeIt) {
    const Bytes song = Song(60);
    // Another song of the same size, and a damaged one.
    const Bytes other = Song(64);
    const Bytes cut(song.begin(), song.end() - 3);
    TailedStream file(song, kGigabyte, TailedStream::Tail::kJunk);
    EXPECT_EQ(layer::FindMidiDataEnd(file.stream()), static_cast<std::int64_t>(song.size()));
    EXPECT_TRUE(layer::MakesWholeMidiFile(song.data(), song.size()));
    EXPECT_EQ(layer::TakeWholeMidiFile(other.data(), other.size()), Whole(other));
    EXPECT_EQ(layer::TakeWholeMidiFile(song.data(), song.size()), Whole(song));
    EXPECT_EQ(layer::TakeWholeMidiFile(song.data(), song.size()), Whole(song))
        << "made again once taken";
    EXPECT_FALSE(layer::MakesWholeMidiFile(cut.data(), cut.size()));
    EXPECT_TRUE(layer::TakeWholeMidiFile(cut.data(), cut.size()).empty());
}

}  // namespace
}  // namespace test
