/*
 * Writes small test movie clips in memory with FFmpeg's libraries. WriteMovieClip picks a
 * container and codecs for the requested kind and opens a picture encoder and a tone encoder as
 * streams of one muxer. It then interleaves their frames by time into a growable byte buffer
 * through custom write and seek callbacks. The calls must go in this order: allocate the muxer,
 * attach the IO, open the tracks, write the header, encode, write the trailer, flush. Options can
 * blank a stretch of time, change the picture size mid-stream, or rewrite Matroska cluster sizes
 * afterwards. MovieClipSeeds derives cut, damaged and padded variants from a few clips, and
 * MovieNoise gives repeatable filler bytes.
 */
#include "tools/lib/media_writers/movie_clip_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

namespace tools {
namespace {

// The sound encoder's time base is 1/kSampleRate, so sound timestamps count samples while picture
// timestamps count frames.
constexpr int kSampleRate = 44100;
// The size of the IO context's buffer: the muxer's output reaches WriteToMemory in chunks of at
// most this size.
constexpr int kIoBufferSize = 4096;
// Passed to the MP4 muxer as moov_size when the index must come first, reserving this many bytes
// ahead of the data.
constexpr int kIndexRoom = 64 * 1024;
constexpr double kTwoPi = 6.283185307179586;

// The muxer writes through this and seeks back to finish its headers.
struct MemoryOutput {
    std::vector<std::uint8_t> bytes;
    // A seek may move this back over bytes already written or past the end; the next write then
    // overwrites or extends from here.
    std::int64_t position = 0;
};

// Grows the buffer only as far as the write reaches, so overwriting after a seek back keeps the
// length. For example, with 100 bytes held and position 40, a 20-byte write replaces bytes 40 to
// 59 and leaves position at 60. The full size is always returned.
int WriteToMemory(void* opaque, std::uint8_t* data, int size) {
    auto* output = static_cast<MemoryOutput*>(opaque);
    const auto end = static_cast<std::size_t>(output->position) + static_cast<std::size_t>(size);
    if (output->bytes.size() < end) {
        output->bytes.resize(end);
    }
    std::memcpy(output->bytes.data() + output->position, data, static_cast<std::size_t>(size));
    output->position += size;
    return size;
}

// The AVSEEK_FORCE bit is masked off so forced seeks are handled like plain ones. AVSEEK_SIZE
// reports the length without moving. A position past the end is allowed, and the gap is
// zero-filled by the resize in the next write. Any other whence returns -1.
std::int64_t SeekInMemory(void* opaque, std::int64_t offset, int whence) {
    auto* output = static_cast<MemoryOutput*>(opaque);
    const auto size = static_cast<std::int64_t>(output->bytes.size());
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return size;
        case SEEK_SET:
            output->position = offset;
            break;
        case SEEK_CUR:
            output->position += offset;
            break;
        case SEEK_END:
            output->position = size + offset;
            break;
        default:
            return -1;
    }
    return output->position;
}

// The muxer is named as libavformat knows it. AV_CODEC_ID_NONE for audio means the kind carries no
// sound stream.
struct CodecChoice {
    const char* muxer;
    AVCodecID video;
    // The encoder by name, or null for the library's own for `video`.
    const char* video_encoder;
    AVPixelFormat pixels;
    AVCodecID audio;
    AVSampleFormat samples;
};

// kMpegProgram and any value outside the switch fall through to an MPEG-1 program stream with MP2
// sound. AVI uses MJPEG in full-range YUVJ420P, and VideoEncoder marks that as JPEG range.
CodecChoice KindsChoice(MovieClipKind kind) {
    switch (kind) {
        case MovieClipKind::kAvi:
            return {"avi",
                    AV_CODEC_ID_MJPEG,
                    nullptr,
                    AV_PIX_FMT_YUVJ420P,
                    AV_CODEC_ID_PCM_S16LE,
                    AV_SAMPLE_FMT_S16};
        case MovieClipKind::kAsf:
            return {"asf",
                    AV_CODEC_ID_WMV2,
                    nullptr,
                    AV_PIX_FMT_YUV420P,
                    AV_CODEC_ID_WMAV2,
                    AV_SAMPLE_FMT_FLTP};
        case MovieClipKind::kMp4H264:
            return {"mp4",           AV_CODEC_ID_H264,  "libx264", AV_PIX_FMT_YUV420P,
                    AV_CODEC_ID_AAC, AV_SAMPLE_FMT_FLTP};
        case MovieClipKind::kMovH264:
            return {"mov",           AV_CODEC_ID_H264,  "libx264", AV_PIX_FMT_YUV420P,
                    AV_CODEC_ID_AAC, AV_SAMPLE_FMT_FLTP};
        case MovieClipKind::kTransportH264:
            return {"mpegts",           AV_CODEC_ID_H264, "libx264",
                    AV_PIX_FMT_YUV420P, AV_CODEC_ID_MP2,  AV_SAMPLE_FMT_S16};
        case MovieClipKind::kMpegTransport:
            return {"mpegts",           AV_CODEC_ID_MPEG2VIDEO, nullptr,
                    AV_PIX_FMT_YUV420P, AV_CODEC_ID_MP2,        AV_SAMPLE_FMT_S16};
        case MovieClipKind::kMpegVideo:
            return {"mpeg1video",       AV_CODEC_ID_MPEG1VIDEO, nullptr,
                    AV_PIX_FMT_YUV420P, AV_CODEC_ID_NONE,       AV_SAMPLE_FMT_NONE};
        case MovieClipKind::kMatroska:
            return {"matroska",         AV_CODEC_ID_H264, "libx264",
                    AV_PIX_FMT_YUV420P, AV_CODEC_ID_AAC,  AV_SAMPLE_FMT_FLTP};
        case MovieClipKind::kWebm:
            return {"webm",
                    AV_CODEC_ID_VP8,
                    "libvpx",
                    AV_PIX_FMT_YUV420P,
                    AV_CODEC_ID_VORBIS,
                    AV_SAMPLE_FMT_FLTP};
        case MovieClipKind::kFlv:
            return {"flv",
                    AV_CODEC_ID_FLV1,
                    nullptr,
                    AV_PIX_FMT_YUV420P,
                    AV_CODEC_ID_ADPCM_SWF,
                    AV_SAMPLE_FMT_S16};
        case MovieClipKind::kMovRaw:
            return {"mov",
                    AV_CODEC_ID_RAWVIDEO,
                    nullptr,
                    AV_PIX_FMT_RGB24,
                    AV_CODEC_ID_PCM_S16LE,
                    AV_SAMPLE_FMT_S16};
        case MovieClipKind::kMpegProgram:
            break;
    }
    return {"mpeg",          AV_CODEC_ID_MPEG1VIDEO, nullptr, AV_PIX_FMT_YUV420P,
            AV_CODEC_ID_MP2, AV_SAMPLE_FMT_S16};
}

// The kind's codecs, with the sound's replaced by PCM or an ADPCM one when the options ask for it:
// IMA's as QuickTime or as AVI codes it.
CodecChoice ChoiceFor(const MovieClipOptions& options) {
    CodecChoice choice = KindsChoice(options.kind);
    // Both kMovH264 and kMovRaw use the "mov" muxer, so either gets QuickTime's IMA coding.
    const bool quicktime = std::string_view(choice.muxer) == "mov";
    switch (options.sound_coding) {
        case MovieSoundCoding::kImaAdpcm:
            choice.audio = quicktime ? AV_CODEC_ID_ADPCM_IMA_QT : AV_CODEC_ID_ADPCM_IMA_WAV;
            // Planar 16-bit here; with one channel, FillTone's writes into data[0] are the same
            // for planar and packed layouts.
            choice.samples = AV_SAMPLE_FMT_S16P;
            break;
        case MovieSoundCoding::kMicrosoftAdpcm:
            choice.audio = AV_CODEC_ID_ADPCM_MS;
            choice.samples = AV_SAMPLE_FMT_S16;
            break;
        case MovieSoundCoding::kPcm:
            choice.audio = AV_CODEC_ID_PCM_S16LE;
            choice.samples = AV_SAMPLE_FMT_S16;
            break;
        case MovieSoundCoding::kKindsOwn:
            break;
    }
    return choice;
}

// The muxer's flags for the fragments asked for, null for none.
const char* FragmentFlags(Mp4Fragments fragments) {
    switch (fragments) {
        case Mp4Fragments::kAfterEmptyIndex:
            return "frag_keyframe+empty_moov";
        case Mp4Fragments::kCountedFromTheirIndex:
            return "frag_keyframe+empty_moov+default_base_moof";
        case Mp4Fragments::kAfterFirstSamples:
            return "frag_keyframe";
        case Mp4Fragments::kNone:
            break;
    }
    return nullptr;
}

// One deleter for three pointer types through overloads. The libav free calls take the pointer's
// address and null it, so a copy is passed.
struct ContextFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using EncoderPtr = std::unique_ptr<AVCodecContext, ContextFree>;
using FramePtr = std::unique_ptr<AVFrame, ContextFree>;
using PacketPtr = std::unique_ptr<AVPacket, ContextFree>;

// One encoder feeding one stream of the muxer.
struct Track {
    EncoderPtr encoder;
    AVStream* stream = nullptr;
    // In the encoder's time base: the frame index for pictures and the sample index for sound.
    // end_pts is one past the last.
    std::int64_t next_pts = 0;
    std::int64_t end_pts = 0;
    // Pictures are black and sound silent from the first time to the second.
    std::int64_t quiet_pts = INT64_MAX;
    std::int64_t loud_again_pts = INT64_MAX;
    // Sound: the tone sounds the first tenth of each second only.
    bool beeping = false;
    // What the counting pattern of picture 0 shows.
    int first_number = 0;
    // Set once the null frame has been sent and the encoder drained. EncodeTracks stops when the
    // track it picks is flushed.
    bool flushed = false;
};

// The global-header flag must be set before avcodec_open2, so the encoder puts its headers in
// extradata for containers that want them there. The stream's parameters are copied only after
// opening, so they include that extradata. The stream's time base set here is only a request; the
// muxer may change it in avformat_write_header, which is why Encode rescales each packet.
bool OpenTrack(AVFormatContext* muxer, Track* track) {
    if ((muxer->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        track->encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (avcodec_open2(track->encoder.get(), track->encoder->codec, nullptr) < 0) {
        return false;
    }
    track->stream = avformat_new_stream(muxer, nullptr);
    if (track->stream == nullptr ||
        avcodec_parameters_from_context(track->stream->codecpar, track->encoder.get()) < 0) {
        return false;
    }
    track->stream->time_base = track->encoder->time_base;
    return true;
}

// A picture encoder of the size; null when the codec is missing.
EncoderPtr VideoEncoder(const MovieClipOptions& options, const CodecChoice& choice, int width,
                        int height) {
    const AVCodec* codec = choice.video_encoder != nullptr
                               ? avcodec_find_encoder_by_name(choice.video_encoder)
                               : avcodec_find_encoder(choice.video);
    if (codec == nullptr) {
        return nullptr;
    }
    EncoderPtr encoder(avcodec_alloc_context3(codec));
    // One thread, so that the same options always give the same bytes.
    encoder->thread_count = 1;
    encoder->width = width;
    encoder->height = height;
    // Picture timestamps are frame numbers: pts 3 is the fourth picture.
    encoder->time_base = {1, options.frames_per_second};
    encoder->framerate = {options.frames_per_second, 1};
    encoder->pix_fmt = choice.pixels;
    // A keyframe at least every 10 pictures, so even the six-frame seeds begin with one.
    encoder->gop_size = 10;
    // The fastest preset: a picture past the decode budget encodes in a moment, and with no
    // B-frames an encoder taking over mid-stream goes on from the last decoding time.
    if (options.kind == MovieClipKind::kTransportH264) {
        av_opt_set(encoder->priv_data, "preset", "ultrafast", 0);
    }
    encoder->bit_rate = 800'000;
    // YUVJ420P is full-range (0 to 255) and the other YUV formats are limited range, which
    // av_image_fill_black and the decoders rely on.
    encoder->color_range =
        choice.pixels == AV_PIX_FMT_YUVJ420P ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    return encoder;
}

bool OpenVideo(AVFormatContext* muxer, const MovieClipOptions& options, const CodecChoice& choice,
               Track* track) {
    track->encoder = VideoEncoder(options, choice, options.width, options.height);
    track->end_pts = options.frame_count;
    track->first_number = options.first_number;
    // Zero or less leaves the limits at INT64_MAX, which means no quiet stretch. Frame numbers are
    // used as they are, since the picture time base is one frame: quiet_from 2 and quiet_until 4
    // blank frames 2 and 3.
    if (options.quiet_from > 0) {
        track->quiet_pts = options.quiet_from;
    }
    if (options.quiet_until > 0) {
        track->loud_again_pts = options.quiet_until;
    }
    return track->encoder != nullptr && OpenTrack(muxer, track);
}

bool OpenAudio(AVFormatContext* muxer, const MovieClipOptions& options, const CodecChoice& choice,
               Track* track) {
    // Vorbis is looked up by the encoder's name; every other sound codec by its id.
    const AVCodec* codec = choice.audio == AV_CODEC_ID_VORBIS
                               ? avcodec_find_encoder_by_name("libvorbis")
                               : avcodec_find_encoder(choice.audio);
    if (codec == nullptr) {
        return false;
    }
    track->encoder.reset(avcodec_alloc_context3(codec));
    AVCodecContext* encoder = track->encoder.get();
    encoder->sample_rate = kSampleRate;
    encoder->sample_fmt = choice.samples;
    av_channel_layout_default(&encoder->ch_layout, 1);
    encoder->time_base = {1, kSampleRate};
    // AAC needs more bits for the tone to keep its level.
    encoder->bit_rate = choice.audio == AV_CODEC_ID_AAC ? 160'000 : 64'000;
    const int frames =
        options.sound_frame_count > 0 ? options.sound_frame_count : options.frame_count;
    // Frame counts are turned into samples by integer division. For example, 6 frames at 25 per
    // second give 6 * 44100 / 25 = 10584 samples. sound_frame_count lets the sound run longer or
    // shorter than the pictures.
    track->end_pts = static_cast<std::int64_t>(frames) * kSampleRate / options.frames_per_second;
    const auto sample_of = [&](int frame) {
        return static_cast<std::int64_t>(frame) * kSampleRate / options.frames_per_second;
    };
    if (options.quiet_from > 0) {
        track->quiet_pts = sample_of(options.quiet_from);
    }
    if (options.quiet_until > 0) {
        track->loud_again_pts = sample_of(options.quiet_until);
    }
    track->beeping = options.beeping;
    return OpenTrack(muxer, track);
}

// The brightness of the pattern at (x, y): a lit or a dark block, or the ground below them.
std::uint8_t PatternBrightness(int x, int y, int number) {
    // Past the number's 32 bits the blocks stay dark.
    const int bit = x / 16;
    const bool lit = bit < 32 && ((static_cast<std::uint32_t>(number) >> bit) & 1U) != 0;
    return y < 16 ? (lit ? 235 : 16) : static_cast<std::uint8_t>(90 + x / 4);
}

void PaintPattern(AVFrame* frame, int number) {
    // In RGB the brightness is written to all three bytes, giving grey.
    if (frame->format == AV_PIX_FMT_RGB24) {
        for (int y = 0; y < frame->height; ++y) {
            std::uint8_t* row =
                frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0];
            for (int x = 0; x < frame->width; ++x) {
                std::memset(row + 3 * x, PatternBrightness(x, y, number), 3);
            }
        }
        return;
    }
    for (int y = 0; y < frame->height; ++y) {
        std::uint8_t* row = frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0];
        for (int x = 0; x < frame->width; ++x) {
            row[x] = PatternBrightness(x, y, number);
        }
    }
    // The other formats are treated as planar 4:2:0: the chroma planes are half width and half
    // height, rounded down (18 rows give 9). Chroma rows under 8 cover the 16 pattern rows and
    // stay neutral at 128; the ground below is tinted.
    for (int plane = 1; plane <= 2; ++plane) {
        for (int y = 0; y < frame->height / 2; ++y) {
            std::uint8_t* row =
                frame->data[plane] + static_cast<std::ptrdiff_t>(y) * frame->linesize[plane];
            const std::uint8_t ground = plane == 1 ? 150 : 110;
            std::memset(row, y < 8 ? 128 : ground, static_cast<std::size_t>(frame->width / 2));
        }
    }
}

// True while the track is quiet at the time.
bool Quiet(const Track& track, std::int64_t pts) {
    // A half-open range: the first time is quiet and the second is loud again.
    return pts >= track.quiet_pts && pts < track.loud_again_pts;
}

// True where the tone sounds at the sample.
bool Sounding(const Track& track, std::int64_t sample) {
    // With beeping, only the first 4410 samples of each 44100 sound, a tenth of a second per
    // second.
    return !Quiet(track, sample) && (!track.beeping || sample % kSampleRate < kSampleRate / 10);
}

void FillTone(AVFrame* frame, const Track& track, std::int64_t first_sample) {
    for (int i = 0; i < frame->nb_samples; ++i) {
        // The phase comes from the absolute sample index, so consecutive blocks join without a
        // jump. The level is a quarter of full scale, about 8191 when coded as 16-bit.
        const double value =
            !Sounding(track, first_sample + i)
                ? 0.0
                : 0.25 * std::sin(kTwoPi * 440.0 * static_cast<double>(first_sample + i) /
                                  kSampleRate);
        if (frame->format == AV_SAMPLE_FMT_FLTP) {
            reinterpret_cast<float*>(frame->data[0])[i] = static_cast<float>(value);
        } else {
            reinterpret_cast<std::int16_t*>(frame->data[0])[i] =
                static_cast<std::int16_t>(value * 32767.0);
        }
    }
}

// The next picture or sound block of the track, null once it is done.
FramePtr NextFrame(Track* track, bool video) {
    // A null return at the end is what EncodeTracks sends to flush the encoder.
    if (track->next_pts >= track->end_pts) {
        return nullptr;
    }
    const AVCodecContext* encoder = track->encoder.get();
    FramePtr frame(av_frame_alloc());
    if (video) {
        frame->format = encoder->pix_fmt;
        frame->width = encoder->width;
        frame->height = encoder->height;
    } else {
        frame->format = encoder->sample_fmt;
        frame->sample_rate = encoder->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
        // Encoders that accept any block length report frame_size 0 and get 1024. The last block
        // is cut to what remains: 10584 samples in blocks of 1024 end with a block of 344.
        const std::int64_t block = encoder->frame_size > 0 ? encoder->frame_size : 1024;
        frame->nb_samples = static_cast<int>(std::min(block, track->end_pts - track->next_pts));
    }
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        return nullptr;
    }
    frame->pts = track->next_pts;
    if (video && Quiet(*track, track->next_pts)) {
        // av_image_fill_black takes ptrdiff_t line sizes while the frame holds ints, hence the
        // copy.
        const std::ptrdiff_t rows[4] = {frame->linesize[0], frame->linesize[1], frame->linesize[2],
                                        frame->linesize[3]};
        av_image_fill_black(frame->data, rows, encoder->pix_fmt, encoder->color_range, frame->width,
                            frame->height);
        track->next_pts += 1;
    } else if (video) {
        // The counter shown is first_number plus the frame index, so each picture of a clip shows
        // a different number.
        PaintPattern(frame.get(), track->first_number + static_cast<int>(track->next_pts));
        track->next_pts += 1;
    } else {
        FillTone(frame.get(), *track, track->next_pts);
        track->next_pts += frame->nb_samples;
    }
    return frame;
}

// Sends one frame (null flushes) and writes every packet the encoder gives back.
bool Encode(AVFormatContext* muxer, Track* track, const AVFrame* frame) {
    if (avcodec_send_frame(track->encoder.get(), frame) < 0) {
        return false;
    }
    PacketPtr packet(av_packet_alloc());
    for (;;) {
        const int received = avcodec_receive_packet(track->encoder.get(), packet.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return true;
        }
        if (received < 0) {
            return false;
        }
        // A picture lasts one frame; the MP4 muxer ends the movie at the last picture's end.
        if (packet->duration == 0 && track->encoder->codec_type == AVMEDIA_TYPE_VIDEO) {
            packet->duration = 1;
        }
        // Packets carry encoder time and are converted to the stream's time base, which the muxer
        // may have changed while writing the header.
        av_packet_rescale_ts(packet.get(), track->encoder->time_base, track->stream->time_base);
        packet->stream_index = track->stream->index;
        if (av_interleaved_write_frame(muxer, packet.get()) < 0) {
            return false;
        }
    }
}

// The picture encoder from here on makes pictures of the later size, into the same stream, once
// the one before has given out every picture it holds.
bool ChangeVideoSize(AVFormatContext* muxer, const MovieClipOptions& options,
                     const CodecChoice& choice, Track* track) {
    if (!Encode(muxer, track, nullptr)) {
        return false;
    }
    EncoderPtr encoder = VideoEncoder(options, choice, options.later_width, options.later_height);
    if (encoder == nullptr || avcodec_open2(encoder.get(), encoder->codec, nullptr) < 0) {
        return false;
    }
    track->encoder = std::move(encoder);
    return true;
}

// Feeds the track that lies behind in time (the sound first when asked), until both are flushed.
bool EncodeTracks(AVFormatContext* muxer, const MovieClipOptions& options,
                  const CodecChoice& choice, Track* video, Track* audio) {
    for (;;) {
        // The size change happens before the picture at later_size_from is made, and only once,
        // because the size check fails after the new encoder is in place.
        if (options.later_size_from > 0 && video->encoder != nullptr &&
            video->next_pts == options.later_size_from &&
            (video->encoder->width != options.later_width ||
             video->encoder->height != options.later_height) &&
            !ChangeVideoSize(muxer, options, choice, video)) {
            return false;
        }
        Track* track = video;
        if (audio->encoder != nullptr && !audio->flushed &&
            (video->flushed || options.sound_encoded_first ||
             av_compare_ts(audio->next_pts, audio->encoder->time_base, video->next_pts,
                           video->encoder->time_base) < 0)) {
            track = audio;
        }
        if (track->flushed) {
            return true;
        }
        FramePtr frame = NextFrame(track, track == video);
        if (!Encode(muxer, track, frame.get())) {
            return false;
        }
        track->flushed = frame == nullptr;
    }
}

// The length of the EBML number whose first byte is `first` (1 to 8).
int EbmlNumberLength(std::uint8_t first) {
    int length = 1;
    while (length < 8 && (first & (0x80 >> (length - 1))) == 0) {
        ++length;
    }
    return length;
}

// Marks the size of each cluster of a Matroska file unknown (all ones, in as many bytes as it
// took), walking the segment's children.
void UnsizeClusters(std::vector<std::uint8_t>* file) {
    constexpr std::uint32_t kSegment = 0x18538067;
    constexpr std::uint32_t kCluster = 0x1F43B675;
    std::vector<std::uint8_t>& bytes = *file;
    // Walks elements from the file's start until fewer than 12 bytes remain, reading each
    // element's ID and size before deciding where to go next.
    for (std::size_t at = 0; at + 12 <= bytes.size();) {
        const int id_length = EbmlNumberLength(bytes[at]);
        std::uint32_t id = 0;
        for (int i = 0; i < id_length; ++i) {
            id = id << 8 | bytes[at + i];
        }
        const std::size_t size_at = at + id_length;
        const int size_length = EbmlNumberLength(bytes[size_at]);
        // The mask drops the length-marker bit: for the bytes 0x42 0x10 the length is 2 and the
        // size is 0x02 << 8 | 0x10 = 528.
        std::uint64_t size = bytes[size_at] & (0xFF >> size_length);
        for (int i = 1; i < size_length; ++i) {
            size = size << 8 | bytes[size_at + i];
        }
        const std::size_t data = size_at + size_length;
        if (id == kCluster) {
            // An unknown size has all value bits set in the same number of bytes: for a length of
            // 2 that is 0x7F 0xFF, for 1 it is 0xFF. The size read above is still used to step
            // past the cluster.
            bytes[size_at] = static_cast<std::uint8_t>(0xFF >> (size_length - 1));
            std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(size_at) + 1, size_length - 1,
                        0xFF);
        }
        // The Segment is entered rather than skipped, so its children, the clusters included, are
        // visited. Every other element is stepped over by its size.
        at = id == kSegment ? data : data + size;
    }
}

// Frees the IO buffer and the IO context made in WriteMovieClip before the format context itself.
struct MuxerFree {
    void operator()(AVFormatContext* muxer) const {
        if (muxer->pb != nullptr) {
            av_freep(&muxer->pb->buffer);
            avio_context_free(&muxer->pb);
        }
        avformat_free_context(muxer);
    }
};

}  // namespace

// Returns an empty vector if any step fails.
std::vector<std::uint8_t> WriteMovieClip(const MovieClipOptions& options) {
    const CodecChoice choice = ChoiceFor(options);
    // The muxers' advice on conformance would only clutter the tests' output.
    av_log_set_level(AV_LOG_ERROR);
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, choice.muxer, nullptr) < 0) {
        return {};
    }
    std::unique_ptr<AVFormatContext, MuxerFree> muxer(raw);
    MemoryOutput output;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
    muxer->pb = avio_alloc_context(buffer, kIoBufferSize, 1, &output, nullptr, WriteToMemory,
                                   options.streamed ? nullptr : SeekInMemory);
    if (muxer->pb == nullptr) {
        // The buffer is freed by hand only here, because the IO context was never made to hold it.
        av_free(buffer);
        return {};
    }
    // Marks the IO as the caller's own, so the muxer never opens or closes a file itself.
    muxer->flags |= AVFMT_FLAG_CUSTOM_IO;
    Track video;
    Track audio;
    // Without a picture the picture track counts as done from the start.
    video.flushed = !options.picture;
    // Room for the index ahead of the data, where the muxer writes it at the end.
    AVDictionary* header_options = nullptr;
    if (options.index_first) {
        av_dict_set_int(&header_options, "moov_size", kIndexRoom, 0);
    }
    if (FragmentFlags(options.fragments) != nullptr) {
        av_dict_set(&header_options, "movflags", FragmentFlags(options.fragments), 0);
    }
    // The streams must exist before avformat_write_header, so both tracks are opened first in this
    // chain. Sound is skipped when it is not asked for or the chosen kind has no sound codec.
    const bool opened = (!options.picture || OpenVideo(muxer.get(), options, choice, &video)) &&
                        (!options.sound || choice.audio == AV_CODEC_ID_NONE ||
                         OpenAudio(muxer.get(), options, choice, &audio)) &&
                        avformat_write_header(muxer.get(), &header_options) >= 0;
    // The header call removes the options it used, and what remains is freed here.
    av_dict_free(&header_options);
    if (!opened || !EncodeTracks(muxer.get(), options, choice, &video, &audio) ||
        av_write_trailer(muxer.get()) < 0) {
        return {};
    }
    // Pushes the bytes still held in the IO buffer through WriteToMemory before output is read.
    avio_flush(muxer->pb);
    if (options.clusters_unsized) {
        UnsizeClusters(&output.bytes);
    }
    return std::move(output.bytes);
}

// The first three seeds are indexed below: 0 is the MPEG clip and 1 the AVI clip. They are six
// frames of 32 x 16 pictures with sound, using the other defaults of MovieClipOptions.
std::vector<NamedBytes> MovieClipSeeds() {
    MovieClipOptions small;
    small.width = 32;
    small.height = 16;
    small.frame_count = 6;
    std::vector<NamedBytes> seeds;
    for (const auto& [kind, name] : {std::pair{MovieClipKind::kMpegProgram, "counting.mpg"},
                                     std::pair{MovieClipKind::kAvi, "counting.avi"},
                                     std::pair{MovieClipKind::kAsf, "counting.wmv"}}) {
        small.kind = kind;
        seeds.push_back({name, WriteMovieClip(small)});
    }
    std::vector<std::uint8_t> cut = seeds[0].bytes;
    // Keeps the first half of the MPEG clip, rounded down.
    cut.resize(cut.size() / 2);
    seeds.push_back({"cut_in_half.mpg", std::move(cut)});
    std::vector<std::uint8_t> damaged = seeds[1].bytes;
    // Overwrites 64 bytes starting a third of the way in with the low byte of i * 37. For example,
    // at i = 1000 the byte becomes 37000 mod 256 = 136.
    for (std::size_t i = damaged.size() / 3; i < damaged.size() / 3 + 64; ++i) {
        damaged[i] = static_cast<std::uint8_t>(i * 37);
    }
    seeds.push_back({"damaged_frames.avi", std::move(damaged)});
    // Rows that are no whole number of the converter's blocks of pixels.
    MovieClipOptions narrow = small;
    narrow.kind = MovieClipKind::kAvi;
    narrow.width = 40;
    // At 40 x 18, the chroma planes are 20 x 9.
    narrow.height = 18;
    seeds.push_back({"narrow_frames.avi", WriteMovieClip(narrow)});
    // Zeros after the clip, past the block its readers look for them in.
    std::vector<std::uint8_t> padded = seeds[0].bytes;
    // Appends 96 KiB of zero bytes to a copy of the MPEG clip.
    padded.resize(padded.size() + 96 * 1024);
    seeds.push_back({"zero_tail.mpg", std::move(padded)});
    // Copies the AVI settings, starting at 32 x 16 and growing to 64 x 48 from frame 3. Frames 0
    // to 2 come from the first encoder.
    MovieClipOptions growing = narrow;
    growing.width = 32;
    growing.height = 16;
    growing.later_size_from = 3;
    growing.later_width = 64;
    growing.later_height = 48;
    seeds.push_back({"growing_frames.avi", WriteMovieClip(growing)});
    MovieClipOptions longer_sound = small;
    // The sound's end becomes three times the pictures', 18 frames' worth of samples against 6
    // pictures.
    longer_sound.sound_frame_count = 3 * small.frame_count;
    seeds.push_back({"sound_longer_than_picture.mpg", WriteMovieClip(longer_sound)});
    return seeds;
}

std::string MovieNoise(std::size_t size) {
    std::string noise(size, '\0');
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    // Eight bytes of generator state are copied per step, in the machine's byte order. A tail
    // shorter than eight bytes stays zero: for size 20, bytes 16 to 19 are zero.
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        std::memcpy(noise.data() + i, &state, 8);
    }
    return noise;
}

}  // namespace tools
