#pragma once

// A demuxer that reads one movie file through a byte source and nothing else: only movie
// containers that hold everything in that one file are taken, and no protocol, playlist,
// concatenation or image sequence can reach another file or the network. Built on FFmpeg's
// libavformat. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/media_streams/movie_byte_source.h"

struct AVFormatContext;
struct AVIOContext;
struct AVPacket;

namespace platform {

// The pictures that may be decoded: `fits` tells for a size; no decoder, not even while the
// file is first read, makes a picture of more than `max_pixels`.
struct FrameBudget {
    std::function<bool(int width, int height)> fits;
    std::int64_t max_pixels = 0;
};

// Why a file was not taken: a container that is no movie container (its name), a picture
// past the decode budget (its size when known), or else the library's words for what went
// wrong.
struct MovieOpenFailure {
    std::string container;
    int too_large_width = 0;
    int too_large_height = 0;
    // A picture the decoder refused for its size, which it does not tell.
    bool picture_past_budget = false;
    // The library's code says only that the data is damaged or cannot be decoded (a plain -1,
    // which reads as a system error, or an error of the library's own making).
    bool damaged = false;
    std::string error;
};

class MovieDemuxer {
  public:
    // The demuxer with the streams found, or null with `failure` filled in; a picture stream
    // whose size the container gives past the budget is refused before any is decoded.
    static std::unique_ptr<MovieDemuxer> Open(const MovieSourceOpener& opener,
                                              const FrameBudget& budget, MovieOpenFailure* failure);
    ~MovieDemuxer();
    MovieDemuxer(const MovieDemuxer&) = delete;
    MovieDemuxer& operator=(const MovieDemuxer&) = delete;

    AVFormatContext* get() const { return demuxer_; }

    // The next packet, as av_read_frame gives it: every packet of the file's data, whatever
    // its bytes.
    int ReadPacket(AVPacket* packet);

  private:
    MovieDemuxer() = default;

    std::unique_ptr<MovieByteSource> source_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* demuxer_ = nullptr;
};

// The library's words for an error code.
std::string DescribeMediaError(int code);
// Fills in `failure` from the code of a demuxer or decoder that refused the file: the
// library's words for a missing file, a failed read, memory and the library's own data
// errors, else the file marked damaged.
void NoteMediaError(int code, MovieOpenFailure* failure);

}  // namespace platform
