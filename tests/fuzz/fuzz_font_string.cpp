// Random byte strings and lengths measured and drawn with fonts of every type, on the fake
// glyph source and on FreeType. The first byte picks the source, the type, the direction and
// the length; the rest is the string.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "layer/graphics/text_drawing/string_layout.h"
#include "layer/media/fonts/font_table.h"
#include "layer/media/media_services.h"
#include "layer/softrender/images/memimg.h"
#include "tests/fakes/fake_glyph_source.h"
#include "tests/support/thirty_two_bit_text_services.h"

namespace {

constexpr int kSide = 256;

// Built once, through the static in the entry point, so fonts and the image are made once per
// process and reused by every input.
struct FuzzFonts {
    FuzzFonts() {
        test::UseThirtyTwoBitTextServices();
        // Index 0 makes fonts on the fake glyph source and index 1 on the source chosen by
        // nullptr, which gives eight handles in all.
        for (int source = 0; source < 2; ++source) {
            platform::UseGlyphSource(source == 0 ? &platform::FakeGlyphSource() : nullptr);
            for (int type = 0; type < 4; ++type) {
                // Only type 3 gets an edge size of 2; the others pass -1. A failed creation
                // aborts, since every input draws with these handles.
                fonts[source][type] = layer::CreateFontToHandle(nullptr, 16, 6, type, -1,
                                                                type == 3 ? 2 : -1, 0, -1, -1);
                if (fonts[source][type] == -1) {
                    std::abort();
                }
            }
        }
        if (layer::SetupMemImg(&image, kSide, kSide, -1, 0, 1, 0, 1, 0, nullptr) != 0) {
            std::abort();
        }
    }
    // Filled by the constructor as [source][type], matching the bits decoded from the flag byte.
    int fonts[2][4] = {};
    layer::MEMIMG image;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzFonts fuzz;
    if (size == 0) {
        return 0;
    }
    // Flag byte layout: bit 0 is the source, bits 1-2 the type, bit 3 the direction, bits 4-7 the
    // length. For example, 0x35 gives source 1, type 2, horizontal text and length 3. A zero high
    // nibble gives -1.
    const int source = data[0] & 1;
    const int type = data[0] >> 1 & 3;
    const int vertical = data[0] >> 3 & 1;
    const int length = (data[0] >> 4) == 0 ? -1 : data[0] >> 4;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // Set again on every input because the constructor left the last source, nullptr, in place.
    platform::UseGlyphSource(source == 0 ? &platform::FakeGlyphSource() : nullptr);
    const int handle = fuzz.fonts[source][type];
    int extent[2] = {};
    // A measuring pass with no image that fills extent. Any width below -1 aborts.
    const int width =
        layer::DrawStringThroughCache(0, 0, 0, 0, 1.0, 1.0, text.c_str(), 0, nullptr, nullptr, 1,
                                      handle, 0, length, vertical, extent);
    if (width < -1) {
        std::abort();
    }
    const layer::Rect clip{0, 0, kSide, kSide};
    // Drawn at -8, -4 so the glyphs cross the clip's top and left edges. Bit 0 is passed again as
    // the argument after the clip.
    layer::DrawStringThroughCache(1, -8, -4, 0, 1.0, 1.0, text.c_str(), 0xFFFFFF, &fuzz.image,
                                  &clip, data[0] & 1, handle, 0x0000FF, length, vertical, nullptr);
    return 0;
}
