#include "platform/media_streams/movie_demuxer.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "platform/media_streams/movie_libraries.h"

namespace platform {
namespace {

constexpr int kIoBufferSize = 32768;

// How far into a file its container is looked for. Every movie container names itself within
// its first kilobytes; past this, noise would only make each demuxer's probe read further.
constexpr unsigned int kMaxProbeBytes = 256 * 1024;

// The containers that hold a whole movie in one file: MPEG program and transport streams and
// MPEG video, AVI, ASF (WMV), MP4 and QuickTime, Matroska and WebM, Ogg, Flash video.
constexpr char kMovieContainers[] = "mpeg,mpegts,mpegvideo,avi,asf,mov,matroska,ogg,flv";

int ReadSource(void* opaque, std::uint8_t* out, int size) {
    const int read = static_cast<MovieByteSource*>(opaque)->Read(out, size);
    if (read < 0) {
        return AVERROR(EIO);
    }
    return read == 0 ? AVERROR_EOF : read;
}

// The demuxers seek from the start or from the end, or ask for the size.
std::int64_t SeekSource(void* opaque, std::int64_t offset, int whence) {
    auto* source = static_cast<MovieByteSource*>(opaque);
    const int origin = whence & ~AVSEEK_FORCE;
    if (origin == AVSEEK_SIZE) {
        return source->Size();
    }
    std::int64_t target = offset;
    if (origin == SEEK_END) {
        const std::int64_t size = source->Size();
        if (size < 0) {
            return -1;
        }
        target = size + offset;
    } else if (origin != SEEK_SET) {
        return -1;
    }
    return target >= 0 && source->Seek(target) ? target : -1;
}

// No demuxer may open another file or address.
int RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

// True, with the size in `failure`, when the container gives a picture stream a size past the
// budget.
bool PastBudget(const AVFormatContext& context, const FrameBudget& budget,
                MovieOpenFailure* failure) {
    for (unsigned int i = 0; i < context.nb_streams; ++i) {
        const AVCodecParameters& stream = *context.streams[i]->codecpar;
        if (stream.codec_type == AVMEDIA_TYPE_VIDEO && stream.width > 0 && stream.height > 0 &&
            !budget.fits(stream.width, stream.height)) {
            failure->too_large_width = stream.width;
            failure->too_large_height = stream.height;
            return true;
        }
    }
    return false;
}

}  // namespace

std::string DescribeMediaError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    Av().av_strerror(code, text, sizeof(text));
    return text;
}

void NoteMediaError(int code, MovieOpenFailure* failure) {
    // System errors are small negative numbers; the library's own are tags far below.
    constexpr int kLowestSystemError = -4095;
    const bool told =
        code >= kLowestSystemError
            ? code == AVERROR(ENOENT) || code == AVERROR(EIO) || code == AVERROR(ENOMEM)
            : code != AVERROR_PATCHWELCOME && code != AVERROR_BUG && code != AVERROR_BUG2 &&
                  code != AVERROR_EXTERNAL && code != AVERROR_UNKNOWN;
    if (told) {
        failure->error = DescribeMediaError(code);
    } else {
        failure->damaged = true;
    }
}

std::unique_ptr<MovieDemuxer> MovieDemuxer::Open(const MovieSourceOpener& opener,
                                                 const FrameBudget& budget,
                                                 MovieOpenFailure* failure) {
    if (!LoadMovieLibraries(&failure->error)) {
        return nullptr;
    }
    std::unique_ptr<MovieDemuxer> demuxer(new MovieDemuxer());
    demuxer->source_ = opener();
    if (demuxer->source_ == nullptr) {
        failure->error = DescribeMediaError(AVERROR(ENOENT));
        return nullptr;
    }
    auto* buffer = static_cast<std::uint8_t*>(Av().av_malloc(kIoBufferSize));
    demuxer->io_ = buffer == nullptr
                       ? nullptr
                       : Av().avio_alloc_context(buffer, kIoBufferSize, 0, demuxer->source_.get(),
                                                 ReadSource, nullptr, SeekSource);
    if (demuxer->io_ == nullptr) {
        Av().av_free(buffer);
        failure->error = DescribeMediaError(AVERROR(ENOMEM));
        return nullptr;
    }
    const AVInputFormat* format = nullptr;
    int result = Av().av_probe_input_buffer2(demuxer->io_, &format, "", nullptr, 0, kMaxProbeBytes);
    if (result < 0 || format == nullptr) {
        NoteMediaError(result < 0 ? result : AVERROR_INVALIDDATA, failure);
        return nullptr;
    }
    if (Av().av_match_list(format->name, kMovieContainers, ',') <= 0) {
        failure->container = format->long_name != nullptr ? format->long_name : format->name;
        return nullptr;
    }
    AVFormatContext* context = Av().avformat_alloc_context();
    if (context == nullptr) {
        failure->error = DescribeMediaError(AVERROR(ENOMEM));
        return nullptr;
    }
    context->pb = demuxer->io_;
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    context->io_open = RefuseOpen;
    AVDictionary* options = nullptr;
    Av().av_dict_set(&options, "format_whitelist", kMovieContainers, 0);
    Av().av_dict_set(&options, "protocol_whitelist", "", 0);
    result = Av().avformat_open_input(&context, "", format, &options);
    Av().av_dict_free(&options);
    if (result < 0) {
        NoteMediaError(result, failure);
        return nullptr;
    }
    demuxer->demuxer_ = context;
    if (PastBudget(*context, budget, failure)) {
        return nullptr;
    }
    std::vector<AVDictionary*> stream_options(context->nb_streams, nullptr);
    for (AVDictionary*& stream : stream_options) {
        Av().av_dict_set_int(&stream, "max_pixels", budget.max_pixels, 0);
    }
    result = Av().avformat_find_stream_info(context, stream_options.data());
    for (AVDictionary*& stream : stream_options) {
        Av().av_dict_free(&stream);
    }
    if (result < 0) {
        NoteMediaError(result, failure);
        return nullptr;
    }
    return demuxer;
}

int MovieDemuxer::ReadPacket(AVPacket* packet) {
    return Av().av_read_frame(demuxer_, packet);
}

MovieDemuxer::~MovieDemuxer() {
    Av().avformat_close_input(&demuxer_);
    if (io_ != nullptr) {
        Av().av_freep(&io_->buffer);
        Av().avio_context_free(&io_);
    }
}

}  // namespace platform
