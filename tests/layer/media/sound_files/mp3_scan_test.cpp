#include <gtest/gtest.h>

#include "layer/media/sound_files/pcm_decoder.h"
#include "layer/media/sound_files/sound_data_end.h"
#include "tests/layer/media/sound_files/sound_files.h"
#include "tools/lib/media_writers/mpeg_frames.h"

namespace test {
namespace {

// MPEG-1 Layer III, 128 kbit/s, 44,100 Hz, stereo: 144 × 128000 / 44100 = 417 bytes.
constexpr std::uint32_t kLayer3 = 0xFFFB9000;
constexpr int kLayer3Length = 417;

TEST(MpegFrameHeader, FieldsFollowTheStandardsTables) {
    struct Case {
        std::uint32_t header;
        int layer, bit_rate, frequency, channels, length, samples;
    };
    const Case cases[] = {
        {kLayer3, 3, 128000, 44100, 2, 417, 1152},
        {0xFFFB9200, 3, 128000, 44100, 2, 418, 1152},  // padded
        {0xFFF380C0, 3, 64000, 22050, 1, 208, 576},    // MPEG-2, single channel
        {0xFFFD1400, 2, 32000, 48000, 2, 96, 1152},    // MPEG-1 Layer II
        {0xFFFF1000, 1, 32000, 44100, 2, 32, 384},     // Layer I: (12 × 32000 / 44100) × 4
        {0xFFE318C0, 3, 8000, 8000, 1, 72, 576},       // MPEG-2.5, single channel
        {0xFFE31000, 3, 8000, 11025, 2, 52, 576},      // MPEG-2.5 at 11,025 Hz
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = tools::MpegFrame(c.header, 4);
        layer::MpegFrameHeader header;
        ASSERT_EQ(layer::ParseMpegFrameHeader(bytes.data(), &header), 0) << std::hex << c.header;
        EXPECT_EQ(header.layer, c.layer);
        EXPECT_EQ(header.bit_rate, c.bit_rate);
        EXPECT_EQ(header.sampling_frequency, c.frequency);
        EXPECT_EQ(header.channels, c.channels);
        EXPECT_EQ(header.frame_length, c.length) << std::hex << c.header;
        EXPECT_EQ(header.samples_per_frame, c.samples);
    }
    const std::pair<std::uint32_t, int> refused[] = {
        {0xFFF99000, -1},  // reserved layer
        {0xFFFBF000, -1},  // bit-rate index 15
        {0xFFFB9C00, -1},  // sampling-frequency index 3
        {0xFFFB0000, -1},  // free format: no length to scan by
        {0xFFEB9000, -2},  // the reserved version is no sync
    };
    for (const auto& [value, result] : refused) {
        const std::vector<std::uint8_t> bytes = tools::MpegFrame(value, 4);
        layer::MpegFrameHeader header;
        EXPECT_EQ(layer::ParseMpegFrameHeader(bytes.data(), &header), result) << std::hex << value;
    }
}

SoundBytes Frames(int count) {
    SoundBytes frames;
    for (int i = 0; i < count; ++i) {
        tools::Append(frames, tools::MpegFrame(kLayer3, kLayer3Length));
    }
    return frames;
}

TEST(Mp3Scan, TheScanStartsAfterATagWithItsFooter) {
    SoundBytes file = tools::Id3v2Tag(4, 0x10, 30);
    // A stray sync that does not parse, where the footer stands: only skipping it keeps the
    // file.
    file[file.size() - 4] = 0xFF;
    file[file.size() - 3] = 0xF0;
    const int tag = static_cast<int>(file.size());
    EXPECT_EQ(tag, 10 + 30 + 10);
    tools::Append(file, Frames(3));
    OpenDecoder open(file);
    ASSERT_EQ(open.result(), 0);
    EXPECT_EQ(open.decoder().data_offset, tag);
    EXPECT_EQ(open.decoder().total_samples, 3 * 1152);
    EXPECT_EQ(layer::GetPcmDecoderLength(&open.decoder()), 3 * 1152 * 4);
}

// Taggers put a new tag before the one a file had: the tags that stand in a row before the
// frames are passed over, one whose picture holds a frame sync that does not parse, one longer
// than the look for the first frame.
TEST(Mp3Scan, TagsInARowBeforeTheFramesArePassedOver) {
    SoundBytes picture = tools::Id3v2Tag(3, 0, 4000);
    picture[2000] = 0xFF;
    picture[2001] = 0xFB;
    picture[2002] = 0xF0;  // bit-rate index 15
    const SoundBytes small = tools::Id3v2Tag(3, 0, 20);
    const std::vector<SoundBytes> rows[] = {
        {small, picture},
        {small, tools::Id3v2Tag(3, 0, 3 << 19)},
        {small, tools::Id3v2Tag(4, 0x10, 30), picture},
        {tools::Id3v2Tag(3, 0, 2 << 20)},
    };
    for (const std::vector<SoundBytes>& tags : rows) {
        SoundBytes file;
        for (const SoundBytes& tag : tags) {
            tools::Append(file, tag);
        }
        const auto frames_at = static_cast<int>(file.size());
        tools::Append(file, Frames(3));
        OpenDecoder open(file);
        ASSERT_EQ(open.result(), 0) << frames_at;
        EXPECT_EQ(open.decoder().data_offset, frames_at);
        EXPECT_EQ(open.decoder().total_samples, 3 * 1152);
        TailedStream tailed(file, 1 << 20, TailedStream::Tail::kJunk);
        EXPECT_EQ(layer::FindSoundDataEnd(tailed.stream()), static_cast<std::int64_t>(file.size()))
            << frames_at;
    }
}

// MPEG-2.5 Layer III, 8 kbit/s, 8,000 Hz, single channel: 72-byte frames of 576 samples.
TEST(Mp3Scan, LowRateMpegTwoPointFiveFramesPlayWhole) {
    constexpr int kFrames = 14;
    SoundBytes file;
    for (int i = 0; i < kFrames; ++i) {
        tools::Append(file, tools::MpegFrame(0xFFE318C0, 72));
    }
    OpenDecoder open(file);
    ASSERT_EQ(open.result(), 0);
    EXPECT_EQ(open.decoder().data_size, kFrames * 72);
    EXPECT_EQ(open.decoder().total_samples, kFrames * 576);
    EXPECT_EQ(open.decoder().output.samples_per_second, 8000u);
    EXPECT_EQ(layer::GetPcmDecoderLength(&open.decoder()), kFrames * 576 * 2);
}

TEST(Mp3Scan, TheLastFrameEndsWhereATrailingTagBegins) {
    SoundBytes file = Frames(2);
    tools::Append(file, SoundBytes(200, 0));
    file[2 * kLayer3Length] = 0xFF;
    file[2 * kLayer3Length + 1] = 0xFB;
    file[2 * kLayer3Length + 2] = 0x90;
    tools::Append(file, tools::Id3v1Tag());
    OpenDecoder open(file);
    ASSERT_EQ(open.result(), 0);
    EXPECT_EQ(open.decoder().data_size, 2 * kLayer3Length + 200);
    EXPECT_EQ(open.decoder().total_samples, 3 * 1152);
}

// Tags that taggers put after the frames are no frames.
TEST(Mp3Scan, TheFramesEndBeforeApeLyricsAndId3v1Tags) {
    SoundBytes file = Frames(3);
    tools::Append(file, tools::Apev2Tag());
    tools::Append(file, tools::Lyrics3Tag());
    tools::Append(file, tools::Id3v1Tag());
    OpenDecoder open(file);
    ASSERT_EQ(open.result(), 0);
    EXPECT_EQ(open.decoder().data_size, 3 * kLayer3Length);
    EXPECT_EQ(open.decoder().total_samples, 3 * 1152);
}

TEST(Mp3Scan, JunkBeforeTheFirstFrameIsPassedOverButAStrayHeaderRefuses) {
    SoundBytes junk(50, 0x11);
    junk[10] = 0xFF;
    junk[11] = 0x12;  // no sync: both bytes are passed over
    junk[20] = 0xFF;
    junk[21] = 0xE2;  // an MPEG-2.5 header that parses, but no frame follows it
    tools::Append(junk, Frames(2));
    OpenDecoder open(junk);
    ASSERT_EQ(open.result(), 0);
    EXPECT_EQ(open.decoder().data_offset, 50);

    SoundBytes stray = tools::MpegFrame(0xFFFBF000, 4);
    tools::Append(stray, Frames(2));
    EXPECT_EQ(OpenDecoder(stray).result(), -1);

    SoundBytes free_format = tools::MpegFrame(0xFFFB0000, 100);
    EXPECT_EQ(OpenDecoder(free_format).result(), -1);
    EXPECT_EQ(OpenDecoder(SoundBytes(300, 0x20)).result(), -1) << "no frame at all";
}

// Junk that holds a frame header or two, a frame apart or not, before a tune's frames: they are
// no frames of the tune, which has one length as music (its frames counted) and decoded whole.
TEST(Mp3Scan, AFrameOrTwoInTheJunkBeforeTheFramesAreNoPartOfThem) {
    constexpr int kJunk = 2000;
    constexpr int kFrames = 10;
    const std::pair<std::uint32_t, int> low_rate = {0xFFE318C0, 72};
    const std::pair<std::uint32_t, int> layer3 = {kLayer3, kLayer3Length};
    const std::vector<std::pair<std::uint32_t, int>> cases[] = {
        {low_rate, low_rate}, {layer3}, {layer3, layer3}};
    for (const auto& headers : cases) {
        SoundBytes file(kJunk, 0x11);
        std::size_t at = 400;
        for (const auto& [header, length] : headers) {
            const SoundBytes frame = tools::MpegFrame(header, 4);
            std::copy(frame.begin(), frame.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
            at += static_cast<std::size_t>(length);
        }
        tools::Append(file, Frames(kFrames));
        OpenDecoder open(file);
        ASSERT_EQ(open.result(), 0) << headers.size();
        EXPECT_EQ(open.decoder().data_offset, kJunk) << std::hex << headers[0].first;
        EXPECT_EQ(open.decoder().total_samples, kFrames * 1152);
        EXPECT_EQ(open.decoder().output.samples_per_second, 44100u);
        EXPECT_EQ(static_cast<std::size_t>(layer::GetPcmDecoderLength(&open.decoder())),
                  DecodeWhole(file).pcm.size());
    }
}

}  // namespace
}  // namespace test
