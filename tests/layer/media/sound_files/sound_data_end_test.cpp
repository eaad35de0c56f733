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

// A tone of 0.1 s at each of `onsets` (seconds), digital silence between, in a sound of
// `seconds`.
tools::PcmSound Tones(int channels, int rate, const std::vector<double>& onsets, double seconds) {
    tools::PcmSound sound = tools::SineTone(channels, rate, 440, seconds, 0.5);
    std::vector<std::int16_t> samples(sound.samples.size(), 0);
    for (const double onset : onsets) {
        const auto first = static_cast<std::size_t>(onset * rate) * channels;
        const auto count = static_cast<std::size_t>(rate / 10) * channels;
        std::copy_n(sound.samples.begin() + static_cast<std::ptrdiff_t>(first), count,
                    samples.begin() + static_cast<std::ptrdiff_t>(first));
    }
    sound.samples = samples;
    return sound;
}

// Where a WAV image of unwritten sizes holding `sound` ends after its last byte other than zero:
// at the end of the frame that byte is in.
std::int64_t EndOfLastFrame(const SoundBytes& wave, int frame) {
    constexpr std::int64_t kData = 44;
    const auto last = static_cast<std::int64_t>(
        std::find_if(wave.rbegin(), wave.rend(), [](std::uint8_t byte) { return byte != 0; })
            .base() -
        wave.begin());
    return kData + (last - kData + frame - 1) / frame * frame;
}

SoundBytes UnsizedWave(const tools::PcmSound& sound, tools::WavSizes sizes, bool rate_written) {
    tools::WavOptions options;
    options.sizes = sizes;
    SoundBytes wave = tools::WriteWav(sound, options);
    if (!rate_written) {
        std::fill(wave.begin() + 28, wave.begin() + 32, 0);
    }
    return wave;
}

// A WAV file whose sizes were never written ends where the zeros that run to the file's end
// begin, however many they are: its silence of 10 s, and those of a second between its tones,
// are its own, the byte rate the format states plays no part, and a gigabyte of zeros costs a
// minute of the sound's bytes to look through.
TEST(SoundDataEnd, AWaveFileOfUnwrittenSizesEndsWhereTheZerosThatEndItBegin) {
    constexpr std::int64_t kSecond = 44100 * 4;
    const tools::PcmSound tune = Tones(2, 44100, {0.5, 1.5, 2.5, 13.5, 14.5, 15.5}, 16.0);
    for (const tools::WavSizes sizes : {tools::WavSizes::kPiped, tools::WavSizes::kZero}) {
        for (const bool rate_written : {true, false}) {
            const SoundBytes wave = UnsizedWave(tune, sizes, rate_written);
            const std::int64_t sound_end = EndOfLastFrame(wave, 4);
            ASSERT_LT(sound_end, static_cast<std::int64_t>(wave.size()) - kSecond / 4);
            for (const std::int64_t tail :
                 {std::int64_t{0}, 4 * kSecond, std::int64_t{16} << 20, kGigabyte}) {
                TailedStream tailed(wave, tail, Tail::kZeros);
                EXPECT_EQ(layer::FindSoundDataEnd(tailed.stream()), sound_end)
                    << static_cast<int>(sizes) << ", rate " << rate_written << ", tail " << tail;
                EXPECT_LE(tailed.bytes_read(), 70 * kSecond) << tail;
            }
        }
    }
}

// Sound, a silence of digital zeros inside it, sound, then zeros as many as a download or a
// recorder left: each layout ends with its last sound, whatever the zeros after it. A minute of
// zeros or more ends the sound, whatever follows it.
TEST(SoundDataEnd, SilencesInsideAWaveFileOfUnwrittenSizesAreItsOwnWhateverZerosFollow) {
    constexpr int kRate = 4000;
    constexpr std::int64_t kSecond = kRate * 2;
    const auto layout = [](double first, double silence, double second) {
        tools::PcmSound sound = tools::SineTone(1, kRate, 440, first + silence + second, 0.5);
        std::fill_n(sound.samples.begin() + static_cast<std::ptrdiff_t>(first * kRate),
                    static_cast<std::ptrdiff_t>(silence * kRate), 0);
        return UnsizedWave(sound, tools::WavSizes::kPiped, true);
    };
    int cut = 0;
    for (const double first : {5.0, 30.0, 90.0}) {
        for (const double silence : {5.5, 7.0, 12.0, 40.0}) {
            for (const double second : {2.0, 20.0, 60.0}) {
                const SoundBytes wave = layout(first, silence, second);
                const std::int64_t sound_end = EndOfLastFrame(wave, 2);
                for (const double tail : {0.0, 6.0, 25.0, 95.0, 380.0, 1500.0}) {
                    TailedStream tailed(wave, static_cast<std::int64_t>(tail * kSecond),
                                        Tail::kZeros);
                    cut += layer::FindSoundDataEnd(tailed.stream()) != sound_end;
                }
            }
        }
    }
    EXPECT_EQ(cut, 0) << "of 216 layouts end elsewhere than with their last sound";
    const std::pair<SoundBytes, Tail> minute_then[] = {{layout(3.0, 61.0, 2.0), Tail::kZeros},
                                                       {layout(3.0, 61.0, 0.0), Tail::kJunk}};
    for (const auto& [wave, after] : minute_then) {
        TailedStream tailed(wave, kGigabyte, after);
        EXPECT_EQ(layer::FindSoundDataEnd(tailed.stream()), 44 + 3 * kSecond);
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
