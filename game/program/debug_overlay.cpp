/*
 * Draws the run-time overlay once per frame. A draw counter gives draws per second. In replays, a
 * playback clock is drawn. The window caption is refreshed, and in test play the debug panel is
 * drawn while F8 is held. The caption has three forms, chosen by overlayMode and TestPlayMode: the
 * game title, a test-play line with timing and mouse data, or a play line with rates and the skip
 * level. The counters remember what the caption last showed, so it is only rewritten when
 * something changes.
 */
#include "game/program/debug_overlay.h"

#include <algorithm>
#include <cstdio>

#include "game/core/input/input_state.h"
#include "game/core/settings/display_scale.h"
#include "game/core/settings/game_info.h"
#include "game/core/settings/play_settings.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/program/debug_panel.h"
#include "game/program/function_key_texts.h"
#include "game/save/replay_recorder.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

// The event-time bar stops after this many signs.
constexpr int kMaxSigns = 21;
// The test-play caption is rewritten on every fifth call, whether or not its values changed.
constexpr int kTestPlayCaptionPeriod = 5;
constexpr int kPlaybackClockX = 530;
constexpr int kPlaybackClockY = 460;

// The draw-rate count and what the caption showed last.
struct OverlayCounters {
    bool started = false;
    int windowStart = 0;
    int drawCount = 0;
    int drawRate = 0;
    int calls = 0;
    // The -1 starting values differ from any real mode, rate or level, so the first call always
    // writes a caption.
    int shownMode = -1;
    int shownDrawRate = -1;
    int shownFps = -1;
    int shownLevel = -1;
};

OverlayCounters counters;

// Output beyond 511 bytes is cut off by snprintf.
std::string Format(const char* format, auto... values) {
    char text[512];
    std::snprintf(text, sizeof(text), format, values...);
    return text;
}

// Keeps the index inside the three entries that the skip-name tables are read at.
int Level(int frameSkipLevel) {
    return std::clamp(frameSkipLevel, 0, 2);
}

// The draw that crosses the one-second mark is counted in the finished window. For example, 59
// draws by 1003 ms give a drawRate of 59, and the count then restarts from that moment.
void CountDraws() {
    const int now = layer::GetMilliseconds();
    if (!counters.started) {
        counters.started = true;
        counters.windowStart = now;
    }
    ++counters.drawCount;
    if (now - counters.windowStart >= 1000) {
        counters.drawRate = counters.drawCount;
        counters.drawCount = 0;
        counters.windowStart = now;
    }
}

void UpdateCaption() {
    const int mode = TheScreenState.overlayMode;
    const MainInterpreter& interpreter = TheMainInterpreter;
    ++counters.calls;
    // The title caption is written only when the mode changes to 0, not on every call.
    if (mode == 0) {
        if (mode != counters.shownMode) {
            const std::string title =
                TheGameInfo.gameStrings.empty() ? std::string() : TheGameInfo.gameStrings[0];
            layer::SetWindowCaption(TitleCaption(title).c_str());
        }
    } else if (TestPlayMode == 1) {
        if (counters.calls % kTestPlayCaptionPeriod == 0) {
            const auto& times = TheScreenState.frameTimes;
            // Mouse positions are scaled by TileSize / 32, so with 16-pixel tiles a mouse x of 100
            // shows as 50. The largest frameTimes entry is passed as the event time.
            layer::SetWindowCaption(TestPlayCaption(counters.drawRate, interpreter.FrameSkipLevel,
                                                    TheScreenState.drawTime,
                                                    interpreter.MeasuredFps, layer::GetGraphCount(),
                                                    TheInputState.mouseX * TileSize / 32,
                                                    TheInputState.mouseY * TileSize / 32,
                                                    *std::max_element(times.begin(), times.end()))
                                        .c_str());
        }
    } else if (counters.drawRate != counters.shownDrawRate ||
               interpreter.MeasuredFps != counters.shownFps ||
               interpreter.FrameSkipLevel != counters.shownLevel || mode != counters.shownMode) {
        layer::SetWindowCaption(
            PlayCaption(counters.drawRate, interpreter.MeasuredFps, interpreter.FrameSkipLevel)
                .c_str());
    }
    // These are recorded on every call, in every branch, so the next call compares against the
    // current values.
    counters.shownMode = mode;
    counters.shownDrawRate = counters.drawRate;
    counters.shownFps = interpreter.MeasuredFps;
    counters.shownLevel = interpreter.FrameSkipLevel;
}

}  // namespace

std::string TitleCaption(const std::string& title) {
    return Format(kTitleCaptionFormat, title.c_str());
}

std::string PlayCaption(int drawRate, int measuredFps, int frameSkipLevel) {
    return Format(kPlayCaptionFormat, drawRate, measuredFps,
                  kSkipLevelNames[Level(frameSkipLevel)]);
}

std::string TestPlayCaption(int drawRate, int frameSkipLevel, int drawTime, int measuredFps,
                            int graphCount, int mouseX, int mouseY, int eventTime) {
    return Format(kTestPlayCaptionFormat, drawRate, kSkipNames[Level(frameSkipLevel)], drawTime,
                  measuredFps, graphCount, mouseX, mouseY, EventTimeBar(eventTime).c_str());
}

// The number comes first. Then one "|" goes for each k from 0 to 9, the mid sign at k 12, 15, 18,
// 21 and 24, and the high sign at k 30, 35 and on. For example, an eventTime of 20 gives 13 signs,
// and any eventTime above 55 reaches the 21-sign cap. Zero or less gives only the number.
std::string EventTimeBar(int eventTime) {
    std::string bar = std::to_string(eventTime);
    int signs = 0;
    for (int k = 0; k < eventTime && signs < kMaxSigns; ++k) {
        const char* sign = nullptr;
        if (k < 10) {
            sign = "|";
        } else if (k <= 25 && k % 3 == 0) {
            sign = kEventTimeMidSign;
        } else if (k >= 26 && k % 5 == 0) {
            sign = kEventTimeHighSign;
        }
        if (sign != nullptr) {
            bar += sign;
            ++signs;
        }
    }
    return bar;
}

std::string PlaybackClock(std::uint32_t framesPlayed) {
    // At 60 frames per second, 216000 frames make an hour and 3600 a minute. So 223800 frames
    // format as "01:02:10". Hours are not capped.
    return Format("%.2i:%.2i:%.2i", framesPlayed / 216000, framesPlayed % 216000 / 3600,
                  framesPlayed % 3600 / 60);
}

void DrawDebugOverlay() {
    // Counting first makes drawRate include this draw.
    CountDraws();
    if (ReplayActive != 0) {
        layer::PrintFormattedText(kPlaybackClockX, kPlaybackClockY,
                                  layer::MakeScreenColor(235, 235, 255), "%s",
                                  PlaybackClock(TheReplayRecorder.FramesPlayed).c_str());
    }
    UpdateCaption();
    if (TestPlayMode == 1 && TheInputState.f8Held != 0)
        DrawDebugPanel();
    // The interpreter reads the draw rate through this field.
    TheMainInterpreter.DebugSecondCount = counters.drawRate;
}

}  // namespace game
