/*
 * Loads the movie libraries once and keeps the outcome for the program's life: LoadMovieLibraries
 * reports it, with the loader's error when loading failed, and Av hands out the entries to callers
 * that first saw the load succeed.
 */
#include "platform/media_streams/movie_libraries.h"

namespace platform {
namespace {

LoadedLibraries<MovieLibraries> Load() {
    LoadedLibraries<MovieLibraries> loaded = LoadLibraryEntries<MovieLibraries>(
        {QVARN_AVFORMAT_FILE, QVARN_AVCODEC_FILE, QVARN_SWSCALE_FILE, QVARN_SWRESAMPLE_FILE,
         QVARN_AVUTIL_FILE},
        "Movies: their libraries", "no movie is shown");
    if (loaded.complete) {
        // The libraries' own complaints about damaged files would reach the player's console.
        loaded.entries.av_log_set_level(AV_LOG_QUIET);
    }
    return loaded;
}

const LoadedLibraries<MovieLibraries>& TheLibraries() {
    // A function-local static: Load runs at the first call only, and a failed load is never
    // retried.
    static const LoadedLibraries<MovieLibraries> loaded = Load();
    return loaded;
}

}  // namespace

bool LoadMovieLibraries(std::string* error) {
    const LoadedLibraries<MovieLibraries>& loaded = TheLibraries();
    if (!loaded.complete) {
        *error = loaded.error;
    }
    return loaded.complete;
}

const MovieLibraries& Av() {
    return TheLibraries().entries;
}

}  // namespace platform
