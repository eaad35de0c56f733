/*
 * Derives the platform surface pixel-format record for each software image layout.
 * MemImgLayoutRecord builds each record once, copying the depth and the four channel masks from
 * GetMemImgPixelFormat and setting the RGB flag.
 */
#include "layer/softrender/images/memimg_surface_format.h"

#include "layer/softrender/images/memimg.h"
#include "layer/softrender/images/memimg_layout_table.h"

namespace layer {

namespace {

platform::DdPixelFormat SurfaceFormatOf(const PixelFormat& format) {
    platform::DdPixelFormat record;
    record.size = sizeof(platform::DdPixelFormat);
    record.flags = platform::kPixelFormatRgb;
    record.rgb_bit_count = format.bits_per_pixel;
    record.red_mask = format.red_mask;
    record.green_mask = format.green_mask;
    record.blue_mask = format.blue_mask;
    record.alpha_mask = format.alpha_mask;
    return record;
}

}  // namespace

const platform::DdPixelFormat* GetMemImgSurfaceFormat(int color_type, int alpha_flag,
                                                      int palette_flag) {
    return MemImgLayoutRecord(
        color_type, alpha_flag, palette_flag, [](int type, int alpha, int palette) {
            // MemImgLayoutRecord calls this only with colour types 0 to 3, the types for which
            // GetMemImgPixelFormat returns a format.
            return SurfaceFormatOf(*GetMemImgPixelFormat(type, alpha, palette));
        });
}

}  // namespace layer
