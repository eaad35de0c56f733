/*
 * Implements the font fixture's fake graphics side. One file-scope FakeTextGraphics holds the
 * test's settings and records calls; free functions over it are packed into a TextDrawServices
 * table. SetUp releases the previous test's images, resets the fake and gives it a zero-filled
 * back image. It then points the glyph source at the fake and swaps the fake table in over the
 * saved one. TearDown frees every font slot and then puts the saved table back. Draw calls are
 * logged by name with their rectangle, so tests can check both order and place.
 */
#include "tests/layer/media/fonts/font_fixture.h"

#include "layer/graphics/text_drawing/font_texture_bindings.h"
#include "layer/media/fonts/font_system.h"

namespace test {
namespace {

// Shared by every function below and by TextGraphics; SetUp reassigns it before each test.
FakeTextGraphics fake;

// rect defaults to empty, so a call without a rectangle, such as finish_draw, also clears
// last_rect.
void Note(const std::string& call, const layer::Rect& rect = {}) {
    fake.calls.push_back(call);
    fake.last_rect = rect;
}

// The new surface's index is its handle, or -1 while refuse_surfaces is set. Every surface is
// screen-sized. The sixth SetupMemImg argument is 0 only on a 16-bit screen with no alpha channel,
// else 1.
int AddWorkSurface(int alpha_channel, int*) {
    if (fake.refuse_surfaces) {
        return -1;
    }
    layer::MEMIMG image;
    layer::SetupMemImg(&image, fake.width, fake.height, -1, 0,
                       fake.screen_bits == 16 && alpha_channel == 0 ? 0 : 1, 0, alpha_channel, 0,
                       nullptr);
    fake.surfaces.push_back(image);
    return static_cast<int>(fake.surfaces.size()) - 1;
}

// Surfaces stay in the vector until SetUp releases them, so a handle keeps pointing at its image
// for the whole test.
int DeleteSurface(int) {
    return 0;
}

// Handles out of range, -1 included, give null.
layer::MEMIMG* SurfaceImage(int surface) {
    return surface >= 0 && surface < static_cast<int>(fake.surfaces.size())
               ? &fake.surfaces[surface]
               : nullptr;
}

// Logged as a zero-size rectangle at the draw point.
int DrawSurface(int x, int y, int) {
    Note("draw_surface", {x, y, x, y});
    return 0;
}

int DrawStretched(const layer::Rect& rect, int) {
    Note("draw_surface_stretched", rect);
    return 0;
}

int SoftwareDrawing() {
    return fake.software_drawing;
}

layer::MEMIMG* BackImage() {
    return &fake.back;
}

layer::MEMIMG* MaskImage() {
    return nullptr;
}

// All drawing goes straight into the back image, with conversion turned off.
layer::MEMIMG* PrepareDraw(const layer::Rect& rect, int* convert) {
    Note("prepare_draw", rect);
    *convert = 0;
    return &fake.back;
}

int FinishDraw() {
    Note("finish_draw");
    return 0;
}

int MaskedRect(const layer::Rect& rect) {
    Note("masked_rect", rect);
    return 0;
}

int Ready() {
    return 0;
}

int Zero() {
    return 0;
}

int PresentRect(const layer::Rect& rect) {
    Note("present_rect", rect);
    return 0;
}

int ScreenBits() {
    return fake.screen_bits;
}

// At 16 bits the low bits are dropped into R5G6B5: (255, 128, 0) gives 31<<11 | 32<<5 | 0 =
// 0xFC00. Otherwise it is X8R8G8B8.
int RgbToPixel(int red, int green, int blue) {
    if (fake.screen_bits == 16) {
        return (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3;
    }
    return red << 16 | green << 8 | blue;
}

// Scales the 5- and 6-bit fields back to 0 to 255. A green field of 32 gives 32*255/63 = 129, not
// 128, so a 16-bit round trip is not exact.
int PixelToRgb(int pixel, int* red, int* green, int* blue) {
    if (fake.screen_bits == 16) {
        *red = (pixel >> 11 & 0x1F) * 255 / 31;
        *green = (pixel >> 5 & 0x3F) * 255 / 63;
        *blue = (pixel & 0x1F) * 255 / 31;
    } else {
        *red = pixel >> 16 & 0xFF;
        *green = pixel >> 8 & 0xFF;
        *blue = pixel & 0xFF;
    }
    return 0;
}

int SameColour(int pixel) {
    return pixel;
}

}  // namespace

FakeTextGraphics& TextGraphics() {
    return fake;
}

// The order must follow TextDrawServices' fields: MaskedRect fills two neighbouring entries and
// Zero two more.
layer::TextDrawServices FakeTextDrawServices() {
    return {Ready,         AddWorkSurface,  DeleteSurface, SurfaceImage, DrawSurface,
            DrawStretched, SoftwareDrawing, BackImage,     MaskImage,    PrepareDraw,
            FinishDraw,    MaskedRect,      MaskedRect,    Zero,         Zero,
            PresentRect,   ScreenBits,      RgbToPixel,    PixelToRgb,   SameColour};
}

void FontTest::SetUp() {
    LogCapture::SetUp();
    // Released before the reassignment below, which would otherwise drop these images unreleased.
    for (layer::MEMIMG& image : fake.surfaces) {
        layer::ReleaseMemImg(&image);
    }
    layer::ReleaseMemImg(&fake.back);
    fake = FakeTextGraphics{};
    layer::SetupMemImg(&fake.back, fake.width, fake.height, -1, 0, 1, 0, 0, 0, nullptr);
    // A new image's pixels are undefined; the tests read untouched pixels as black.
    layer::FillMemImgRaw(&fake.back, nullptr, 0);
    platform::ResetFakeGlyphs();
    platform::UseGlyphSource(&platform::FakeGlyphSource());
    layer::InstallFontTextureServices();
    // Saved after InstallFontTextureServices, so TearDown restores the table as that call left it.
    saved_services_ = layer::text_draw_services;
    layer::text_draw_services = FakeTextDrawServices();
    layer::font_table = layer::FontTable{};
    layer::standard_font_settings = layer::StandardFontSettings{};
}

void FontTest::TearDown() {
    // Runs while the fake table is still installed, so fonts a test leaves are freed through it
    // before the saved services return.
    for (int slot = 0; slot < layer::kFontSlotCount; ++slot) {
        layer::FreeFontHandle(layer::FontHandleInSlot(slot));
    }
    layer::text_draw_services = saved_services_;
    platform::UseGlyphSource(nullptr);
    LogCapture::TearDown();
}

// Only face, size, type and edge vary. The eighth argument, -1, lets the layer choose the slot;
// OccupiedSlotFailsQuietly passes 3 there and gets slot 3.
int FontTest::MakeFont(int type, int size, int edge_size, const char* face) {
    return layer::CreateFontToHandle(face, size, -1, type, -1, edge_size, 0, -1, -1);
}

}  // namespace test
