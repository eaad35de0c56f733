#include "platform/media_streams/media_stream_graph.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "platform/media_streams/movie_libraries.h"

namespace platform {
namespace {

constexpr AVRational kMicroseconds = {1, 1'000'000};
constexpr std::int64_t kDefaultTimePerFrame = 40'000;

// The converter's name for a sample layout, AV_PIX_FMT_NONE for one it cannot write.
AVPixelFormat PixelFormatOf(const SampleFormat& format) {
    const auto masks = [&](std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
        return format.red_mask == red && format.green_mask == green && format.blue_mask == blue;
    };
    if (masks(0xFF0000, 0xFF00, 0xFF)) {
        if (format.bits_per_pixel == 32) {
            return AV_PIX_FMT_BGR0;
        }
        if (format.bits_per_pixel == 24) {
            return AV_PIX_FMT_BGR24;
        }
    }
    if (format.bits_per_pixel == 16 && masks(0xF800, 0x7E0, 0x1F)) {
        return AV_PIX_FMT_RGB565LE;
    }
    if (format.bits_per_pixel == 16 && masks(0x7C00, 0x3E0, 0x1F)) {
        return AV_PIX_FMT_RGB555LE;
    }
    return AV_PIX_FMT_NONE;
}

// Opens the decoder, which refuses pictures of more than `max_pixels`.
int OpenDecoder(AVCodecContext* decoder, const AVCodec* codec, std::int64_t max_pixels) {
    AVDictionary* options = nullptr;
    Av().av_dict_set_int(&options, "max_pixels", max_pixels, 0);
    const int opened = Av().avcodec_open2(decoder, codec, &options);
    Av().av_dict_free(&options);
    return opened;
}

}  // namespace

// The demuxer, the picture decoder, the converter and the decoded frames not yet shown, each
// with its stream time in microseconds.
struct MediaStreamGraph::Decoding {
    std::unique_ptr<MovieDemuxer> owner;
    AVFormatContext* demuxer = nullptr;
    AVCodecContext* decoder = nullptr;
    SwsContext* converter = nullptr;
    // What the converter writes into, copied into a sample's surface from there.
    AVFrame* converted = nullptr;
    AVPacket* packet = nullptr;
    int video_index = -1;
    // The sound stream whose end the stop position takes in, -1 none.
    int sound_index = -1;
    std::int64_t first_pts = 0;
    // The decoding time of the first picture packet: where a rewind goes.
    std::int64_t first_packet = AV_NOPTS_VALUE;
    std::int64_t time_per_frame = kDefaultTimePerFrame;
    // Frames that end at or before this time are passed over (after a seek).
    std::int64_t skip_before = 0;
    // Microseconds to the end of the last picture.
    std::int64_t stop_position = 0;
    // The decoder has had every packet and is giving out what it holds.
    bool draining = false;
    // The pictures that may be decoded; the one past them that ended the stream.
    FrameBudget budget;
    MovieOpenFailure past_budget;
    std::int64_t last_time = -1;
    std::deque<std::pair<AVFrame*, std::int64_t>> frames;

    ~Decoding() {
        ClearFrames();
        Av().sws_freeContext(converter);
        Av().av_frame_free(&converted);
        Av().av_packet_free(&packet);
        Av().avcodec_free_context(&decoder);
    }

    void ClearFrames() {
        for (auto& [frame, time] : frames) {
            Av().av_frame_free(&frame);
        }
        frames.clear();
    }

    // A frame in a sample's size and layout on the converter's own padded buffers, kept from one
    // frame to the next; null when it cannot be had.
    AVFrame* ConversionFrame(int width, int height, int format) {
        if (converted != nullptr && converted->width == width && converted->height == height &&
            converted->format == format) {
            return converted;
        }
        Av().av_frame_free(&converted);
        converted = Av().av_frame_alloc();
        if (converted == nullptr) {
            return nullptr;
        }
        converted->width = width;
        converted->height = height;
        converted->format = format;
        if (Av().av_frame_get_buffer(converted, 0) < 0) {
            Av().av_frame_free(&converted);
        }
        return converted;
    }

    std::int64_t FrameTime(const AVFrame& frame) {
        const std::int64_t pts = frame.best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) {
            return last_time < 0 ? 0 : last_time + time_per_frame;
        }
        return Av().av_rescale_q(pts - first_pts, demuxer->streams[video_index]->time_base,
                                 kMicroseconds);
    }

    // Decodes until one more frame is queued; false at the end of the stream.
    bool DecodeOne() {
        AVFrame* frame = Av().av_frame_alloc();
        for (;;) {
            const int received = Av().avcodec_receive_frame(decoder, frame);
            if (received == 0 && !budget.fits(frame->width, frame->height)) {
                past_budget.too_large_width = frame->width;
                past_budget.too_large_height = frame->height;
                Av().av_frame_free(&frame);
                return false;
            }
            if (received == 0) {
                const std::int64_t time = FrameTime(*frame);
                last_time = time;
                if (time + time_per_frame <= skip_before) {
                    Av().av_frame_unref(frame);
                    continue;
                }
                frames.emplace_back(frame, time);
                return true;
            }
            if (received != AVERROR(EAGAIN) || !FeedPacket()) {
                NoteRefusedSize();
                Av().av_frame_free(&frame);
                return false;
            }
        }
    }

    // A picture packet's decoding time (its presentation time when it has none), or none.
    static std::int64_t PacketTime(const AVPacket& packet) {
        return packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
    }

    // The decoding time of the first picture packet at or after `time` (from where the reader
    // stands for no time), and the end of the last one read (their time plus their length)
    // once the file is read to its end from there; the end of the last sound packet read, in
    // microseconds, in `sound_end` when given (left as it is when none is read).
    bool ScanPictures(std::int64_t time, std::int64_t* first, std::int64_t* end, bool to_end,
                      std::int64_t* sound_end) {
        if (time != AV_NOPTS_VALUE &&
            Av().avformat_seek_file(demuxer, video_index, INT64_MIN, time, time, 0) < 0) {
            return false;
        }
        *first = AV_NOPTS_VALUE;
        while (owner->ReadPacket(packet) >= 0) {
            const std::int64_t packet_time = PacketTime(*packet);
            if (sound_end != nullptr && packet->stream_index == sound_index &&
                packet->pts != AV_NOPTS_VALUE) {
                *sound_end = std::max(
                    *sound_end,
                    Av().av_rescale_q(packet->pts + std::max<std::int64_t>(packet->duration, 0),
                                      demuxer->streams[sound_index]->time_base, kMicroseconds));
            }
            if (packet->stream_index == video_index && packet_time != AV_NOPTS_VALUE) {
                const std::int64_t packet_end =
                    packet_time + std::max<std::int64_t>(packet->duration, 0);
                *end = *first == AV_NOPTS_VALUE ? packet_end : std::max(*end, packet_end);
                if (*first == AV_NOPTS_VALUE) {
                    *first = packet_time;
                }
            }
            Av().av_packet_unref(packet);
            if (!to_end && *first != AV_NOPTS_VALUE) {
                break;
            }
        }
        return *first != AV_NOPTS_VALUE;
    }

    // ScanPictures to the end from the last key frame; when the index names key frames past the
    // data (a file cut short, a download not yet filled), from the last one whose packet holds
    // data, found by halving the time from the first picture to the length the container states.
    bool ScanLastPictures(std::int64_t first, std::int64_t* last, std::int64_t* end,
                          std::int64_t* sound_end) {
        if (Av().avformat_seek_file(demuxer, video_index, INT64_MIN, INT64_MAX, INT64_MAX, 0) < 0) {
            return false;
        }
        if (ScanPictures(AV_NOPTS_VALUE, last, end, true, sound_end) ||
            demuxer->duration == AV_NOPTS_VALUE) {
            return *last != AV_NOPTS_VALUE;
        }
        const AVRational time_base = demuxer->streams[video_index]->time_base;
        const std::int64_t frame =
            std::max<std::int64_t>(Av().av_rescale_q(time_per_frame, kMicroseconds, time_base), 1);
        std::int64_t present = first;
        std::int64_t past = first + Av().av_rescale_q(demuxer->duration, AV_TIME_BASE_Q, time_base);
        while (past - present > frame) {
            const std::int64_t middle = present + (past - present) / 2;
            std::int64_t key = 0;
            std::int64_t key_end = 0;
            (ScanPictures(middle, &key, &key_end, false, nullptr) ? present : past) = middle;
        }
        *sound_end = INT64_MIN;
        return ScanPictures(present, last, end, true, sound_end);
    }

    // Moves the reader back to the first picture packet. A seek to the lowest time possible
    // is not enough: some readers (MP4 and QuickTime) take it without moving.
    bool Rewind() {
        if (first_packet == AV_NOPTS_VALUE) {
            return Av().avformat_seek_file(demuxer, video_index, INT64_MIN, INT64_MIN, INT64_MIN,
                                           0) >= 0;
        }
        return Av().avformat_seek_file(demuxer, video_index, INT64_MIN, first_packet, first_packet,
                                       0) >= 0;
    }

    // Microseconds of the sound stream's first time stamp: the sound plays from there at stream
    // time 0, as the picture plays from its own first one.
    std::int64_t SoundStart() const {
        const AVStream* sound = demuxer->streams[sound_index];
        return sound->start_time == AV_NOPTS_VALUE
                   ? 0
                   : Av().av_rescale_q(sound->start_time, sound->time_base, kMicroseconds);
    }

    // The span of the picture from its first packet to the end of its last one, or the sound's
    // from its start to the end of its last packet, whichever is longer (read from the last key
    // frame on): the movie ends with its last stream. The container's own estimate when the
    // demuxer cannot seek there. The stream is left at its start.
    std::int64_t FindStopPosition() {
        const AVStream* stream = demuxer->streams[video_index];
        std::int64_t first = 0;
        std::int64_t first_end = 0;
        std::int64_t last = 0;
        std::int64_t end = 0;
        std::int64_t sound_end = INT64_MIN;
        // Just opened, the reader stands at the start.
        const bool found = ScanPictures(AV_NOPTS_VALUE, &first, &first_end, false, nullptr);
        if (found) {
            first_packet = first;
        }
        const bool ended = found && ScanLastPictures(first, &last, &end, &sound_end);
        Rewind();
        if (ended && end > first) {
            return std::max(Av().av_rescale_q(end - first, stream->time_base, kMicroseconds),
                            sound_end == INT64_MIN ? 0 : sound_end - SoundStart());
        }
        return demuxer->duration == AV_NOPTS_VALUE ? 0
                                                   : std::max<std::int64_t>(demuxer->duration, 0);
    }

    // A decoder refuses a picture past its largest number of pixels and is left with no size
    // (Motion JPEG) or with the size it refused (H.264): the stream ends there.
    bool NoteRefusedSize() {
        const int width = decoder->width;
        const int height = decoder->height;
        if (width <= 0 || height <= 0) {
            past_budget.picture_past_budget = true;
            return true;
        }
        if (budget.fits(width, height)) {
            return false;
        }
        past_budget.too_large_width = width;
        past_budget.too_large_height = height;
        return true;
    }

    // Sends the decoder the next picture packet, or the end; false once nothing is left.
    bool FeedPacket() {
        if (draining) {
            return false;
        }
        while (owner->ReadPacket(packet) >= 0) {
            const bool picture = packet->stream_index == video_index;
            const int sent = picture ? Av().avcodec_send_packet(decoder, packet) : 0;
            Av().av_packet_unref(packet);
            if (picture && sent >= 0) {
                return true;
            }
            if (picture && NoteRefusedSize()) {
                return false;
            }
        }
        draining = true;
        return Av().avcodec_send_packet(decoder, nullptr) >= 0;
    }
};

StreamSample::StreamSample(MediaStreamGraph* graph, const SampleFormat& format, int pixel_format)
    : graph_(graph),
      format_(format),
      pixel_format_(pixel_format),
      width_(graph->decoding_->decoder->width),
      height_(graph->decoding_->decoder->height),
      pitch_((format.bits_per_pixel / 8 * width_ + 3) / 4 * 4),
      pixels_(new std::uint8_t[static_cast<std::size_t>(pitch_) * height_]()) {}

StreamSample::~StreamSample() = default;

SampleUpdate StreamSample::Update(bool synchronous) {
    if (!graph_->PeekFrame()) {
        return synchronous ? SampleUpdate::kEnded : graph_->EndOrHold();
    }
    if (!synchronous) {
        return SampleUpdate::kPending;
    }
    graph_->FrameInHandIsDue();
    graph_->DeliverFrame(this);
    return SampleUpdate::kDone;
}

SampleUpdate StreamSample::CompleteUpdate() {
    if (!graph_->PeekFrame()) {
        return graph_->EndOrHold();
    }
    if (!graph_->FrameInHandIsDue()) {
        return SampleUpdate::kPending;
    }
    graph_->DeliverFrame(this);
    return SampleUpdate::kDone;
}

bool StreamSample::ShowNextFrame() {
    if (!graph_->PeekFrame()) {
        return false;
    }
    graph_->ConvertFrame(this);
    return true;
}

MediaStreamGraph::MediaStreamGraph(StreamClock clock) : clock_(std::move(clock)) {}

MediaStreamGraph::~MediaStreamGraph() = default;

std::unique_ptr<MediaStreamGraph> MediaStreamGraph::Create(StreamClock clock) {
    return std::unique_ptr<MediaStreamGraph>(new MediaStreamGraph(std::move(clock)));
}

bool MediaStreamGraph::OpenFile(const MovieSourceOpener& opener, const FrameBudget& budget,
                                MovieOpenFailure* failure) {
    if (!LoadMovieLibraries(&failure->error)) {
        return false;
    }
    auto decoding = std::make_unique<Decoding>();
    decoding->owner = MovieDemuxer::Open(opener, budget, failure);
    if (decoding->owner == nullptr) {
        return false;
    }
    decoding->demuxer = decoding->owner->get();
    decoding->packet = Av().av_packet_alloc();
    const AVCodec* codec = nullptr;
    const int index =
        Av().av_find_best_stream(decoding->demuxer, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index >= 0 && codec != nullptr) {
        AVStream* stream = decoding->demuxer->streams[index];
        const AVCodecParameters& parameters = *stream->codecpar;
        if (parameters.width > 0 && parameters.height > 0 &&
            !budget.fits(parameters.width, parameters.height)) {
            failure->too_large_width = parameters.width;
            failure->too_large_height = parameters.height;
            return false;
        }
        AVCodecContext* decoder = Av().avcodec_alloc_context3(codec);
        const int opened = decoder == nullptr ? AVERROR(ENOMEM)
                           : Av().avcodec_parameters_to_context(decoder, stream->codecpar) < 0
                               ? AVERROR(EINVAL)
                               : OpenDecoder(decoder, codec, budget.max_pixels);
        if (opened < 0) {
            NoteMediaError(opened, failure);
        }
        if (opened >= 0 && decoder->width > 0 && decoder->height > 0 &&
            !budget.fits(decoder->width, decoder->height)) {
            failure->too_large_width = decoder->width;
            failure->too_large_height = decoder->height;
            Av().avcodec_free_context(&decoder);
            return false;
        }
        if (opened >= 0 && decoder->width > 0 && decoder->height > 0) {
            decoding->decoder = decoder;
            decoding->budget = budget;
            decoding->video_index = index;
            decoding->first_pts = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
            decoding->sound_index =
                Av().av_find_best_stream(decoding->demuxer, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
            const AVRational rate = Av().av_guess_frame_rate(decoding->demuxer, stream, nullptr);
            if (rate.num > 0 && rate.den > 0) {
                decoding->time_per_frame = Av().av_rescale_q(1, av_inv_q(rate), kMicroseconds);
            }
            decoding->stop_position = decoding->FindStopPosition();
        } else {
            Av().avcodec_free_context(&decoder);
        }
    }
    decoding_ = std::move(decoding);
    if (decoding_->decoder != nullptr) {
        sound_ = StreamSoundTrack::Open(opener, budget);
    }
    return true;
}

void MediaStreamGraph::SetClock(StreamClock clock) {
    base_time_ = GetTime();
    clock_ = std::move(clock);
    run_start_ = clock_();
}

VideoFormat MediaStreamGraph::GetFormat() const {
    if (decoding_ == nullptr || decoding_->decoder == nullptr) {
        return {};
    }
    return {decoding_->decoder->width, decoding_->decoder->height, decoding_->time_per_frame};
}

std::int64_t MediaStreamGraph::GetStopPosition() const {
    if (decoding_ == nullptr || decoding_->decoder == nullptr) {
        return 0;
    }
    return decoding_->stop_position;
}

bool MediaStreamGraph::MetPicturePastBudget(MovieOpenFailure* failure) const {
    if (decoding_ == nullptr || (decoding_->past_budget.too_large_width == 0 &&
                                 !decoding_->past_budget.picture_past_budget)) {
        return false;
    }
    *failure = decoding_->past_budget;
    return true;
}

std::unique_ptr<StreamSample> MediaStreamGraph::CreateSample(const SampleFormat* format) {
    if (decoding_ == nullptr || decoding_->decoder == nullptr) {
        return nullptr;
    }
    const SampleFormat chosen = format != nullptr ? *format : SampleFormat{};
    const AVPixelFormat pixels = PixelFormatOf(chosen);
    if (pixels == AV_PIX_FMT_NONE) {
        return nullptr;
    }
    return std::unique_ptr<StreamSample>(new StreamSample(this, chosen, pixels));
}

void MediaStreamGraph::SetState(StreamState state) {
    base_time_ = GetTime();
    run_start_ = clock_();
    state_ = state;
    paused_ = false;
}

void MediaStreamGraph::Pause() {
    base_time_ = GetTime();
    paused_ = true;
}

std::int64_t MediaStreamGraph::GetTime() const {
    if (state_ != StreamState::kRunning || paused_) {
        return base_time_;
    }
    return base_time_ + clock_() - run_start_;
}

bool MediaStreamGraph::Seek(std::int64_t time) {
    if (decoding_ == nullptr || decoding_->decoder == nullptr) {
        return false;
    }
    Decoding& decoding = *decoding_;
    const AVStream* stream = decoding.demuxer->streams[decoding.video_index];
    const std::int64_t target =
        decoding.first_pts + Av().av_rescale_q(time, kMicroseconds, stream->time_base);
    if (Av().avformat_seek_file(decoding.demuxer, decoding.video_index, INT64_MIN, target, target,
                                0) < 0) {
        return false;
    }
    Av().avcodec_flush_buffers(decoding.decoder);
    decoding.ClearFrames();
    decoding.draining = false;
    decoding.last_time = -1;
    decoding.skip_before = time;
    if (sound_ != nullptr) {
        sound_->Seek(time);
    }
    base_time_ = time;
    run_start_ = clock_();
    return true;
}

bool MediaStreamGraph::PastStopPosition() const {
    return GetTime() >= GetStopPosition();
}

SampleUpdate MediaStreamGraph::EndOrHold() const {
    MovieOpenFailure past_budget;
    if (decoding_ == nullptr || decoding_->decoder == nullptr ||
        MetPicturePastBudget(&past_budget)) {
        return SampleUpdate::kEnded;
    }
    const Decoding& decoding = *decoding_;
    const bool longer_sound =
        decoding.stop_position - (decoding.last_time + decoding.time_per_frame) >
        decoding.time_per_frame;
    return state_ != StreamState::kRunning || !longer_sound || PastStopPosition()
               ? SampleUpdate::kEnded
               : SampleUpdate::kPending;
}

bool MediaStreamGraph::PeekFrame() {
    return decoding_ != nullptr && decoding_->decoder != nullptr &&
           (!decoding_->frames.empty() || decoding_->DecodeOne());
}

bool MediaStreamGraph::FrameInHandIsDue() {
    const std::int64_t now = GetTime();
    auto& frames = decoding_->frames;
    while (frames.front().second <= now) {
        if (frames.size() < 2 && !decoding_->DecodeOne()) {
            return true;
        }
        if (frames[1].second > now) {
            return true;
        }
        Av().av_frame_free(&frames.front().first);
        frames.pop_front();
    }
    return false;
}

// The converter's vector code writes whole blocks of pixels, up to 64 bytes past the end of a
// row whose width is not a multiple of its block: it writes into buffers padded for that, and
// only the pixels are copied into the sample's surface.
void MediaStreamGraph::ConvertFrame(StreamSample* sample) {
    Decoding& decoding = *decoding_;
    const AVFrame* frame = decoding.frames.front().first;
    decoding.converter = Av().sws_getCachedContext(
        decoding.converter, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
        sample->width_, sample->height_, static_cast<AVPixelFormat>(sample->pixel_format_),
        SWS_BILINEAR, nullptr, nullptr, nullptr);
    AVFrame* converted =
        decoding.ConversionFrame(sample->width_, sample->height_, sample->pixel_format_);
    if (decoding.converter == nullptr || converted == nullptr) {
        return;
    }
    Av().sws_scale(decoding.converter, frame->data, frame->linesize, 0, frame->height,
                   converted->data, converted->linesize);
    Av().av_image_copy_plane(sample->pixels_.get(), sample->pitch_, converted->data[0],
                             converted->linesize[0],
                             sample->format_.bits_per_pixel / 8 * sample->width_, sample->height_);
}

void MediaStreamGraph::DeliverFrame(StreamSample* sample) {
    ConvertFrame(sample);
    Av().av_frame_free(&decoding_->frames.front().first);
    decoding_->frames.pop_front();
}

}  // namespace platform
