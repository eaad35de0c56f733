/*
 * Adapts the flat conversion call to a PixelRectJob. It copies the pointers, pitches and position,
 * turns the exclusive right and bottom edges into a width and a height, and reduces each yes/no
 * option to a bool. The job then goes to ConvertPixelRectJob, whose result is returned.
 */
#include "layer/softrender/pixels/pixel_conversion.h"

#include "layer/softrender/pixels/pixel_rect_job.h"

namespace layer {

int ConvertPixelRect(std::uint8_t* destination, int destination_pitch,
                     const PixelFormat* destination_format, const std::uint8_t* source,
                     int source_pitch, const PixelFormat* source_format, const std::uint8_t* alpha,
                     int alpha_pitch, const PixelFormat* alpha_format, int x, int y, int left,
                     int top, int right, int bottom, int mirror, int transparent_to_alpha,
                     std::uint32_t transparent_colour, int dither, int no_colour,
                     int alpha_from_red, int colour_key, int palette_remap) {
    PixelRectJob job;
    job.destination = destination;
    job.destination_pitch = destination_pitch;
    job.destination_format = destination_format;
    job.source = source;
    job.source_pitch = source_pitch;
    job.source_format = source_format;
    job.alpha = alpha;
    job.alpha_pitch = alpha_pitch;
    job.alpha_format = alpha_format;
    job.x = x;
    job.y = y;
    job.left = left;
    job.top = top;
    // For example, left 2 and right 10 give width 8; reversed edges give a negative size, and the
    // job returns -1.
    job.width = right - left;
    job.height = bottom - top;
    job.mirror = mirror != 0;
    job.transparent_to_alpha = transparent_to_alpha != 0;
    job.transparent_colour = transparent_colour;
    // The dither mode keeps its number (0, 1 or 2) instead of becoming a bool.
    job.dither = dither;
    job.no_colour = no_colour != 0;
    job.alpha_from_red = alpha_from_red != 0;
    job.colour_key = colour_key != 0;
    job.palette_remap = palette_remap != 0;
    return ConvertPixelRectJob(job);
}

}  // namespace layer
