// The panorama behind the map and the fog over it: set up from a database entry or a file
// setting, scrolled by speed, parallax and shakes, drawn wrapped around in four pieces.
#include "game/map/view/panorama_and_fog.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/core/databases/database.h"
#include "game/core/messages/error_box.h"
#include "game/core/messages/format_text.h"
#include "game/core/settings/display_scale.h"
#include "game/core/settings/play_settings.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/map_state/map_state.h"
#include "game/map/view/image_cache.h"
#include "game/map/view/panorama_and_fog_texts.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

// The database type read for a numbered image, and the columns read from each entry: file name,
// speed x, speed y and parallax divisor.
constexpr int kImageType = 13;
constexpr int kFileContent = 0;
constexpr int kSpeedXContent = 1;
constexpr int kSpeedYContent = 2;
constexpr int kParallaxContent = 3;
// Image numbers with a special meaning, matching ScrollingImageState::shownNumber: -1 shows
// nothing, and -2 takes the image from the file setting string instead of the database.
constexpr int kNoImage = -1;
constexpr int kByFileSetting = -2;
// Blend codes passed to layer::ChangeBlendMode. The fog adds its clamped blend kind, 0 to 3, to
// the translucent code.
constexpr int kBlendNone = 0;
constexpr int kBlendTranslucent = 1;

// The interpreter's values and the texts of one of the two images.
struct ImageSettings {
    // These are references into the interpreter and the screen state, so Change and
    // ApplyFileSetting write the number, speeds, parallax, file name and flag straight back into
    // those fields.
    int& number;
    int& speedX;
    int& speedY;
    int& parallax;
    std::string& file;
    std::uint8_t& fileChanged;
    // missingText is formatted with the image number; fileMissingText is shown as it is.
    const char* missingText;
    const char* fileMissingText;
    // The fog divides its speeds by the frames per update, the panorama multiplies them.
    bool divideSpeeds;
};

// A fresh bundle is built on every call. Apart from the two texts and the speed rule, it only
// refers to live fields, so building it each frame reads current values.
ImageSettings PanoramaSettings() {
    MainInterpreter& m = TheMainInterpreter;
    return {m.PanoramaImage,    m.PanoramaScrollX,    m.PanoramaScrollY,
            m.PanoramaParallax, m.PanoramaFile,       TheScreenState.panoramaChanged,
            kPanoramaMissing,   kPanoramaFileMissing, false};
}

ImageSettings FogSettings() {
    MainInterpreter& m = TheMainInterpreter;
    return {m.FogImage,    m.FogScrollX,    m.FogScrollY,
            m.FogParallax, m.FogFile,       TheScreenState.fogChanged,
            kFogMissing,   kFogFileMissing, true};
}

// A modulo that lands in [0, size) for negative values too, because % truncates toward zero:
// Wrap(-3, 16) = ((-3) + 16) % 16 = 13. size must be positive. The 64-bit input keeps drift plus
// step from overflowing.
int Wrap(std::int64_t value, int size) {
    const std::int64_t s = size;
    return static_cast<int>(((value % s) + s) % s);
}

// The decimal number at the start of a line; 0 when there is none.
int LeadingNumber(std::string_view line) {
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are skipped first. '
    // +12' gives 12 and '-5' gives -5; text, an empty line or an out-of-range number leave value
    // at 0.
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    if (!line.empty() && line.front() == '+')
        line.remove_prefix(1);
    int value = 0;
    std::from_chars(line.data(), line.data() + line.size(), value);
    return value;
}

// Loads the image into the cache; false when it cannot be shown.
bool LoadImage(ScrollingImageState& state, const std::string& name) {
    // The width and height come from cell 0 of the cached graphic. A load that succeeds still
    // counts as a failure when the cache cannot find the name afterwards.
    if (!TheImageCache.LoadGraphic(name, 1, 1, ImageCache::kCellCounts))
        return false;
    state.imageIndex = TheImageCache.FindGraphic(name);
    layer::GetGraphExtent(TheImageCache.GraphicHandle(state.imageIndex, 0), &state.width,
                          &state.height);
    return state.imageIndex >= 0;
}

void Scroll(ScrollingImageState& state, const ImageSettings& settings, const MapState& mapState) {
    // Nothing moves without a shown image or with a size of 0. This guard also keeps Wrap from
    // dividing by zero.
    if (settings.number == kNoImage || state.imageIndex == kNoImage || state.width <= 0 ||
        state.height <= 0)
        return;
    // Speeds are per update. With 2 frames per update, a fog speed of 3 steps 3 / 2 = 1 eighth per
    // call and a panorama speed of 3 steps 6.
    const int frames = std::max(FramesPerUpdate, 1);
    const int stepX = settings.divideSpeeds ? settings.speedX / frames : settings.speedX * frames;
    const int stepY = settings.divideSpeeds ? settings.speedY / frames : settings.speedY * frames;
    // The drift accumulates from frame to frame and wraps at one image size in eighths. Parallax
    // and shake are added to it afresh below, so they never pile up across frames.
    state.driftX = Wrap(std::int64_t{state.driftX} + stepX, 8 * state.width);
    state.driftY = Wrap(std::int64_t{state.driftY} + stepY, 8 * state.height);
    const int d = settings.parallax;
    // Parallax runs against the view position: the scroll times 2, divided by the divisor, and
    // divisor 0 means no parallax. A view scrollX of 400 gives -800 with divisor 1 and -400 with
    // divisor 2.
    const std::int64_t px = d != 0 ? -std::int64_t{mapState.scrollX} * 2 / d : 0;
    const std::int64_t py = d != 0 ? -std::int64_t{mapState.scrollY} * 2 / d : 0;
    // The map's shake offsets are added as they are, without scaling.
    state.scrollX = Wrap(state.driftX + px + mapState.shakeOffsetX, 8 * state.width);
    state.scrollY = Wrap(state.driftY + py + mapState.shakeOffsetY, 8 * state.height);
}

void Change(ScrollingImageState& state, const ImageSettings& settings, const MapState& mapState) {
    const int n = settings.number;
    // Every change starts over: offsets cleared, no image, and a 2 by 2 size until a successful
    // load replaces it.
    state.scrollX = state.scrollY = state.driftX = state.driftY = 0;
    state.imageIndex = kNoImage;
    state.width = state.height = 2;
    // Number -1 drops the file setting as well.
    if (n == kNoImage) {
        settings.file.clear();
    } else {
        std::string name = settings.file;
        // For a database entry, the name and speeds come from the database and overwrite the
        // interpreter's values. The parallax is read only when type 13 has at least four columns;
        // otherwise the interpreter's value is kept. For -2, the name already in the file setting
        // is used.
        if (n != kByFileSetting) {
            name = SysDataBase.ReadDBString(kImageType, n, kFileContent);
            settings.speedX = SysDataBase.ReadDBValue(kImageType, n, kSpeedXContent);
            settings.speedY = SysDataBase.ReadDBValue(kImageType, n, kSpeedYContent);
            if (SysDataBase.GetDBContentCount(kImageType) >= kParallaxContent + 1)
                settings.parallax = SysDataBase.ReadDBValue(kImageType, n, kParallaxContent);
        }
        // An empty name leaves nothing loaded and shows no error.
        if (!name.empty()) {
            if (LoadImage(state, name)) {
                settings.file = name;
            } else {
                state.imageIndex = kNoImage;
                ShowErrorBox(FormatText(settings.missingText, n), name, "");
            }
        }
    }
    // shownNumber takes n even after a failed load. Prepare therefore does not call Change again,
    // and the error box appears once per number change.
    state.shownNumber = n;
    // Places the new image at its first offsets. It returns at once when nothing was loaded.
    Scroll(state, settings, mapState);
}

void ApplyFileSetting(ScrollingImageState& state, const ImageSettings& settings) {
    // The flag is cleared first so that a bad setting is not retried on every frame.
    settings.fileChanged = 0;
    // A copy is needed because settings.file is overwritten with the bare name below. The setting
    // 'clouds.png\n4\n-2\n1' gives file 'clouds.png', speeds 4 and -2 and parallax 1. Without a
    // newline, the whole string is the name and the speeds and parallax keep their values.
    const std::string setting = settings.file;
    const std::size_t first = setting.find('\n');
    const std::string name = setting.substr(0, first);
    if (first != std::string::npos) {
        settings.file = name;
        settings.speedX = LeadingNumber(std::string_view(setting).substr(first + 1));
        const std::size_t second = setting.find('\n', first + 1);
        if (second != std::string::npos) {
            settings.speedY = LeadingNumber(std::string_view(setting).substr(second + 1));
            const std::size_t third = setting.find('\n', second + 1);
            // The fourth line is clamped to -1..1, so 3 becomes 1 and -4 becomes -1.
            if (third != std::string::npos)
                settings.parallax =
                    std::clamp(LeadingNumber(std::string_view(setting).substr(third + 1)), -1, 1);
        }
    }
    // An empty name sets the number to -1 without touching shownNumber. The next Prepare then
    // calls Change, which clears the state, unless -1 was already shown.
    if (name.empty()) {
        settings.number = kNoImage;
        return;
    }
    // On a failed load the number is left as it was, and imageIndex -1 keeps anything from being
    // drawn.
    if (!LoadImage(state, name)) {
        state.imageIndex = kNoImage;
        ShowErrorBox(settings.fileMissingText, name, "");
        return;
    }
    // Success restarts the scroll and records -2 in both places, so Prepare sees no change of
    // number and does not reload through Change. Scroll is not called here, so the offsets stay 0
    // until the next ScrollPanorama or ScrollFog.
    state.scrollX = state.scrollY = state.driftX = state.driftY = 0;
    settings.number = kByFileSetting;
    state.shownNumber = kByFileSetting;
}

// How far zoom moves a point p relative to the zoom centre, with the centre scaled by ZoomFactor;
// the result is 0 at 100 percent. With centre 320, factor 1 and 150 percent, p = 0 moves by (0 -
// 320) * 50 / 100 = -160.
std::int64_t Zoomed(std::int64_t p, int centre, int percent) {
    return (p - std::int64_t{centre} * ZoomFactor) * (percent - 100) / 100;
}

void DrawZoomed(ScrollingImageState& state, const MapState& mapState, int whole, int transparent) {
    // A scroll of 4 to 7 eighths is raised to 8, a whole pixel, and written back into the state.
    for (int* scroll : {&state.scrollX, &state.scrollY}) {
        if (*scroll >= 4 && *scroll <= 7)
            *scroll = 8;
    }
    const int w = state.width;
    const int h = state.height;
    const int sx = state.scrollX / 8;
    const int sy = state.scrollY / 8;
    const int z = ZoomFactor;
    const int p = mapState.zoomPercent;
    const int cx = mapState.zoomCentreX;
    const int cy = mapState.zoomCentreY;
    // Screen edges of the wrapped image under zoom. x0 is the zoomed left edge. x1 is the seam
    // where column 0 of the image lands: the sub-pixel scroll plus the seam's zoom displacement.
    // x2 is the zoomed right edge at the image width. y0 to y2 work the same way.
    const auto x0 = static_cast<int>(Zoomed(0, cx, p));
    const auto x1 = static_cast<int>(std::int64_t{state.scrollX} * z / 8 + Zoomed(sx * z, cx, p));
    const auto x2 = static_cast<int>(std::int64_t{w} * z + Zoomed(std::int64_t{w} * z, cx, p));
    const auto y0 = static_cast<int>(Zoomed(0, cy, p));
    const auto y1 = static_cast<int>(std::int64_t{state.scrollY} * z / 8 + Zoomed(sy * z, cy, p));
    const auto y2 = static_cast<int>(std::int64_t{h} * z + Zoomed(std::int64_t{h} * z, cy, p));
    // Four source rectangles split at (w - sx, h - sy), each stretched into its screen box. With w
    // = 100 and sx = 10, the last 10 columns go between x0 and x1 and the first 90 between x1 and
    // x2. The order is bottom right, top left, bottom left, top right.
    struct Piece {
        int x, y, width, height, left, top, right, bottom;
    } const pieces[] = {{0, 0, w - sx, h - sy, x1, y1, x2, y2},
                        {w - sx, h - sy, sx, sy, x0, y0, x1, y1},
                        {w - sx, 0, sx, h - sy, x0, y1, x1, y2},
                        {0, h - sy, w - sx, sy, x1, y0, x2, y1}};
    for (const Piece& piece : pieces) {
        // A scroll of 0 on an axis makes two pieces empty, and they are skipped, as are sub graphs
        // that cannot be created.
        if (piece.width <= 0 || piece.height <= 0)
            continue;
        // Each piece is a temporary sub graph of the whole image and is removed after painting, so
        // every zoomed draw creates and removes up to four graphs.
        const int graph = layer::CreateSubGraph(piece.x, piece.y, piece.width, piece.height, whole);
        if (graph < 0)
            continue;
        layer::PaintGraphStretched(piece.left, piece.top, piece.right, piece.bottom, graph,
                                   transparent);
        layer::RemoveGraph(graph, 0);
    }
}

void Draw(ScrollingImageState& state, const MapState& mapState, int transparent) {
    const int w = state.width;
    const int h = state.height;
    // Cell 0 of the cached graphic. A failed lookup or an empty size draws nothing.
    const int whole = TheImageCache.GraphicHandle(state.imageIndex, 0);
    if (whole < 0 || w <= 0 || h <= 0)
        return;
    // The unstretched path runs only when ZoomFactor × zoomPercent is exactly 100; any other
    // product goes through the stretched pieces.
    if (ZoomFactor * mapState.zoomPercent != 100) {
        DrawZoomed(state, mapState, whole, transparent);
        return;
    }
    // The sub-pixel part is dropped here, so 15 eighths draws as 1 pixel.
    const int sx = state.scrollX / 8;
    const int sy = state.scrollY / 8;
    // These are the same four pieces as in DrawZoomed, unstretched and in the same order. The
    // image covers a w by h area from the top left, shifted by (sx, sy), with what falls off
    // re-entering at the left and top.
    layer::PaintGraphPart(sx, sy, 0, 0, w - sx, h - sy, whole, transparent, 0);
    layer::PaintGraphPart(0, 0, w - sx, h - sy, sx, sy, whole, transparent, 0);
    layer::PaintGraphPart(0, sy, w - sx, 0, sx, h - sy, whole, transparent, 0);
    layer::PaintGraphPart(sx, 0, 0, h - sy, w - sx, sy, whole, transparent, 0);
}

// Sets up what changed; true when there is an image to draw.
bool Prepare(ScrollingImageState& state, const ImageSettings& settings, const MapState& mapState) {
    // A changed number is set up before the file setting is read, so when both change in one frame
    // the file setting wins.
    if (state.shownNumber != settings.number)
        Change(state, settings, mapState);
    if (settings.fileChanged != 0)
        ApplyFileSetting(state, settings);
    // Only a number other than -1 with a loaded image is drawn; -2 counts as a number.
    return settings.number != kNoImage && state.imageIndex != kNoImage;
}

}  // namespace

// Besides returning the empty state, this sets the interpreter's parallax back to 0. The state's
// shownNumber of -1 makes the next draw call Change unless the interpreter's number is also -1.
PanoramaState ResetPanorama() {
    TheMainInterpreter.PanoramaParallax = 0;
    return {};
}

FogState ResetFog() {
    TheMainInterpreter.FogParallax = 0;
    return {};
}

// Each public call binds the panorama or fog settings and passes on to the shared helper.
void ChangePanorama(PanoramaState& state, const MapState& mapState) {
    Change(state, PanoramaSettings(), mapState);
}

void ChangeFog(FogState& state, const MapState& mapState) {
    Change(state, FogSettings(), mapState);
}

void ApplyPanoramaFileSetting(PanoramaState& state) {
    ApplyFileSetting(state, PanoramaSettings());
}

void ApplyFogFileSetting(FogState& state) {
    ApplyFileSetting(state, FogSettings());
}

void ScrollPanorama(PanoramaState& state, const MapState& mapState) {
    Scroll(state, PanoramaSettings(), mapState);
}

void ScrollFog(FogState& state, const MapState& mapState) {
    Scroll(state, FogSettings(), mapState);
}

void DrawPanorama(PanoramaState& state, const MapState& mapState) {
    const ImageSettings settings = PanoramaSettings();
    if (!Prepare(state, settings, mapState))
        return;
    // The panorama is drawn with no blending, full alpha and no transparency flag.
    layer::ChangeBlendMode(kBlendNone, 255);
    Draw(state, mapState, 0);
}

void DrawFog(FogState& state, const MapState& mapState) {
    const ImageSettings settings = FogSettings();
    if (!Prepare(state, settings, mapState))
        return;
    // Blend kinds 0 translucent, 1 additive, 2 subtractive, 3 and above multiply: the blend
    // codes 1 to 4.
    const int kind = std::clamp(TheMainInterpreter.FogBlend, 0, 3);
    // The opacity is clamped to 0..255 before it reaches the layer.
    layer::ChangeBlendMode(kBlendTranslucent + kind,
                           std::clamp(TheMainInterpreter.FogOpacity, 0, 255));
    Draw(state, mapState, TransparentDrawFlag);
}

}  // namespace game
