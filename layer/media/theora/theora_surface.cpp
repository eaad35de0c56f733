// The frame surface a Theora decoder could copy its YUV frames into. The display stand-in
// refuses every YUV layout, so the decoder converts into its image instead.
#include "layer/media/movies/movie_screen_services.h"
#include "layer/media/theora/theora_decoder.h"
#include "platform/display/display.h"

namespace layer {
namespace {

// Packs four characters with the first in the lowest byte, the usual FourCC order in a 32-bit
// word.
constexpr std::uint32_t FourCc(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b) << 8 |
           static_cast<std::uint32_t>(c) << 16 | static_cast<std::uint32_t>(d) << 24;
}

constexpr std::uint32_t kYuvLayouts[] = {FourCc('Y', 'V', '1', '2'), FourCc('Y', 'U', 'Y', '2'),
                                         FourCc('U', 'Y', 'V', 'Y')};

}  // namespace

// Any earlier surface is released first; four_cc stays 0 unless a layout is accepted, and every
// path returns 0, so callers judge the outcome by surface and four_cc.
int CreateTheoraSurface(TheoraDecoder* decoder) {
    if (decoder->surface != nullptr) {
        platform::ReleaseSurface(decoder->surface);
        decoder->surface = nullptr;
    }
    decoder->four_cc = 0;
    platform::DisplayObject* display = movie_screen_services.display();
    if (display == nullptr) {
        return 0;
    }
    platform::SurfaceDescription description;
    description.fields = platform::kDescCaps | platform::kDescHeight | platform::kDescWidth |
                         platform::kDescPixelFormat;
    description.caps = platform::kCapsVideoMemory;
    description.width = TheoraPictureWidth(decoder);
    description.height = TheoraPictureHeight(decoder);
    description.format.size = sizeof(description.format);
    description.format.flags = platform::kPixelFormatFourCc;
    // Layouts are tried in table order and the first the display accepts is kept along with its
    // code.
    for (const std::uint32_t layout : kYuvLayouts) {
        description.format.four_cc = layout;
        if (platform::CreateSurface(display, description, &decoder->surface) ==
            platform::kDisplayOk) {
            decoder->four_cc = static_cast<std::int32_t>(layout);
            return 0;
        }
    }
    // Cleared after every layout was refused, so a failed create leaves no pointer behind.
    decoder->surface = nullptr;
    return 0;
}

}  // namespace layer
