/*
 * Tracks one text's progressive reveal and its per-line layout sizes. ResetText restarts both from
 * SourceText and caps Speed. AdvanceText then moves Progress once per update, and IsTextShown
 * compares Progress with the text length. During a RenderText measure pass, RecordLineMetrics
 * collects line sizes, which MeasureText reduces to a bounding size. ClampFontSize maps a
 * requested size into the range for the tile size.
 */
#include "game/presentation/windows/text_state.h"

#include <algorithm>
#include <array>
#include <utility>

#include "game/core/settings/display_scale.h"
#include "game/core/settings/play_settings.h"
#include "game/core/state/screen_state.h"
#include "game/presentation/windows/render_text.h"
#include "game/presentation/windows/text_layer_calls.h"

namespace game {
namespace {

// Progress that ShowAtOnce jumps to, enough to reveal any text shorter than a million bytes at
// once.
constexpr double kShowAtOnceProgress = 1000000.0;
// AdvanceText never lets Progress grow past this.
constexpr double kProgressLimit = 50000000.0;
constexpr char kSpeedCode[] = {'\x01', '\x0C'};

// Sizes that older systems drew badly move to a neighbour.
using SizeMoves = std::array<std::pair<int, int>, 7>;
// Pairs are {from, to}; the {0, 0} entries only fill the array, and ClampFontSize skips them
// through its from != 0 test.
constexpr SizeMoves kSmallTileMoves{{{4, 3}, {5, 6}, {9, 8}, {11, 10}, {13, 12}, {0, 0}, {0, 0}}};
constexpr SizeMoves kLargeTileMoves{
    {{8, 7}, {10, 9}, {11, 9}, {13, 12}, {18, 17}, {22, 21}, {26, 25}}};

// Only grows the list, filling new entries with 0; a longer list keeps its size and values.
void GrowTo(std::vector<int>& list, int count) {
    if (static_cast<int>(list.size()) < count)
        list.resize(static_cast<std::size_t>(count), 0);
}

}  // namespace

TextState::TextState(int originX, int originY) : OriginX(originX), OriginY(originY) {
    TheTextLayerCalls.SetStandardFontType(2);
    TheTextLayerCalls.SetStandardFontThickness(0);
}

void TextState::ResetText() {
    LaidOutText = SourceText;
    LineWidths.clear();
    LineTops.clear();
    LineHeights.clear();
    MaxLineWidth = 0;
    MaxLinePixelWidth = 0;
    // With ShowAtOnce, PreviousProgress keeps its old value rather than being reset.
    if (ShowAtOnce != 0) {
        Progress = kShowAtOnceProgress;
    } else {
        Progress = 0.0;
        PreviousProgress = 0.0;
    }
    WorkingText = SourceText;
    TimedWaitEnd = 0;
    TextWaitFrames = 0;
    KeyWaitPosition = 0;
    ControlBytes = 0;
    KeyWaitReached = 0;
    CloseWithoutKey = 0;
    DrawFailureShown = 0;
    // The text before the first speed code shows within one update, never faster than before.
    const std::size_t code = WorkingText.find(std::string(kSpeedCode, 2));
    if (code != std::string::npos) {
        // With the code at byte 9 and FramesPerUpdate 1, the cap is 10 * 30 / 1 = 300, so a Speed
        // of 600 drops to 300. AdvanceText then reveals 1 * 300 / 30 = 10 bytes, which covers
        // bytes 0 to 9. The speed never goes below 1.
        const double cap = static_cast<double>(code + 1) * 30.0 / FramesPerUpdate;
        Speed = std::max(1.0, std::min(Speed, cap));
    }
}

void TextState::AdvanceText() {
    PreviousProgress = Progress;
    if (KeyWaitReached == 0 && TextWaitFrames <= 0)
        Progress = std::min(Progress + FramesPerUpdate * Speed / 30.0, kProgressLimit);
    // The wait is tested before it is counted down. A wait of 2 frames at one frame per update
    // blocks two updates, and the third update advances again.
    if (TextWaitFrames >= 1)
        TextWaitFrames -= FramesPerUpdate;
}

bool TextState::IsTextShown() const {
    return static_cast<long long>(Progress) + ControlBytes >=
           static_cast<long long>(WorkingText.size());
}

void TextState::RecordLineMetrics(int height) {
    const int line = LineIndex;
    for (std::vector<int>* list : {&LineWidths, &LineTops, &LineHeights, &LinePixelWidths})
        GrowTo(*list, line + 1);
    const auto at = static_cast<std::size_t>(line);
    // PenX 300 at Scale 3 gives 200 logical units. A line can be recorded several times, and its
    // width only rises, together with its pixel width.
    const int width = PenX * 2 / Scale;
    if (LineWidths[at] < width) {
        LineWidths[at] = width;
        LinePixelWidths[at] = PenX;
        MaxLineWidth = std::max(MaxLineWidth, width);
        MaxLinePixelWidth = std::max(MaxLinePixelWidth, PenX);
    }
    // The top and height are overwritten by each call, so the line keeps the last values recorded
    // for it.
    LineTops[at] = PenY * 2 / Scale;
    LineHeights[at] = height;
}

void TextState::MeasureText(int& width, int& height) {
    RenderText(*this, 0, 1.0, 1.0);
    width = 0;
    height = 0;
    for (std::size_t line = 0; line < LineWidths.size(); ++line) {
        width = std::max(width, LineWidths[line]);
        // The bottom is top plus height. A line without a height entry counts with height 0.
        const int bottom = LineTops[line] + (line < LineHeights.size() ? LineHeights[line] : 0);
        height = std::max(height, bottom);
    }
}

int ClampFontSize(int size) {
    const bool smallTiles = TileSize == 16;
    // For example, with tiles other than 16, a request of 140 becomes 129.
    size = smallTiles ? std::clamp(size, 2, 80) : std::clamp(size, 7, 129);
    // On platform ids of 2 or more, sizes are only clamped and never remapped.
    if (TheScreenState.osVersion.platformId >= 2)
        return size;
    // The first matching pair wins, so with large tiles 11 becomes 9 rather than 10.
    for (const auto& [from, to] : smallTiles ? kSmallTileMoves : kLargeTileMoves) {
        if (from == size && from != 0)
            return to;
    }
    return size;
}

}  // namespace game
