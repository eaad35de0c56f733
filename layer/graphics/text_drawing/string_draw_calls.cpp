// The layer's text calls: a string with a font handle or the standard font, plain or
// stretched, and text widths.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "layer/core/log/layer_log.h"
#include "layer/core/window/message_pump.h"
#include "layer/graphics/devices_3d/direct3d_context.h"
#include "layer/graphics/drawing/draw_calls.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/drawing/mask_screen.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/text_drawing/string_drawing.h"
#include "layer/graphics/text_drawing/string_layout.h"
#include "layer/graphics/text_drawing/string_route.h"
#include "layer/graphics/text_drawing/text_pixels.h"
#include "layer/media/fonts/font_record.h"
#include "layer/media/fonts/font_table.h"
#include "layer/media/fonts/font_texts.h"
#include "layer/media/fonts/glyph_cache.h"
#include "layer/media/fonts/text_draw_services.h"
#include "layer/media/media_services.h"

namespace layer {
namespace {

// Drawn under this bright colour, the work surface is not tinted a second time:
// DrawStringThroughCache has already multiplied the text's colours by the bright colour.
constexpr std::uint32_t kWhite = 0xFFFFFF;

Rect CurrentDrawArea() {
    Rect area;
    GetDrawClipRect(&area);
    return area;
}

// The draw area and bright colour a call changes, put back on every way out.
class SavedDrawState {
  public:
    // Captured at construction. The destructor restores the clip rectangle and bright colour, so
    // an early -1 after SetArea has changed the area still puts it back.
    SavedDrawState() : area_(CurrentDrawArea()), bright_(draw_settings.bright_colour) {}
    ~SavedDrawState() {
        SetDrawClipRect(area_.left, area_.top, area_.right, area_.bottom);
        SetBright(bright_);
    }
    SavedDrawState(const SavedDrawState&) = delete;
    SavedDrawState& operator=(const SavedDrawState&) = delete;

    const Rect& area() const { return area_; }

    // Splits 0x00RRGGBB into channels: 0xFFFFFF gives 255, 255, 255.
    static void SetBright(std::uint32_t colour) {
        SetBrightRgb(static_cast<int>(colour >> 16 & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
                     static_cast<int>(colour & 0xFF));
    }

  private:
    Rect area_;
    std::uint32_t bright_;
};

void SetArea(const Rect& area) {
    SetDrawClipRect(area.left, area.top, area.right, area.bottom);
}

// The work image's transparent colour: 0 with an alpha channel, else moved past the text's
// colours (and kept so by the image).
std::uint32_t ChooseTransparentColour(MEMIMG& image, int colour, int edge_colour) {
    // With an alpha channel, pixel 0 is taken as transparent. Otherwise the image's own TransColor
    // is stepped until it matches neither text colour: 5 with colour 5 and edge 6 becomes 7, and
    // stays 7 in the image.
    if (image.Body->AlphaFlag != 0) {
        return 0;
    }
    std::uint32_t& transparent = image.Body->TransColor;
    while (transparent == static_cast<std::uint32_t>(colour) ||
           transparent == static_cast<std::uint32_t>(edge_colour)) {
        ++transparent;
    }
    return transparent;
}

// The arguments of one string draw; unscaled calls carry scales of 1.0, and a nonzero `vertical`
// lays the text down the y axis.
struct StringRequest {
    int x;
    int y;
    double scale_x;
    double scale_y;
    const char* text;
    int colour;
    int handle;
    int edge_colour;
    int vertical;
};

// Draws the string unscaled at (0, 0) into the font's work image, inside `work`; the image,
// or null on failure.
MEMIMG* DrawIntoWorkSurface(const StringRequest& request, const FontRecord& record,
                            const Rect& work, const Rect& filled) {
    // The font's cache surfaces are restored first, so the work surface exists before its image is
    // fetched.
    RestoreFontCacheSurfaces(request.handle);
    MEMIMG* image = text_draw_services.surface_image(record.work_surface);
    if (image == nullptr) {
        return nullptr;
    }
    SetArea(work);
    const std::uint32_t transparent =
        ChooseTransparentColour(*image, request.colour, request.edge_colour);
    // `filled` may be larger than `work`. The stretched draw fills everything the stretch can show
    // with the transparent colour, while the text itself is drawn only inside `work`.
    FillMemImgRaw(image, &filled, transparent);
    // The text is drawn at the origin with scale 1 and transparent flag 1; the surface is placed
    // on the screen afterwards.
    if (DrawStringThroughCache(1, 0, 0, 0, 1.0, 1.0, request.text, request.colour, image, &work, 1,
                               request.handle, request.edge_colour, -1, request.vertical,
                               nullptr) == -1) {
        return nullptr;
    }
    return image;
}

Rect ScreenClipped(Rect rect) {
    // Keeps work rectangles within the screen's size, which is the work surface's size.
    ClipRect(&rect, Rect{0, 0, ScreenWidth(), ScreenHeight()});
    return rect;
}

Rect AreaClipped(Rect rect, const Rect& area) {
    ClipRect(&rect, area);
    return rect;
}

// The rectangle of the extent at the request's place, each edge worked out from the place as it
// is and held within TextPixels' bounds: a text off the screen stays off it.
Rect PlacedRect(const StringRequest& request, double width, double height) {
    const double x = request.x;
    const double y = request.y;
    return {TextPixels(x), TextPixels(y), TextPixels(x + width), TextPixels(y + height)};
}

// Texture-cache drawing: quads through the 3D side onto the draw target.
int RenderTextureString(const StringRequest& request, int scaled) {
    // Nothing is drawn while the 3D target is unusable. Otherwise the cache draw's result is not
    // checked and 0 is returned. No target image is passed, since texture-cache drawing needs
    // none.
    if (direct3d.TargetUnusable != 0) {
        return -1;
    }
    RestoreFontCacheSurfaces(request.handle);
    const Rect area = CurrentDrawArea();
    DrawStringThroughCache(1, request.x, request.y, scaled, request.scale_x, request.scale_y,
                           request.text, request.colour, nullptr, &area, 1, request.handle,
                           request.edge_colour, -1, request.vertical, nullptr);
    return 0;
}

// The 2D and 3D renderers call each other, each handing over a font that belongs to the other
// side. Both test HasTextureCache, so the handover happens at most once.
int RenderFontString2D(const StringRequest& request);
int RenderFontStringScaled2D(const StringRequest& request);

// False for an unknown handle as well as for a memory-cache font.
bool HasTextureCache(int handle) {
    const FontRecord* record = GetFontRecord(handle);
    return record != nullptr && record->texture_cache != 0;
}

int RenderFontString3D(const StringRequest& request) {
    if (!HasTextureCache(request.handle)) {
        return RenderFontString2D(request);
    }
    return RenderTextureString(request, 0);
}

int RenderFontStringScaled3D(const StringRequest& request) {
    if (!HasTextureCache(request.handle)) {
        return RenderFontStringScaled2D(request);
    }
    return RenderTextureString(request, 1);
}

int RenderFontString2D(const StringRequest& request) {
    if (GraphicsNotReady() != 0) {
        return -1;
    }
    if (HasTextureCache(request.handle)) {
        return RenderFontString3D(request);
    }
    // The string is first measured with draw flag 0, which writes its width and height into
    // extent.
    FontRecord* record = GetFontRecord(request.handle);
    int extent[2] = {0, 0};
    DrawStringThroughCache(0, 0, 0, 0, 1.0, 1.0, request.text, request.colour, nullptr, nullptr, 1,
                           request.handle, request.edge_colour, -1, request.vertical, extent);
    const int width = extent[0];
    const int height = extent[1];
    const int screen_bits = text_draw_services.screen_bits();
    const StringRoute route =
        ChooseStringRoute(screen_bits, record->type, draw_settings.blend_mode,
                          draw_settings.blend_parameter, text_draw_services.software_drawing());
    // Anti-aliased or blended text on a screen deeper than 8 bits is drawn into the work surface
    // first. The surface is then drawn at the text's place, clipped to both the placed rectangle
    // and the caller's area.
    if (route == StringRoute::kWorkSurface) {
        SavedDrawState saved;
        const Rect work = ScreenClipped({0, 0, width, height});
        if (DrawIntoWorkSurface(request, *record, work, work) == nullptr) {
            return -1;
        }
        SavedDrawState::SetBright(kWhite);
        const Rect placed = PlacedRect(request, width, height);
        SetArea(AreaClipped(placed, saved.area()));
        text_draw_services.draw_surface(placed.left, placed.top, record->work_surface);
        return 0;
    }
    // Software drawing writes straight into the mask image while a mask is active, and into the
    // back image otherwise.
    if (route == StringRoute::kSoftwareScreen) {
        MEMIMG* target =
            IsMaskActive() != 0 ? text_draw_services.mask_image() : text_draw_services.back_image();
        const Rect area = CurrentDrawArea();
        return DrawStringThroughCache(1, request.x, request.y, 0, 1.0, 1.0, request.text,
                                      request.colour, target, &area, 1, request.handle,
                                      request.edge_colour, -1, request.vertical, nullptr) == -1
                   ? -1
                   : 0;
    }
    // Otherwise the target is prepared for the text's rectangle. When prepare_draw sets convert,
    // both colours are converted first, and finish_draw follows the draw whatever its result.
    int convert = 0;
    MEMIMG* target = text_draw_services.prepare_draw(PlacedRect(request, width, height), &convert);
    if (target == nullptr) {
        return -1;
    }
    const int colour =
        convert != 0 ? text_draw_services.convert_colour(request.colour) : request.colour;
    const int edge_colour =
        convert != 0 ? text_draw_services.convert_colour(request.edge_colour) : request.edge_colour;
    const Rect area = CurrentDrawArea();
    DrawStringThroughCache(1, request.x, request.y, 0, 1.0, 1.0, request.text, colour, target,
                           &area, 1, request.handle, edge_colour, -1, request.vertical, nullptr);
    text_draw_services.finish_draw();
    return 0;
}

// One past the last work-surface pixel along an axis that the stretched draw can show: the
// stretch lays the screen-sized work surface over trunc(screen x scale) + 3 pixels, so
// destination pixel k shows source pixel k x 65536 / step (the scaled blit's stepping), and the
// draw area lets through trunc(extent x scale) + 3 of them. Below half scale that reaches past
// the string's margin of 4, into what earlier strings left in the surface.
int StretchReach(int extent, int screen, double scale) {
    // Example with a 640-pixel screen, scale 0.25 and a 100-pixel text: step = 163 x 65536 / 640 =
    // 16691 and shown = 25 + 3 = 28. The reach is then 27 x 65536 / 16691 + 1 = 107, past width +
    // 4 = 104.
    const auto pixels = [](double length) { return std::int64_t{TextPixels(length)} + 3; };
    const std::int64_t step = pixels(screen * scale) * 65536 / screen;
    const std::int64_t shown = pixels(extent * scale);
    // When no pixel is shown, no source pixel is needed. A step of 0 or less, from a tiny or
    // negative scale, falls back to the whole screen.
    if (shown <= 0) {
        return 0;
    }
    if (step <= 0) {
        return screen;
    }
    return static_cast<int>(std::min<std::int64_t>((shown - 1) * 65536 / step + 1, screen));
}

int RenderFontStringScaled2D(const StringRequest& request) {
    if (GraphicsNotReady() != 0) {
        return -1;
    }
    if (HasTextureCache(request.handle)) {
        return RenderFontStringScaled3D(request);
    }
    // Scaled 2D drawing always goes through the work surface, whatever ChooseStringRoute would
    // pick.
    const FontRecord* record = GetFontRecord(request.handle);
    int extent[2] = {0, 0};
    DrawStringThroughCache(0, 0, 0, 0, 1.0, 1.0, request.text, request.colour, nullptr, nullptr, 1,
                           request.handle, request.edge_colour, -1, request.vertical, extent);
    const int width = extent[0];
    const int height = extent[1];
    SavedDrawState saved;
    const Rect work = ScreenClipped({0, 0, width, height});
    // The filled rectangle reaches at least 4 pixels past the text and as far as the stretch can
    // show, so no leftover pixels appear around the scaled text.
    const Rect filled = ScreenClipped(
        {0, 0, std::max(width + 4, StretchReach(width, ScreenWidth(), request.scale_x)),
         std::max(height + 4, StretchReach(height, ScreenHeight(), request.scale_y))});
    if (DrawIntoWorkSurface(request, *record, work, filled) == nullptr) {
        return -1;
    }
    SavedDrawState::SetBright(kWhite);
    // The clip area is the scaled text plus 3 pixels at the request's place. The stretch
    // destination spans the whole work surface scaled: at scale 2 on a 640-pixel screen it is 1283
    // pixels wide, and the clip lets only the text's part through.
    const Rect area = PlacedRect(request, TextPixels(width * request.scale_x) + 3.0,
                                 TextPixels(height * request.scale_y) + 3.0);
    SetArea(AreaClipped(area, saved.area()));
    text_draw_services.draw_surface_stretched(
        {area.left, area.top, area.left + TextPixels(ScreenWidth() * request.scale_x) + 3,
         area.top + TextPixels(ScreenHeight() * request.scale_y) + 3},
        record->work_surface);
    return 0;
}

using Renderer = int (*)(const StringRequest&);

// The steps every string draw shares around its renderer: the 2D one, or the 3D one for a
// texture-cache font. A scale that is no finite number is refused.
int DrawThroughRenderer(const StringRequest& request, int line_extent, Renderer render_2d,
                        Renderer render_3d) {
    // A null or empty text, or an empty draw area, draws nothing and counts as success.
    if (request.text == nullptr || request.text[0] == '\0' || draw_settings.area_empty != 0) {
        return 0;
    }
    if (TestFontHandle(request.handle) == 0) {
        // A bad handle or a non-finite scale is logged, and WriteLog's result is returned.
        return WriteLog(kBadFontHandleText);
    }
    if (!std::isfinite(request.scale_x) || !std::isfinite(request.scale_y)) {
        return WriteLog(kBadTextScaleText);
    }
    const bool texture = HasTextureCache(request.handle);
    WaitWhileInactive();
    const int target = GetDrawTarget();
    // Software drawing to the front on a screen deeper than 8 bits needs a pending capture taken
    // before drawing and the text rectangle presented after it.
    const bool front_software = target == kDrawTargetFront &&
                                text_draw_services.software_drawing() != 0 &&
                                text_draw_services.screen_bits() > 8;
    const bool masked = IsMaskActive() != 0;
    const Rect area = CurrentDrawArea();
    // The rectangle used for masking, presenting and the inverted pass is one line tall (or wide,
    // when vertical) and runs to the draw area's right (or bottom) edge. For a horizontal string
    // at (10, 20) with a line extent of 19 it is (10, 20) to (area.right, 39).
    const Rect line = PlacedRect(request, line_extent, line_extent);
    const Rect rect = request.vertical == 0 ? Rect{line.left, line.top, area.right, line.bottom}
                                            : Rect{line.left, line.top, line.right, area.bottom};
    const bool inverted = texture && draw_settings.blend_mode == kBlendSubtractive;
    // In these three modes a string starting at or past the area's right edge draws nothing and
    // returns 0.
    if ((masked || front_software || inverted) && request.x >= area.right) {
        return 0;
    }
    if (masked) {
        text_draw_services.begin_masked_rect(rect);
    }
    if (front_software && text_draw_services.capture_pending() != 0) {
        text_draw_services.capture_screen();
    }
    // Subtractive blending with a texture-cache font is drawn inside an inverted blend pass over
    // the rectangle.
    if (inverted) {
        BeginInvertedBlendPass(rect);
    }
    const int result = texture ? render_3d(request) : render_2d(request);
    // The passes close in reverse order of opening: the inverted pass, then the mask, and the
    // front present comes last.
    if (inverted) {
        EndInvertedBlendPass(rect);
    }
    if (masked) {
        text_draw_services.end_masked_rect(rect);
    }
    if (front_software) {
        text_draw_services.present_rect(rect);
    }
    return result;
}

}  // namespace

// A 32-bit screen with an anti-aliased font, or with a translucent blend of 128, goes through the
// work surface; translucent 255 counts as no blend. A plain font with no blend under software
// drawing takes the software screen, and an 8-bit screen always takes the prepared draw.
StringRoute ChooseStringRoute(int screen_bits, int type, int blend_mode, int blend_parameter,
                              int software_drawing) {
    const bool plain_blend =
        blend_mode == kBlendNone || (blend_mode == kBlendTranslucent && blend_parameter == 255);
    if (screen_bits > 8 && ((type & kFontTypeAntiAlias) != 0 || !plain_blend)) {
        return StringRoute::kWorkSurface;
    }
    return software_drawing != 0 && screen_bits > 8 ? StringRoute::kSoftwareScreen
                                                    : StringRoute::kPreparedDraw;
}

int DrawFontString(int x, int y, const char* text, int colour, int handle, int edge_colour,
                   int vertical) {
    // The line extent is the font size plus 3, so 19 for a size of 16.
    const StringRequest request{x, y, 1.0, 1.0, text, colour, handle, edge_colour, vertical};
    return DrawThroughRenderer(request, QueryFontSize(handle) + 3, RenderFontString2D,
                               RenderFontString3D);
}

int DrawFontStringScaled(int x, int y, double scale_x, double scale_y, const char* text, int colour,
                         int handle, int edge_colour, int vertical) {
    const StringRequest request{x,      y,      scale_x,     scale_y, text,
                                colour, handle, edge_colour, vertical};
    // The line extent follows the vertical scale: size 16 at scale_y 1.5 gives TextPixels(24) + 3
    // = 27.
    return DrawThroughRenderer(request, TextPixels(scale_y * QueryFontSize(handle)) + 3,
                               RenderFontStringScaled2D, RenderFontStringScaled3D);
}

int DrawStandardFontString(int x, int y, const char* text, int colour, int edge_colour) {
    // The standard font's settings are applied first so that its handle is current; the string is
    // always horizontal.
    ApplyStandardFontSettings();
    return DrawFontString(x, y, text, colour, standard_font_settings.handle, edge_colour, 0);
}

int MeasureFontString(const char* text, int length, int handle, int vertical) {
    // Measures with draw flag 0. `length` limits the bytes counted and -1 counts the whole text;
    // the pen length in whole pixels is returned, or -1 when graphics are not ready or the handle
    // has no record.
    return DrawStringThroughCache(0, 0, 0, 0, 1.0, 1.0, text, 0, nullptr, nullptr, 1, handle, 0,
                                  length, vertical, nullptr);
}

int MeasureStandardFontString(const char* text, int length, int vertical) {
    ApplyStandardFontSettings();
    return MeasureFontString(text, length, standard_font_settings.handle, vertical);
}

}  // namespace layer
