#pragma once

// The movie libraries (libavformat, libavcodec, libswscale, libswresample, libavutil), loaded by
// their file names when the first movie opens rather than linked: the player's start does not
// pay for them and the many libraries they pull in.

#include <string>

#include "platform/system/library_entries.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#define QVARN_MOVIE_ENTRIES(ENTRY)       \
    ENTRY(av_channel_layout_copy)        \
    ENTRY(av_channel_layout_default)     \
    ENTRY(av_channel_layout_uninit)      \
    ENTRY(av_dict_free)                  \
    ENTRY(av_dict_set)                   \
    ENTRY(av_dict_set_int)               \
    ENTRY(av_find_best_stream)           \
    ENTRY(av_frame_alloc)                \
    ENTRY(av_frame_free)                 \
    ENTRY(av_frame_get_buffer)           \
    ENTRY(av_frame_unref)                \
    ENTRY(av_free)                       \
    ENTRY(av_freep)                      \
    ENTRY(av_guess_frame_rate)           \
    ENTRY(av_image_copy_plane)           \
    ENTRY(av_log_set_level)              \
    ENTRY(av_malloc)                     \
    ENTRY(av_match_list)                 \
    ENTRY(av_packet_alloc)               \
    ENTRY(av_packet_free)                \
    ENTRY(av_packet_unref)               \
    ENTRY(av_probe_input_buffer2)        \
    ENTRY(av_read_frame)                 \
    ENTRY(av_rescale_q)                  \
    ENTRY(av_strerror)                   \
    ENTRY(avcodec_alloc_context3)        \
    ENTRY(avcodec_flush_buffers)         \
    ENTRY(avcodec_free_context)          \
    ENTRY(avcodec_open2)                 \
    ENTRY(avcodec_parameters_to_context) \
    ENTRY(avcodec_receive_frame)         \
    ENTRY(avcodec_send_packet)           \
    ENTRY(avformat_alloc_context)        \
    ENTRY(avformat_close_input)          \
    ENTRY(avformat_find_stream_info)     \
    ENTRY(avformat_open_input)           \
    ENTRY(avformat_seek_file)            \
    ENTRY(avio_alloc_context)            \
    ENTRY(avio_context_free)             \
    ENTRY(swr_alloc_set_opts2)           \
    ENTRY(swr_convert)                   \
    ENTRY(swr_free)                      \
    ENTRY(swr_get_out_samples)           \
    ENTRY(swr_init)                      \
    ENTRY(swr_set_matrix)                \
    ENTRY(sws_freeContext)               \
    ENTRY(sws_getCachedContext)          \
    ENTRY(sws_scale)

namespace platform {

struct MovieLibraries {
    QVARN_LIBRARY_ENTRIES(QVARN_MOVIE_ENTRIES)
};

// Loads the libraries at the first call and tells whether they are loaded; when they cannot
// be, `error` holds the loader's words, at this call and every later one, and the first call
// says so on standard error.
bool LoadMovieLibraries(std::string* error);
// The loaded libraries' entries; only after LoadMovieLibraries said they are loaded.
const MovieLibraries& Av();

}  // namespace platform
