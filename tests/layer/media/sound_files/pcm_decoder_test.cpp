#include <gtest/gtest.h>

#include <ogg/ogg.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>

#include "layer/core/files/file_operation_table.h"
#include "layer/core/files/stream_functions.h"
#include "layer/core/memory/tracked_memory.h"
#include "layer/media/sound_files/pcm_converter.h"
#include "layer/media/sound_files/pcm_decoder.h"
#include "layer/media/sound_files/sound_data_end.h"
#include "tests/layer/media/sound_files/sound_files.h"
#include "tests/layer/media/theora/theora_clip_files.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_tree.h"
#include "tools/lib/data_writers/byte_appenders.h"
#include "tools/lib/media_writers/mpeg_frames.h"
#include "tools/lib/media_writers/ogg_writer.h"
#include "tools/lib/media_writers/wav_writer.h"

namespace test {
namespace {

using tools::WavCoding;

struct CodingCase {
    const char* name;
    int channels;
    int rate;
    tools::WavOptions options;
    // Largest root-mean-square difference from the tone (0: exact).
    double tolerance;
};

const CodingCase kCodingCases[] = {
    {"Pcm16Mono", 1, 44100, {WavCoding::kPcm16}, 0},
    {"Pcm16StereoLongFormat", 2, 22050, {WavCoding::kPcm16, true}, 0},
    {"Pcm8Mono", 1, 11025, {WavCoding::kPcm8}, 0},
    {"Pcm8StereoLongFormat", 2, 8000, {WavCoding::kPcm8, true}, 0},
    {"ImaAdpcmMono", 1, 22050, {WavCoding::kImaAdpcm, false, 512}, 600},
    {"ImaAdpcmStereo", 2, 44100, {WavCoding::kImaAdpcm, false, 2048}, 600},
    {"MsAdpcmMono", 1, 22050, {WavCoding::kMsAdpcm, false, 512}, 600},
    {"MsAdpcmStereo", 2, 44100, {WavCoding::kMsAdpcm, false, 1024}, 600},
    {"ALawMono", 1, 8000, {WavCoding::kALaw}, 200},
    {"MuLawStereo", 2, 8000, {WavCoding::kMuLaw}, 200},
};

class PcmCodings : public testing::TestWithParam<CodingCase> {};

TEST_P(PcmCodings, DecodeToTheirTones) {
    const CodingCase& c = GetParam();
    const tools::PcmSound tone = tools::SineTone(c.channels, c.rate, 440, 0.5, 0.5);
    const DecodedSound decoded = DecodeWhole(tools::WriteWav(tone, c.options));
    ASSERT_EQ(decoded.result, 0);
    const bool eight_bit = c.options.coding == WavCoding::kPcm8;
    EXPECT_EQ(decoded.format.format_tag, 1);
    EXPECT_EQ(decoded.format.channels, c.channels);
    EXPECT_EQ(decoded.format.samples_per_second, static_cast<std::uint32_t>(c.rate));
    EXPECT_EQ(decoded.format.bits_per_sample, eight_bit ? 8 : 16);
    EXPECT_EQ(decoded.format.extra_size, 0);
    std::vector<std::int16_t> samples = decoded.Samples();
    if (eight_bit) {
        // The writer keeps the high byte of each sample.
        samples.clear();
        std::vector<std::int16_t> expected;
        for (std::size_t i = 0; i < decoded.pcm.size(); ++i) {
            samples.push_back(static_cast<std::int16_t>((decoded.pcm[i] - 128) * 256));
            expected.push_back(static_cast<std::int16_t>((tone.samples[i] >> 8) * 256));
        }
        EXPECT_EQ(samples, expected);
        return;
    }
    ASSERT_GE(samples.size(), tone.samples.size());
    EXPECT_LE(RmsDifference(samples, tone.samples), c.tolerance);
    if (c.tolerance == 0) {
        EXPECT_EQ(samples, tone.samples);
    }
}

INSTANTIATE_TEST_SUITE_P(Tones, PcmCodings, testing::ValuesIn(kCodingCases),
                         [](const auto& info) { return std::string(info.param.name); });

class CompressedCodings : public testing::TestWithParam<CodingCase> {};

// Our decoders give what sox gives for the same files, sample for sample.
TEST_P(CompressedCodings, DecodeAsSoxDoes) {
    const CodingCase& c = GetParam();
    const tools::PcmSound tone = tools::SineTone(c.channels, c.rate, 523, 0.3, 0.7);
    const SoundBytes file = tools::WriteWav(tone, c.options);
    const std::vector<std::int16_t> sox = DecodeWithSox(file, "wav");
    ASSERT_FALSE(sox.empty());
    const std::vector<std::int16_t> ours = DecodeWhole(file).Samples();
    ASSERT_GE(ours.size(), sox.size());
    EXPECT_EQ(std::vector<std::int16_t>(ours.begin(), ours.begin() + static_cast<long>(sox.size())),
              sox);
}

INSTANTIATE_TEST_SUITE_P(Sox, CompressedCodings,
                         testing::ValuesIn(kCodingCases + 4, std::end(kCodingCases)),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PcmDecoder, OggVorbisDecodesToItsLengthAndPitch) {
    for (const int channels : {1, 2}) {
        const tools::PcmSound tone = tools::SineTone(channels, 32000, 500, 1.0, 0.5);
        const DecodedSound decoded = DecodeWhole(tools::WriteOggVorbis(tone));
        ASSERT_EQ(decoded.result, 0);
        EXPECT_EQ(decoded.format.channels, channels);
        EXPECT_EQ(decoded.format.samples_per_second, 32000u);
        EXPECT_EQ(decoded.pcm.size(), tone.samples.size() * 2);
        EXPECT_LT(RmsDifference(decoded.Samples(), tone.samples), 600);
    }
}

// The Ogg Vorbis image with its last page's granule position set and the page's checksum redone.
SoundBytes WithLastGranule(SoundBytes ogg, std::int64_t granule) {
    const char capture[] = "OggS";
    const auto last = std::find_end(ogg.begin(), ogg.end(), capture, capture + 4);
    const auto start = static_cast<std::size_t>(last - ogg.begin());
    for (int byte = 0; byte < 8; ++byte) {
        ogg[start + 6 + static_cast<std::size_t>(byte)] =
            static_cast<std::uint8_t>(static_cast<std::uint64_t>(granule) >> (8 * byte));
    }
    ogg_page page{};
    page.header = ogg.data() + start;
    page.header_len = 27 + ogg[start + 26];
    page.body = page.header + page.header_len;
    page.body_len = static_cast<long>(ogg.size() - start) - page.header_len;
    ogg_page_checksum_set(&page);
    return ogg;
}

TEST(PcmDecoder, AnOggLengthNoIntCanCountIsRefused) {
    // Pages of a tenth of a second: the stated length is the last page's granule position less
    // the first page's start.
    const SoundBytes ogg =
        tools::WriteOggVorbis(tools::SineTone(2, 44100, 500, 0.5, 0.5), 0.4f, 4410);
    ASSERT_EQ(DecodeWhole(WithLastGranule(ogg, 44100 / 5)).result, 0);
    for (const std::int64_t granule :
         {INT64_MAX, INT64_MAX - 44100, std::int64_t{1} << 40, std::int64_t{INT_MAX / 4}}) {
        EXPECT_EQ(OpenDecoder(WithLastGranule(ogg, granule)).result(), -1) << granule;
    }
}

// An Ogg Vorbis file followed by zeros up to 1 GiB, as a download sets a file aside before it is
// filled: the reader takes the stream to end with its last page, so opening and decoding it
// reads a few megabytes, and the sound is the tone.
TEST(PcmDecoder, AnOggVorbisFilePaddedWithZerosToAGigabyteReadsOnlyAFewMegabytes) {
    const tools::PcmSound tone = tools::SineTone(2, 44100, 500, 2.0, 0.5);
    const SoundBytes ogg = tools::WriteOggVorbis(tone);
    const TempTree tree;
    const auto file = tree.write(
        "music.ogg", std::string_view(reinterpret_cast<const char*>(ogg.data()), ogg.size()));
    std::filesystem::resize_file(file, std::uintmax_t{1} << 30);
    static const layer::FileOperationTable counting = CountingClipFiles();
    layer::InstallFileOperations(&counting);
    const layer::FileHandle handle =
        counting.open(platform::DiskPathToGamePath(file.string()).c_str(), 0, 0, 0);
    ASSERT_NE(handle, 0);
    clip_bytes_read = 0;
    layer::PcmDecoder decoder;
    ASSERT_EQ(layer::OpenPcmDecoder(layer::BoundStream{*layer::GetFileStreamFunctions(), handle},
                                    &decoder),
              0);
    EXPECT_LE(clip_bytes_read, 4 << 20);
    layer::WaveFormat format;
    std::uint8_t* pcm = nullptr;
    int size = 0;
    ASSERT_EQ(layer::DecodeWholePcm(&decoder, &format, &pcm, &size), 0);
    EXPECT_EQ(static_cast<std::size_t>(size), tone.samples.size() * 2);
    EXPECT_LE(clip_bytes_read, 4 << 20);
    layer::FreeTracked(pcm);
    layer::ClosePcmDecoder(&decoder);
    counting.close(handle);
    layer::InstallFileOperations(nullptr);
}

TEST(PcmDecoder, Mp3FromLameDecodesToTheScannedLength) {
    struct Case {
        int channels, rate, kilobits, samples_per_frame;
    };
    // 8,000 Hz is MPEG-2.5.
    for (const Case c :
         {Case{1, 44100, 128, 1152}, Case{2, 44100, 128, 1152}, Case{1, 8000, 16, 576}}) {
        const tools::PcmSound tone = tools::SineTone(c.channels, c.rate, 600, 1.0, 0.5);
        const SoundBytes mp3 = EncodeWithLame(tone, c.kilobits);
        ASSERT_FALSE(mp3.empty());
        OpenDecoder open(mp3);
        ASSERT_EQ(open.result(), 0) << c.rate;
        const int length = layer::GetPcmDecoderLength(&open.decoder());
        EXPECT_EQ(length % (c.samples_per_frame * 2 * c.channels), 0) << "whole frames";
        EXPECT_GE(length, static_cast<int>(tone.samples.size()) * 2) << c.rate;
        const DecodedSound decoded = DecodeWhole(mp3);
        ASSERT_EQ(decoded.result, 0);
        EXPECT_EQ(static_cast<int>(decoded.pcm.size()), length);
        const std::vector<std::int16_t> samples = decoded.Samples();
        EXPECT_NEAR(tools::MeasurePitch(samples, c.channels, c.rate, c.rate / 4, c.rate / 2), 600,
                    5)
            << c.rate;
    }
}

TEST(PcmDecoder, APcmFileIsTakenByThePcmReader) {
    OpenDecoder open(tools::WriteWav(tools::SineTone(1, 8000, 400, 0.1, 0.5)));
    ASSERT_EQ(open.result(), 0);
    EXPECT_EQ(open.decoder().kind, layer::kPcmDecoderPcm);
}

TEST(PcmDecoder, AnOddListChunkBeforeTheDataIsSkippedRoundedUp) {
    const tools::PcmSound tone = tools::SineTone(1, 8000, 400, 0.1, 0.5);
    tools::WavOptions options;
    options.list_chunk_size = 7;
    EXPECT_EQ(DecodeWhole(tools::WriteWav(tone, options)).Samples(), tone.samples);
}

TEST(PcmDecoder, RefusesWhatNoBufferCanPlayOrNoReaderKnows) {
    const std::vector<std::uint8_t> data(64, 0);
    // 18-byte chunks: a 16-byte PCM chunk takes its bits from the block align.
    const auto format = [](int tag, int channels, int rate, int align, int bits) {
        std::vector<std::uint8_t> chunk;
        tools::PutU16(chunk, static_cast<unsigned>(tag));
        tools::PutU16(chunk, static_cast<unsigned>(channels));
        tools::PutU32(chunk, static_cast<std::uint32_t>(rate));
        tools::PutU32(chunk, static_cast<std::uint32_t>(rate * align));
        tools::PutU16(chunk, static_cast<unsigned>(align));
        tools::PutU16(chunk, static_cast<unsigned>(bits));
        tools::PutU16(chunk, 0);
        return chunk;
    };
    const std::pair<const char*, std::vector<std::uint8_t>> refused[] = {
        {"three channels", format(1, 3, 8000, 6, 16)},
        {"24 bits", format(1, 1, 8000, 3, 24)},
        {"rate 0", format(1, 1, 0, 2, 16)},
        {"block align not channels x bits / 8", format(1, 2, 8000, 2, 16)},
        {"unknown tag", format(0x1234, 1, 8000, 2, 16)},
        {"IMA ADPCM of one channel byte too few", format(0x11, 1, 8000, 4, 4)},
        {"MS ADPCM without coefficients", format(2, 1, 8000, 256, 4)},
    };
    for (const auto& [name, chunk] : refused) {
        EXPECT_EQ(DecodeWhole(tools::WriteRawWav(chunk, data)).result, -1) << name;
    }
}

// The MPEG Layer-3 "fmt " chunk a WAV of MP3 data holds.
SoundBytes Layer3FormatChunk(int channels, int rate, int kilobits, int block_align) {
    SoundBytes chunk;
    tools::PutU16(chunk, 0x55);
    tools::PutU16(chunk, static_cast<unsigned>(channels));
    tools::PutU32(chunk, static_cast<std::uint32_t>(rate));
    tools::PutU32(chunk, static_cast<std::uint32_t>(kilobits * 1000 / 8));
    tools::PutU16(chunk, static_cast<unsigned>(block_align));
    tools::PutU16(chunk, 0);
    tools::PutU16(chunk, 12);
    tools::PutU16(chunk, 1);
    tools::PutU32(chunk, 2);
    tools::PutU16(chunk, static_cast<unsigned>(144 * kilobits * 1000 / rate));
    tools::PutU16(chunk, 1);
    tools::PutU16(chunk, 1393);
    return chunk;
}

// A RIFF/WAVE or RF64 file is judged by the WAV readers alone: where they refuse it (more
// channels or bits than a buffer plays, the RF64 form), its data is not taken by a later reader
// for the MPEG frames or the Ogg stream its bytes may hold. Those bytes alone still play, and so
// does MP3 data in a WAV that states it, also where its format block is one the compressed-WAV
// reader refuses (a block align of 0): the MP3 reader takes the frames.
TEST(PcmDecoder, AWaveFileTheWaveReadersRefuseIsNoOtherSound) {
    SoundBytes frames;
    for (int frame = 0; frame < 3; ++frame) {
        tools::Append(frames, tools::MpegFrame(0xFFFB9064, 417));
    }
    const SoundBytes ogg = tools::WriteOggVorbis(tools::SineTone(2, 22050, 440, 0.2, 0.5));
    const std::pair<const char*, SoundBytes> refused[] = {
        {"4-channel 24-bit extensible holding MPEG frames",
         tools::WriteRawWav(tools::PcmFormatChunk(4, 44100, 24, true), frames)},
        {"24-bit stereo holding an Ogg Vorbis stream",
         tools::WriteRawWav(tools::PcmFormatChunk(2, 22050, 24, false), ogg)},
        {"RF64 holding an Ogg Vorbis stream",
         tools::ToRf64(tools::WriteRawWav(tools::PcmFormatChunk(2, 22050, 16, false), ogg))},
    };
    for (const auto& [name, file] : refused) {
        EXPECT_EQ(OpenDecoder(file).result(), -1) << name;
    }
    EXPECT_EQ(OpenDecoder(frames).result(), 0);
    EXPECT_EQ(OpenDecoder(ogg).result(), 0);
    const tools::PcmSound tone = tools::SineTone(2, 44100, 600, 1.0, 0.5);
    const SoundBytes mp3 = EncodeWithLame(tone, 128);
    ASSERT_FALSE(mp3.empty());
    for (const int block_align : {1, 0}) {
        const DecodedSound in_wav =
            DecodeWhole(tools::WriteRawWav(Layer3FormatChunk(2, 44100, 128, block_align), mp3));
        ASSERT_EQ(in_wav.result, 0) << block_align;
        EXPECT_NEAR(tools::MeasurePitch(in_wav.Samples(), 2, 44100, 44100 / 4, 44100 / 2), 600, 5)
            << block_align;
    }
}

// The chunks stand in any order: a "JUNK" chunk before "fmt " (a writer's room for a 64-bit
// size), a broadcast WAV's "bext", "fmt " after data of a stated size. The file is read as far
// as the chunk that ends last of the two, and not into the zeros after it.
TEST(PcmDecoder, WaveChunksAreFoundInAnyOrder) {
    const tools::PcmSound tone = tools::SineTone(2, 22050, 400, 0.2, 0.5);
    const SoundBytes plain = tools::WriteWav(tone);
    constexpr std::size_t kFirstChunk = 12;
    constexpr std::size_t kDataChunk = 36;
    const auto with_chunk = [](SoundBytes file, std::size_t at, const char* tag, std::size_t size) {
        tools::InsertWavChunk(file, at, tools::WavChunk(tag, SoundBytes(size, 0x20)));
        return file;
    };
    SoundBytes format_last = plain;
    const SoundBytes format(plain.begin() + kFirstChunk, plain.begin() + kDataChunk);
    format_last.erase(format_last.begin() + kFirstChunk, format_last.begin() + kDataChunk);
    tools::InsertWavChunk(format_last, format_last.size(), format);
    tools::WavOptions piped;
    piped.sizes = tools::WavSizes::kPiped;
    const std::pair<const char*, SoundBytes> cases[] = {
        {"28-byte JUNK first", with_chunk(plain, kFirstChunk, "JUNK", 28)},
        {"bext first", with_chunk(plain, kFirstChunk, "bext", 603)},
        {"64 KiB JUNK first", with_chunk(plain, kFirstChunk, "JUNK", 65536)},
        {"JUNK first, sizes unwritten",
         with_chunk(tools::WriteWav(tone, piped), kFirstChunk, "JUNK", 28)},
        {"fmt after the data", format_last},
        {"LIST and id3 after fmt",
         with_chunk(with_chunk(plain, kDataChunk, "LIST", 3 << 20), kDataChunk, "id3 ", 1 << 20)},
    };
    for (const auto& [name, file] : cases) {
        EXPECT_EQ(DecodeWhole(file).Samples(), tone.samples) << name;
        TailedStream tailed(file, 1 << 20, TailedStream::Tail::kZeros);
        EXPECT_EQ(layer::FindSoundDataEnd(tailed.stream()), static_cast<std::int64_t>(file.size()))
            << name;
    }
    // Zeros after "WAVE", as a download that wrote only the file's first bytes leaves it, are no
    // chunks.
    SoundBytes zeros = plain;
    std::fill(zeros.begin() + kFirstChunk, zeros.end(), 0);
    EXPECT_EQ(DecodeWhole(zeros).result, -1);
}

// The data that is there plays: a size past the file's end (a file written to a pipe states
// 0xFFFFFFFF, for its RIFF size too) or of 0 (a recorder that never wrote it) runs to the end.
TEST(PcmDecoder, DataSizesOfZeroOrBeyondTheFileRunToItsEnd) {
    const tools::PcmSound tone = tools::SineTone(2, 8000, 400, 0.1, 0.5);
    for (const std::uint32_t size : {0x7FFFFFFFu, 0xFFFFFFFFu, 0u}) {
        SoundBytes file = tools::WriteWav(tone);
        for (int i = 0; i < 4; ++i) {
            file[40 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
            file[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
        }
        EXPECT_EQ(DecodeWhole(file).Samples(), tone.samples) << std::hex << size;
    }
    // A file whose own size was written holds an empty data chunk: a chunk after it (here a
    // "LIST" of the tone's bytes) is no sound.
    SoundBytes listed = tools::WriteWav(tone);
    const std::uint32_t bytes = static_cast<std::uint32_t>(listed.size() - 44);
    listed.insert(listed.begin() + 44,
                  {'L', 'I', 'S', 'T', static_cast<std::uint8_t>(bytes),
                   static_cast<std::uint8_t>(bytes >> 8), static_cast<std::uint8_t>(bytes >> 16),
                   static_cast<std::uint8_t>(bytes >> 24)});
    std::fill(listed.begin() + 40, listed.begin() + 44, 0);
    const std::uint32_t riff = static_cast<std::uint32_t>(listed.size() - 8);
    for (int i = 0; i < 4; ++i)
        listed[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(riff >> (8 * i));
    EXPECT_TRUE(DecodeWhole(listed).Samples().empty());
}

TEST(PcmDecoder, SeeksOfAFewBytesAreSkippedAndReadsStopAtTheEnd) {
    const tools::PcmSound tone = tools::SineTone(2, 8000, 400, 0.01, 0.5);
    OpenDecoder open(tools::WriteWav(tone));
    layer::PcmDecoder& decoder = open.decoder();
    open.Read(40);
    for (const auto& [sample, position] :
         {std::pair{10, 40}, std::pair{11, 40}, std::pair{14, 56}, std::pair{0, 0}}) {
        layer::SeekPcmDecoder(&decoder, sample);
        EXPECT_EQ(decoder.position, position) << sample;
    }
    const int total = static_cast<int>(tone.samples.size()) * 2;
    EXPECT_EQ(static_cast<int>(open.Read(total + 100).size()), total);
    EXPECT_TRUE(open.Read(10).empty());
    EXPECT_TRUE(open.Read(10).empty()) << "until a seek";
    layer::SeekPcmDecoder(&decoder, 20);
    EXPECT_EQ(open.Read(4).size(), 4u);
}

TEST(PcmDecoder, ABackwardAdpcmSeekGivesWhatAFreshDecodeGives) {
    const tools::PcmSound tone = tools::SineTone(2, 44100, 330, 3.0, 0.6);
    for (const WavCoding coding : {WavCoding::kImaAdpcm, WavCoding::kMsAdpcm}) {
        const SoundBytes file = tools::WriteWav(tone, {coding, false, 1024});
        const std::vector<std::uint8_t> fresh = DecodeWhole(file).pcm;
        const int loop_sample = 44100;
        for (const int spare_target : {0, loop_sample * 4}) {
            OpenDecoder open(file);
            open.decoder().spare_target = spare_target;
            open.Read(44100 * 4 * 2 + 123 * 4);
            layer::SeekPcmDecoder(&open.decoder(), loop_sample);
            const std::vector<std::uint8_t> again = open.Read(20000);
            EXPECT_TRUE(std::equal(again.begin(), again.end(), fresh.begin() + loop_sample * 4))
                << static_cast<int>(coding) << " spare target " << spare_target;
        }
    }
}

TEST(PcmDecoder, AdpcmBlocksLongerThanAConversionStillConvert) {
    const tools::PcmSound tone = tools::SineTone(1, 8000, 400, 1.0, 0.5);
    const DecodedSound decoded =
        DecodeWhole(tools::WriteWav(tone, {WavCoding::kImaAdpcm, false, 4096}));
    ASSERT_EQ(decoded.result, 0);
    EXPECT_LE(RmsDifference(decoded.Samples(), tone.samples), 600);
}

// A block whose step grows at every nibble from the largest stored step: the samples
// saturate and the step, worked out wide, never overflows.
TEST(PcmDecoder, AnMsAdpcmStepGrowingAtEveryNibbleSaturatesTheSamples) {
    const tools::PcmSound tone = tools::SineTone(1, 8000, 400, 0.1, 0.5);
    SoundBytes file = tools::WriteWav(tone, {WavCoding::kMsAdpcm, false, 256});
    const std::string data = "data";
    const auto at = std::search(file.begin(), file.end(), data.begin(), data.end());
    ASSERT_NE(at, file.end());
    const std::size_t block = static_cast<std::size_t>(at - file.begin()) + 8;
    ASSERT_LE(block + 256, file.size());
    file[block + 1] = 0xFF;  // step 32767
    file[block + 2] = 0x7F;
    std::fill(file.begin() + static_cast<std::ptrdiff_t>(block + 7),
              file.begin() + static_cast<std::ptrdiff_t>(block + 256), 0x88);
    const DecodedSound decoded = DecodeWhole(file);
    ASSERT_EQ(decoded.result, 0);
    const std::vector<std::int16_t> samples = decoded.Samples();
    ASSERT_GT(samples.size(), 100u);
    EXPECT_EQ(samples[100], -32768);
}

}  // namespace
}  // namespace test
