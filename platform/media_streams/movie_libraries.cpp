#include "platform/media_streams/movie_libraries.h"

#include <array>
#include <cstdio>
#include <string>

#include "platform/system/outside_library.h"
#include "platform/text/visible_text.h"

namespace platform {
namespace {

using Handles = std::array<void*, 5>;

// The entry from whichever library exports it; the loader's words when none does.
template <typename Entry>
bool Find(const Handles& libraries, const char* name, Entry* entry, std::string* error) {
    for (void* library : libraries) {
        if (FindSharedLibraryEntry(library, name, entry)) {
            return true;
        }
    }
    *error = std::string("undefined symbol: ") + name;
    return false;
}

struct Loaded {
    MovieLibraries entries{};
    bool complete = false;
    std::string error;
};

Loaded FindAll() {
    Loaded loaded;
    Handles libraries{};
    const std::array<const char*, 5> files = {QVARN_AVFORMAT_FILE, QVARN_AVCODEC_FILE,
                                              QVARN_SWSCALE_FILE, QVARN_SWRESAMPLE_FILE,
                                              QVARN_AVUTIL_FILE};
    for (std::size_t i = 0; i < files.size(); ++i) {
        libraries[i] = OpenSharedLibrary(files[i], &loaded.error);
        if (libraries[i] == nullptr) {
            return loaded;
        }
    }
    MovieLibraries& e = loaded.entries;
    const auto find = [&](const char* name, auto* entry) {
        return Find(libraries, name, entry, &loaded.error);
    };
    loaded.complete =
        find("av_channel_layout_copy", &e.av_channel_layout_copy) &&
        find("av_channel_layout_default", &e.av_channel_layout_default) &&
        find("av_channel_layout_uninit", &e.av_channel_layout_uninit) &&
        find("av_dict_free", &e.av_dict_free) && find("av_dict_set", &e.av_dict_set) &&
        find("av_dict_set_int", &e.av_dict_set_int) &&
        find("av_find_best_stream", &e.av_find_best_stream) &&
        find("av_frame_alloc", &e.av_frame_alloc) && find("av_frame_free", &e.av_frame_free) &&
        find("av_frame_get_buffer", &e.av_frame_get_buffer) &&
        find("av_frame_unref", &e.av_frame_unref) && find("av_free", &e.av_free) &&
        find("av_freep", &e.av_freep) && find("av_guess_frame_rate", &e.av_guess_frame_rate) &&
        find("av_image_copy_plane", &e.av_image_copy_plane) &&
        find("av_log_set_level", &e.av_log_set_level) && find("av_malloc", &e.av_malloc) &&
        find("av_match_list", &e.av_match_list) && find("av_packet_alloc", &e.av_packet_alloc) &&
        find("av_packet_free", &e.av_packet_free) && find("av_packet_unref", &e.av_packet_unref) &&
        find("av_probe_input_buffer2", &e.av_probe_input_buffer2) &&
        find("av_read_frame", &e.av_read_frame) && find("av_rescale_q", &e.av_rescale_q) &&
        find("av_strerror", &e.av_strerror) &&
        find("avcodec_alloc_context3", &e.avcodec_alloc_context3) &&
        find("avcodec_flush_buffers", &e.avcodec_flush_buffers) &&
        find("avcodec_free_context", &e.avcodec_free_context) &&
        find("avcodec_open2", &e.avcodec_open2) &&
        find("avcodec_parameters_to_context", &e.avcodec_parameters_to_context) &&
        find("avcodec_receive_frame", &e.avcodec_receive_frame) &&
        find("avcodec_send_packet", &e.avcodec_send_packet) &&
        find("avformat_alloc_context", &e.avformat_alloc_context) &&
        find("avformat_close_input", &e.avformat_close_input) &&
        find("avformat_find_stream_info", &e.avformat_find_stream_info) &&
        find("avformat_open_input", &e.avformat_open_input) &&
        find("avformat_seek_file", &e.avformat_seek_file) &&
        find("avio_alloc_context", &e.avio_alloc_context) &&
        find("avio_context_free", &e.avio_context_free) &&
        find("swr_alloc_set_opts2", &e.swr_alloc_set_opts2) &&
        find("swr_convert", &e.swr_convert) && find("swr_free", &e.swr_free) &&
        find("swr_get_out_samples", &e.swr_get_out_samples) && find("swr_init", &e.swr_init) &&
        find("swr_set_matrix", &e.swr_set_matrix) && find("sws_freeContext", &e.sws_freeContext) &&
        find("sws_getCachedContext", &e.sws_getCachedContext) && find("sws_scale", &e.sws_scale);
    if (!loaded.complete) {
        return loaded;
    }
    // The libraries' own complaints about damaged files would reach the player's console.
    e.av_log_set_level(AV_LOG_QUIET);
    return loaded;
}

// The libraries' entries, or one line on standard error: a player without them shows no movie
// and goes on, each movie refused with the loader's words.
Loaded Load() {
    Loaded loaded = FindAll();
    if (!loaded.complete) {
        std::fprintf(stderr, "Movies: their libraries cannot be loaded (%s): no movie is shown\n",
                     VisibleUtf8(loaded.error).c_str());
    }
    return loaded;
}

const Loaded& TheLibraries() {
    static const Loaded loaded = Load();
    return loaded;
}

}  // namespace

bool LoadMovieLibraries(std::string* error) {
    const Loaded& loaded = TheLibraries();
    if (!loaded.complete) {
        *error = loaded.error;
    }
    return loaded.complete;
}

const MovieLibraries& Av() {
    return TheLibraries().entries;
}

}  // namespace platform
