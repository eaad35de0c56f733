/*
 * Tests a threaded Theora decoder on clips made by the clip writer. The fixture writes each clip
 * under a temporary tree and opens it through a file table that adds every read to a shared atomic
 * counter. It then opens the decoder with a stock size, the number of decoded frames it holds, and
 * TearDown closes the decoder before the file. Helpers compare every pixel of the converted image
 * with a frame's colour, seek and convert a frame, or poll the decoder's state until its stock is
 * full. The tests cover opening, seeks, wrapping, holding and stopping the thread, refused files,
 * picture cropping and the full-chroma conversion.
 */
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "layer/media/media_services.h"
#include "layer/media/theora/theora_decoder.h"
#include "layer/media/theora/yuv_tables.h"
#include "tests/layer/core/log_capture.h"
#include "tests/layer/media/theora/theora_clip_files.h"

namespace {

using layer::TheoraDecoder;
using tools::ClipFrameColour;
using tools::TheoraClipOptions;

class TheoraDecoderTest : public test::LogCapture {
  protected:
    void SetUp() override {
        LogCapture::SetUp();
        // The tables are built before each test because conversions and the colour test read
        // layer::yuv_tables. The counter is reset so byte counts belong to one test.
        layer::BuildYuvTables();
        test::clip_bytes_read = 0;
    }
    void TearDown() override {
        // The decoder is closed before the file handle its thread reads through. Tests that close
        // things themselves set decoder_ to null and file_ to 0 so nothing is closed twice.
        if (decoder_ != nullptr) {
            layer::CloseTheoraStream(decoder_);
        }
        if (file_ != 0) {
            files_.close(file_);
        }
        LogCapture::TearDown();
    }

    TheoraDecoder* Open(const std::vector<std::uint8_t>& bytes, int stock = 10) {
        // A refused clip leaves decoder_ null while file_ stays open for TearDown or the test to
        // close.
        file_ = files_.open(test::WriteClipFile(tree_, "clip.ogv", bytes).c_str(), 0, 0, 0);
        decoder_ = layer::OpenTheoraStream(files_, file_, stock);
        return decoder_;
    }
    TheoraDecoder* Open(const TheoraClipOptions& options, int stock = 10) {
        return Open(tools::WriteTheoraClip(options).bytes, stock);
    }

    std::uint32_t ImagePixel(int x, int y) const {
        const layer::GraphImage& image = *layer::GetTheoraImage(decoder_);
        std::uint32_t pixel = 0;
        // Pixels are 4 bytes and rows are pitch bytes apart. memcpy reads one in host order so it
        // compares as an XRGB value.
        std::memcpy(&pixel, image.pixels + y * image.pitch + x * 4, 4);
        return pixel;
    }

    // Every pixel of the image, as the frame's colour converted by `expected`.
    template <typename Expected>
    void ExpectImageOfFrame(int frame, Expected expected) const {
        const layer::GraphImage& image = *layer::GetTheoraImage(decoder_);
        const std::uint32_t wanted = expected(ClipFrameColour(frame));
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // ASSERT stops the helper at the first wrong pixel, which keeps a bad frame from
                // flooding the log.
                ASSERT_EQ(ImagePixel(x, y), wanted) << "frame " << frame << " at " << x << "," << y;
            }
        }
    }
    void ExpectImageOfFrame(int frame) const { ExpectImageOfFrame(frame, test::TableXrgb); }

    // Shows a frame: seek, convert, and check it.
    void ShowFrame(int frame) {
        layer::RequestTheoraSeek(decoder_, frame);
        // The seek is only requested. The frame number and image are checked after the convert
        // call, which is where the request takes effect.
        EXPECT_EQ(layer::ConvertTheoraFrame(decoder_, 1, 0), 1);
        EXPECT_EQ(layer::GetTheoraFrameNumber(decoder_), frame);
        ExpectImageOfFrame(frame);
    }

    // Waits up to two seconds for the decode thread to stand still with the frames it last
    // decoded.
    void WaitForFullStock(int last_decoded) const {
        // Polls every millisecond up to 2000 times. Both state and last_decoded must match,
        // because a stock can be full from an earlier batch.
        for (int i = 0; i < 2000 && (decoder_->state != layer::kTheoraStockFull ||
                                     decoder_->last_decoded != last_decoded);
             ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(decoder_->state, layer::kTheoraStockFull);
        ASSERT_EQ(decoder_->last_decoded, last_decoded);
    }

    test::TempTree tree_;
    layer::FileOperationTable files_ = test::CountingClipFiles();
    layer::FileHandle file_ = 0;
    TheoraDecoder* decoder_ = nullptr;
};

TEST_F(TheoraDecoderTest, FrameZeroIsInTheImageAfterOpening) {
    TheoraClipOptions options;
    options.frame_count = 8;
    options.fps_numerator = 25;
    options.fps_denominator = 2;
    ASSERT_NE(Open(options), nullptr);
    EXPECT_EQ(layer::GetTheoraFrameNumber(decoder_), 0);
    ExpectImageOfFrame(0);
    // Opening already converted frame 0, so a second convert finds nothing new.
    EXPECT_EQ(layer::ConvertTheoraFrame(decoder_, 1, 1), 0) << "nothing left to convert";
    layer::TheoraInfo info;
    layer::QueryTheoraInfo(decoder_, &info);
    // The rate is 25 / 2 = 12.5. The 48 x 32 size is the writer's default, since only the count
    // and rate are set.
    EXPECT_DOUBLE_EQ(info.frames_per_second, 12.5);
    EXPECT_EQ(info.frame_count, 8);
    EXPECT_EQ(info.width, 48);
    EXPECT_EQ(info.height, 32);
    EXPECT_EQ(layer::GetTheoraSurface(decoder_), nullptr);
}

// Worked from the fixed-point tables by hand: 19070 x 219 / 16384 = 254.9; for (81, 90, 240)
// green is (1239550 + 243428 - 1491840) / 16384 = 0 and blue (1239550 - 1256356) / 16384 = -1.
TEST_F(TheoraDecoderTest, ColoursFollowTheIntegerTables) {
    struct Case {
        int y, u, v;
        std::uint32_t xrgb;
    };
    // Mid-grey chroma at Y 235 gives 254 per channel, not 255, because the division truncates.
    const Case cases[] = {
        {16, 128, 128, 0xFF000000},
        {235, 128, 128, 0xFFFEFEFE},
        {81, 90, 240, 0xFFFE0000},
    };
    // Each case is checked twice, through TableXrgb's formula and through the decoder's own
    // tables, so both must agree with the hand-worked value.
    for (const Case& c : cases) {
        EXPECT_EQ(test::TableXrgb({static_cast<std::uint8_t>(c.y), static_cast<std::uint8_t>(c.u),
                                   static_cast<std::uint8_t>(c.v)}),
                  c.xrgb);
        const int luma = layer::yuv_tables.y[c.y];
        const std::uint32_t red = layer::ClampYuvSum(luma + layer::yuv_tables.r_from_v[c.v]);
        const std::uint32_t green = layer::ClampYuvSum(luma + layer::yuv_tables.g_from_u[c.u] +
                                                       layer::yuv_tables.g_from_v[c.v]);
        const std::uint32_t blue = layer::ClampYuvSum(luma + layer::yuv_tables.b_from_u[c.u]);
        EXPECT_EQ(0xFF000000u | red << 16 | green << 8 | blue, c.xrgb) << c.y << "," << c.u;
    }
}

TEST_F(TheoraDecoderTest, AdvancingByTheFrameCountLandsOnTheSameFrame) {
    TheoraClipOptions options;
    options.frame_count = 8;
    ASSERT_NE(Open(options), nullptr);
    ShowFrame(5);
    // Advancing 8 in an 8-frame clip wraps: (5 + 8) % 8 = 5.
    layer::AdvanceTheoraFrame(decoder_, 8);
    EXPECT_EQ(layer::GetTheoraFrameNumber(decoder_), 5);
    EXPECT_EQ(layer::ConvertTheoraFrame(decoder_, 1, 0), 1);
    ExpectImageOfFrame(5);
}

TEST_F(TheoraDecoderTest, SeeksAcrossKeyFramesShowTheirFrames) {
    TheoraClipOptions options;
    options.frame_count = 24;
    options.keyframe_interval = 5;
    ASSERT_NE(Open(options), nullptr);
    // The order jumps backwards as well as forwards, far and near, so seeks to earlier frames are
    // covered.
    for (const int frame : {17, 3, 23, 0, 11, 10, 4, 20}) {
        ShowFrame(frame);
    }
}

TEST_F(TheoraDecoderTest, ALoopingWalkShowsFrameZeroAfterTheLast) {
    TheoraClipOptions options;
    options.frame_count = 14;
    options.keyframe_interval = 4;
    ASSERT_NE(Open(options, 4), nullptr);
    // A stock of 4 is smaller than the 14-frame clip. Thirty steps wrap twice, so steps 14 and 28
    // both show frame 0.
    for (int step = 1; step <= 30; ++step) {
        layer::AdvanceTheoraFrame(decoder_, 1);
        ASSERT_EQ(layer::ConvertTheoraFrame(decoder_, 1, 0), 1);
        ExpectImageOfFrame(step % 14);
    }
}

TEST_F(TheoraDecoderTest, AFullStockHoldsTheThreadUntilTheFrameMoves) {
    TheoraClipOptions options;
    options.frame_count = 30;
    ASSERT_NE(Open(options, 6), nullptr);
    // With a stock of 6 the thread decodes frames 0 to 5 and stops. The frames are sorted because
    // slot order is not part of the check.
    WaitForFullStock(5);
    std::vector<int> frames;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(decoder_->stock[i].valid, 1);
        frames.push_back(decoder_->stock[i].frame);
    }
    std::sort(frames.begin(), frames.end());
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // After 20 ms the thread must still be stopped with the same last frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(decoder_->state, layer::kTheoraStockFull);
    EXPECT_EQ(decoder_->last_decoded, 5);
    // Moving to frame 3 leaves 3 to 5 in stock. The thread refills up to six frames, 3 to 8, so it
    // stops at 8.
    layer::AdvanceTheoraFrame(decoder_, 3);
    ASSERT_EQ(layer::ConvertTheoraFrame(decoder_, 1, 0), 1);
    ExpectImageOfFrame(3);
    WaitForFullStock(8);
}

// With the stock full of the last frames, a step past the end lands on a frame below them all;
// they are behind it now and must make room for it.
TEST_F(TheoraDecoderTest, AStepPastTheEndFromAFullStockShowsTheFrameAfterTheWrap) {
    TheoraClipOptions options;
    options.frame_count = 14;
    ASSERT_NE(Open(options, 4), nullptr);
    // From frame 10 a stock of 4 fills with 10 to 13. Advancing 5 gives 15 % 14 = 1.
    ShowFrame(10);
    WaitForFullStock(13);
    layer::AdvanceTheoraFrame(decoder_, 5);
    ASSERT_EQ(layer::ConvertTheoraFrame(decoder_, 1, 0), 1);
    ExpectImageOfFrame(1);
}

TEST_F(TheoraDecoderTest, ClosingWhileDecodingEndsTheThreadFirst) {
    TheoraClipOptions options;
    options.coded_width = 64;
    options.coded_height = 64;
    options.frame_count = 200;
    options.keyframe_interval = 64;
    ASSERT_NE(Open(options), nullptr);
    // A far advance in a long clip gives the thread plenty of work. The 1 ms sleep lets it start
    // before the close.
    layer::AdvanceTheoraFrame(decoder_, 190);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(layer::CloseTheoraStream(decoder_), 0);
    decoder_ = nullptr;
    const std::int64_t read = test::clip_bytes_read;
    // The count is taken after closing; if it grows during the next 20 ms, something still reads
    // the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(test::clip_bytes_read, read) << "nothing reads the file after closing";
}

TEST_F(TheoraDecoderTest, AFileThatIsNoOggIsRefusedAtOnce) {
    std::vector<std::uint8_t> bytes(5000, 'x');
    // Only 4 bytes are read: the file is refused once its first four bytes fail to match the Ogg
    // capture pattern "OggS".
    EXPECT_EQ(Open(bytes), nullptr);
    EXPECT_EQ(test::clip_bytes_read, 4);
}

// The clip with its coded frame declared as 16384 x 16400 pixels (1024 x 1025 macroblocks) in
// the identification header, the first page's check renewed.
std::vector<std::uint8_t> ClipDeclaringAHugeFrame() {
    // The identification header packet begins with 0x80 and "theora".
    std::vector<std::uint8_t> bytes = tools::WriteTheoraClip({}).bytes;
    const std::uint8_t identification[] = {0x80, 't', 'h', 'e', 'o', 'r', 'a'};
    const auto found = std::search(bytes.begin(), bytes.end(), std::begin(identification),
                                   std::end(identification));
    const auto at = static_cast<std::size_t>(found - bytes.begin());
    // An Ogg page header is 27 bytes plus a segment table whose length is byte 26. The body size
    // is the sum of the table's lacing values.
    const long header_size = 27 + bytes[26];
    long body_size = 0;
    for (long i = 27; i < header_size; ++i) {
        body_size += bytes[static_cast<std::size_t>(i)];
    }
    // The header must lie on the first page, because only that page's checksum is renewed.
    if (at >= static_cast<std::size_t>(header_size + body_size)) {
        return {};  // not on the first page: the case fails as empty
    }
    const std::uint8_t macroblocks[] = {0x04, 0x00, 0x04, 0x01};
    // Ten bytes in, past the 7-byte packet start and 3 version bytes, come the 16-bit big-endian
    // macroblock width and height: 0x0400 = 1024 and 0x0401 = 1025, times 16 gives 16384 x 16400.
    std::copy(std::begin(macroblocks), std::end(macroblocks), bytes.begin() + long(at) + 10);
    ogg_page page{bytes.data(), header_size, bytes.data() + header_size, body_size};
    // The ogg_page points into the bytes in place, so the recomputed checksum is written straight
    // into the clip.
    ogg_page_checksum_set(&page);
    return bytes;
}

TEST_F(TheoraDecoderTest, OggFilesWithoutAUsableTheoraStreamAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool logs_end_of_headers;
    };
    TheoraClipOptions vorbis_only;
    vorbis_only.video = false;
    vorbis_only.tone_seconds = 0.3;
    TheoraClipOptions no_frame;
    no_frame.frame_count = 0;
    TheoraClipOptions oversized;
    oversized.coded_width = 65552;
    oversized.coded_height = 16;
    oversized.frame_count = 1;
    tools::TheoraClip cut = tools::WriteTheoraClip({});
    // Cutting at third_header_page ends the file before the third header; this is the one case
    // expected to log the end-of-file message.
    cut.bytes.resize(cut.third_header_page);
    const Case cases[] = {
        {"Vorbis only", tools::WriteTheoraClip(vorbis_only).bytes, false},
        {"cut before the third header", cut.bytes, true},
        {"no video frame", tools::WriteTheoraClip(no_frame).bytes, false},
        {"a picture wider than 65535", tools::WriteTheoraClip(oversized).bytes, false},
        {"a frame over the decoded-image budget", ClipDeclaringAHugeFrame(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty clip from ClipDeclaringAHugeFrame would fail here rather than pass as refused.
        ASSERT_FALSE(c.bytes.empty());
        test::clip_bytes_read = 0;
        EXPECT_EQ(Open(c.bytes), nullptr);
        // More than 4 bytes read, unlike the non-Ogg case, shows the file got past the first check
        // and into the header search.
        EXPECT_GT(test::clip_bytes_read, 4) << "the headers were searched";
        EXPECT_EQ(
            ReadLog().find("End of file while searching for codec headers.") != std::string::npos,
            c.logs_end_of_headers);
        // The file is closed in the loop because each Open replaces file_.
        files_.close(file_);
        file_ = 0;
        layer::InitLog();
    }
}

// A decoder that has decoded no picture yet has none to give: the memory its output would name
// may be a closed decoder's.
TEST_F(TheoraDecoderTest, AFirstFrameThatCannotBeDecodedShowsNothing) {
    TheoraClipOptions options;
    options.coded_width = 16;
    options.coded_height = 16;
    options.frame_count = 4;
    // Each round opens and closes an intact clip before opening the damaged one, so a closed
    // decoder's memory is around when the damaged decoder starts; eight rounds repeat that.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NE(Open(options), nullptr);
        ExpectImageOfFrame(0);
        layer::CloseTheoraStream(decoder_);
        decoder_ = nullptr;
        files_.close(file_);
        TheoraClipOptions damaged = options;
        damaged.damaged_first_frame = true;
        TheoraDecoder* decoder = Open(damaged);
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(layer::ConvertTheoraFrame(decoder, 1, 0), 0);
        for (int i = 0; i < decoder->stock_size; ++i) {
            EXPECT_EQ(decoder->stock[i].valid, 0) << "nothing was stocked";
        }
        // The image must be all zero, not even carrying alpha, since no frame was ever converted
        // into it.
        ExpectImageOfFrame(0, [](const tools::YuvColour&) { return 0u; });
        layer::CloseTheoraStream(decoder_);
        decoder_ = nullptr;
        files_.close(file_);
        file_ = 0;
    }
}

TEST_F(TheoraDecoderTest, OnlyThePictureRegionIsShown) {
    struct Case {
        int width, height, x, y;
    };
    for (const Case& c :
         {Case{40, 28, 4, 2}, Case{32, 16, 0, 0}, Case{16, 8, 32, 24}, Case{15, 9, 3, 5}}) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " at " << c.x << "," << c.y);
        TheoraClipOptions options;
        options.picture_width = c.width;
        options.picture_height = c.height;
        options.picture_x = c.x;
        options.picture_y = c.y;
        options.frame_count = 3;
        ASSERT_NE(Open(options), nullptr);
        const layer::GraphImage& image = *layer::GetTheoraImage(decoder_);
        // The image has the picture region's size, not the coded frame's.
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        ExpectImageOfFrame(0);
        ShowFrame(2);
        layer::CloseTheoraStream(decoder_);
        decoder_ = nullptr;
        files_.close(file_);
        file_ = 0;
    }
}

// Frame 13 is (Y 120, U 111, V 151): its green is 121.056 + 6.647 - 18.699 = 109.004 in
// floating point, but (1983280 + 108902 - 306360) / 16384 = 108.997 through the tables.
TEST_F(TheoraDecoderTest, FullChromaTakesTheFloatingPointConversion) {
    const auto float_xrgb = [](const tools::YuvColour& colour) {
        const auto channel = [](double value) {
            // Channels truncate toward zero, as the table path's division does, so only the
            // arithmetic differs.
            const int truncated = static_cast<int>(value);
            return static_cast<std::uint32_t>(truncated < 0     ? 0
                                              : truncated > 255 ? 255
                                                                : truncated);
        };
        const double e = 1.164 * (colour.y - 16);
        const int u = colour.u - 128;
        const int v = colour.v - 128;
        return 0xFF000000u | channel(e + 1.596 * v) << 16 |
               channel(e - 0.391 * u - 0.813 * v) << 8 | channel(e + 2.018 * u);
    };
    // Red 0x9D and blue 0x56 agree between the two paths; green is 109 (0x6D) in floating point
    // and 108 (0x6C) through the tables.
    EXPECT_EQ(float_xrgb(ClipFrameColour(13)), 0xFF9D6D56u);
    EXPECT_EQ(test::TableXrgb(ClipFrameColour(13)), 0xFF9D6C56u);
    TheoraClipOptions options;
    // Full chroma with a picture offset of 16,8 checks the conversion and the crop together.
    options.chroma_444 = true;
    options.picture_width = 24;
    options.picture_height = 16;
    options.picture_x = 16;
    options.picture_y = 8;
    options.frame_count = 14;
    ASSERT_NE(Open(options), nullptr);
    layer::RequestTheoraSeek(decoder_, 13);
    ASSERT_EQ(layer::ConvertTheoraFrame(decoder_, 1, 0), 1);
    // Every pixel must match the floating-point result, so a single table-converted green would
    // fail.
    ExpectImageOfFrame(13, float_xrgb);
}

}  // namespace
