#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "layer/core/memory/tracked_memory.h"
#include "layer/media/sound_files/mp3_frame_scan.h"
#include "layer/media/sound_files/pcm_decoder.h"
#include "layer/media/sound_files/sound_data_end.h"
#include "tests/layer/media/sound_files/sound_files.h"
#include "tools/lib/media_writers/mpeg_frames.h"
#include "tools/lib/media_writers/ogg_writer.h"
#include "tools/lib/media_writers/smf_writer.h"
#include "tools/lib/media_writers/wav_writer.h"

namespace test {
namespace {

using Tail = TailedStream::Tail;

constexpr std::int64_t kGigabyte = std::int64_t{1} << 30;
// What finding the end, or opening and decoding, of a sound of a few hundred KiB may read.
constexpr std::int64_t kBoundedRead = 1 << 20;
// MPEG-1 Layer III, 128 kbit/s, 44,100 Hz, stereo: 417-byte frames of 1152 samples.
constexpr std::uint32_t kLayer3 = 0xFFFB9000;
constexpr int kLayer3Length = 417;

struct TailCase {
    const char* name;
    std::int64_t bytes;
    Tail kind;
};

const TailCase kTails[] = {
    {"no tail", 0, Tail::kZeros},
    {"1 GiB of zeros", kGigabyte, Tail::kZeros},
    {"1 GiB of junk", kGigabyte, Tail::kJunk},
};

// A tone whose last second is digital silence: zeros that are the sound's own.
tools::PcmSound ToneThenSilence() {
    tools::PcmSound sound = tools::SineTone(2, 44100, 500, 1.0, 0.5);
    sound.samples.resize(sound.samples.size() * 2, 0);
    return sound;
}

SoundBytes Mp3Frames(int count) {
    SoundBytes frames;
    for (int i = 0; i < count; ++i) {
        tools::Append(frames, tools::MpegFrame(kLayer3, kLayer3Length));
    }
    return frames;
}

SoundBytes MidiSong() {
    return tools::WriteSmf(1, 480,
                           {{tools::TempoChange(0, 500000)},
                            {tools::NoteOn(0, 0, 60, 100), tools::NoteOff(960, 0, 60)}});
}

struct SoundFile {
    const char* name;
    SoundBytes image;
};

const std::vector<SoundFile>& SoundFiles() {
    static const std::vector<SoundFile> files = {
        {"WAV", tools::WriteWav(ToneThenSilence())},
        {"Ogg Vorbis", tools::WriteOggVorbis(ToneThenSilence())},
        {"MP3", Mp3Frames(100)},
    };
    return files;
}

TEST(SoundDataEnd, EachFormatEndsWithItsOwnDataWhateverFollows) {
    std::vector<SoundFile> files = SoundFiles();
    files.push_back({"MIDI", MidiSong()});
    for (const SoundFile& file : files) {
        for (const TailCase& tail : kTails) {
            TailedStream tailed(file.image, tail.bytes, tail.kind);
            EXPECT_EQ(layer::FindSoundDataEnd(tailed.stream()),
                      static_cast<std::int64_t>(file.image.size()))
                << file.name << ", " << tail.name;
            EXPECT_LE(tailed.bytes_read(), kBoundedRead) << file.name << ", " << tail.name;
        }
    }
}

TEST(SoundDataEnd, DecodersReadABoundedAmountWhateverFollowsAndDecodeAllTheirData) {
    for (const SoundFile& file : SoundFiles()) {
        const DecodedSound alone = DecodeWhole(file.image);
        ASSERT_EQ(alone.result, 0) << file.name;
        for (const TailCase& tail : kTails) {
            TailedStream tailed(file.image, tail.bytes, tail.kind);
            layer::PcmDecoder decoder;
            ASSERT_EQ(layer::OpenPcmDecoder(tailed.stream(), &decoder), 0)
                << file.name << ", " << tail.name;
            layer::WaveFormat format;
            std::uint8_t* pcm = nullptr;
            int size = 0;
            ASSERT_EQ(layer::DecodeWholePcm(&decoder, &format, &pcm, &size), 0);
            EXPECT_TRUE(std::equal(pcm, pcm + size, alone.pcm.begin(), alone.pcm.end()))
                << file.name << ", " << tail.name << ": the silence that ends it included";
            layer::FreeTracked(pcm);
            layer::ClosePcmDecoder(&decoder);
            EXPECT_LE(tailed.bytes_read(), kBoundedRead) << file.name << ", " << tail.name;
        }
    }
}

// What a reader would go on to after a break in the pages or frames is kept.
TEST(SoundDataEnd, DataThatGoesOnAfterABreakIsKept) {
    SoundBytes tagged = Mp3Frames(3);
    tools::Append(tagged, tools::Id3v2Tag(3, 0, 100000));
    tools::Append(tagged, Mp3Frames(3));
    SoundBytes gap = Mp3Frames(3);
    tools::Append(gap, SoundBytes(1000, 0x11));
    tools::Append(gap, Mp3Frames(3));
    SoundBytes chained = tools::WriteOggVorbis(tools::SineTone(1, 22050, 400, 0.5, 0.5));
    tools::Append(chained, tools::WriteOggVorbis(tools::SineTone(2, 44100, 600, 0.5, 0.5)));
    // A page among the sound's own with its capture pattern damaged.
    SoundBytes damaged = tools::WriteOggVorbis(ToneThenSilence(), 0.4f, 4410);
    const std::string capture = "OggS";
    std::vector<std::size_t> pages;
    for (auto at = damaged.begin();
         (at = std::search(at, damaged.end(), capture.begin(), capture.end())) != damaged.end();
         ++at) {
        pages.push_back(static_cast<std::size_t>(at - damaged.begin()));
    }
    ASSERT_GT(pages.size(), 10u);
    damaged[pages[pages.size() / 2]] = 'X';
    // A chunk of another kind between the header and the tracks.
    SoundBytes midi = MidiSong();
    const SoundBytes other = {'X', 'm', 'e', 't', 0, 0, 0, 2, 1, 2};
    midi.insert(midi.begin() + 14, other.begin(), other.end());
    const std::pair<const char*, SoundBytes> cases[] = {
        {"MP3 frames around an ID3v2 tag longer than a look", tagged},
        {"MP3 frames around junk", gap},
        {"a chained Ogg file", chained},
        {"an Ogg file with a damaged page", damaged},
        {"a MIDI file with another chunk", midi},
    };
    for (const auto& [name, image] : cases) {
        TailedStream tailed(image, kGigabyte, Tail::kJunk);
        EXPECT_EQ(layer::FindSoundDataEnd(tailed.stream()), static_cast<std::int64_t>(image.size()))
            << name;
    }
    // A track that states fewer bytes than it holds goes on to its end-of-track event, one that
    // states more into the next track goes on where its events end; an RMID file's MIDI data
    // ends with its last track; a damaged header is read no further than itself.
    const SoundBytes short_last = tools::StateTrackShort(MidiSong(), 1, 6);
    const SoundBytes long_first = tools::StateTrackLong(MidiSong(), 0, 20);
    const SoundBytes rmid = tools::WrapInRmid(MidiSong());
    // A header that counts no track and states a gigabyte of itself.
    SoundBytes damaged_header = MidiSong();
    damaged_header[4] = 0x40;
    damaged_header[11] = 0;
    const SoundBytes cut_header = {'M', 'T', 'h', 'd'};
    const struct {
        const SoundBytes& image;
        std::int64_t tail;
        std::size_t end;
    } midi_ends[] = {{short_last, kGigabyte, short_last.size()},
                     {long_first, kGigabyte, long_first.size()},
                     {rmid, kGigabyte, 20 + MidiSong().size()},
                     {damaged_header, kGigabyte, 14},
                     {cut_header, 0, 4}};
    for (const auto& c : midi_ends) {
        TailedStream tailed(c.image, c.tail, Tail::kJunk);
        EXPECT_EQ(layer::FindSoundDataEnd(tailed.stream()), static_cast<std::int64_t>(c.end));
    }
    for (const SoundBytes& image : {tagged, gap}) {
        TailedStream tailed(image, kGigabyte, Tail::kJunk);
        layer::Mp3FrameScan scan;
        ASSERT_TRUE(layer::ScanMp3Frames(tailed.stream(), &scan));
        EXPECT_EQ(scan.total_samples, 6 * 1152);
    }
}

// Stereo beeps at 44,100 Hz, the first tenth of each second sounding: the silences between them
// are longer than a block of the search for the zeros that end a file.
tools::PcmSound Beeps(double seconds) {
    tools::PcmSound sound = tools::SineTone(2, 44100, 440, seconds, 0.5);
    for (std::size_t i = 0; i < sound.samples.size(); ++i) {
        if (i / 2 % 44100 >= 4410) {
            sound.samples[i] = 0;
        }
    }
    return sound;
}

// A WAV file whose sizes were never written ends where the zeros after its sound begin when they
// last five seconds of it or more (a download's unfilled part, a recorder's room), its own
// silences before them notwithstanding, and costs a few looks to find; fewer zeros are its own
// silence.
TEST(SoundDataEnd, AWaveFileOfUnwrittenSizesEndsWhereLongZerosAfterItsSoundBegin) {
    constexpr std::int64_t kSecond = 44100 * 4;
    for (const tools::WavSizes sizes : {tools::WavSizes::kPiped, tools::WavSizes::kZero}) {
        tools::WavOptions options;
        options.sizes = sizes;
        // Four seconds, the last 0.9 s of them silent.
        const SoundBytes wave = tools::WriteWav(Beeps(4.0), options);
        const auto size = static_cast<std::int64_t>(wave.size());
        const auto sound_end = static_cast<std::int64_t>(
            std::find_if(wave.rbegin(), wave.rend(), [](std::uint8_t byte) { return byte != 0; })
                .base() -
            wave.begin());
        ASSERT_LT(sound_end, size - kSecond * 8 / 10);
        const struct {
            std::int64_t tail;
            std::int64_t end;
        } cases[] = {
            {0, size},
            {4 * kSecond, size + 4 * kSecond},
            {16 << 20, sound_end},
            {kGigabyte, sound_end},
        };
        for (const auto& c : cases) {
            TailedStream tailed(wave, c.tail, Tail::kZeros);
            EXPECT_EQ(layer::FindSoundDataEnd(tailed.stream()), c.end)
                << static_cast<int>(sizes) << ", " << c.tail;
            EXPECT_LE(tailed.bytes_read(), 32 << 20) << static_cast<int>(sizes) << ", " << c.tail;
        }
    }
}

// A file of zeros, as a download set aside at its full size leaves it, holds no sound: nothing
// of it is read as one, and it is not walked through.
TEST(SoundDataEnd, AFileOfZerosHoldsNoSound) {
    for (const std::int64_t size : {std::int64_t{256} << 20, 4 * kGigabyte}) {
        TailedStream zeros({}, size, Tail::kZeros);
        EXPECT_EQ(layer::FindSoundDataEnd(zeros.stream()), 0) << size;
        EXPECT_LE(zeros.bytes_read(), 4 * kBoundedRead) << size;
    }
}

TEST(SoundDataEnd, AWaveFileEndsWithItsDataChunkAndAnUnknownFileWithTheStream) {
    tools::WavOptions options;
    options.list_chunk_size = 7;
    const SoundBytes wave = tools::WriteWav(tools::SineTone(1, 8000, 400, 0.1, 0.5), options);
    SoundBytes listed = wave;
    tools::Append(listed, {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'});
    TailedStream tailed(listed, 0, Tail::kZeros);
    EXPECT_EQ(layer::FindSoundDataEnd(tailed.stream()), static_cast<std::int64_t>(wave.size()));
    const SoundBytes unknown(1000, 0x20);
    TailedStream other(unknown, 1000, Tail::kZeros);
    EXPECT_EQ(layer::FindSoundDataEnd(other.stream()), 2000);
}

}  // namespace
}  // namespace test
