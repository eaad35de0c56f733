#pragma once

// What movie decoding asks of the graphics side about the screen its frames go to. The movie
// code calls them through `movie_screen_services`, which this floor holds and the graphics side
// fills when its management starts (InstallMovieScreenServices); until then each is null.

#include <cstdint>

#include "layer/softrender/pixels/pixel_format.h"
#include "platform/pixels/pixel_format_record.h"

namespace platform {
struct DisplayObject;
}

namespace layer {

struct MovieScreenServices {
    // The screen's colour depth.
    int (*screen_bits)() = nullptr;
    // The screen's pixel format, null before the screen exists; the overlay's, null when the
    // display offers none.
    const platform::DdPixelFormat* (*primary_format)() = nullptr;
    const platform::DdPixelFormat* (*overlay_format)() = nullptr;
    // 1 while draws go to software screens (the software drawing switch as set).
    int (*software_drawing)() = nullptr;
    // The frames presented so far.
    std::uint64_t (*present_count)() = nullptr;
    // A display surface's pixel format in the software images' terms. Returns 0.
    int (*convert_surface_format)(const platform::DdPixelFormat& source,
                                  PixelFormat* format) = nullptr;
    // The display object, null before it exists.
    platform::DisplayObject* (*display)() = nullptr;
};

extern MovieScreenServices movie_screen_services;

}  // namespace layer
