#include "platform/window/video_start.h"

#include <SDL.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/headless_video.h"
#include "platform/system/session_bus.h"
#include "platform/text/formatted_text.h"
#include "platform/text/terminal_text.h"
#include "platform/text/text_encoding.h"
#include "platform/text/visible_text.h"
#include "platform/window/sdl_xlib_reach.h"
#include "platform/window/video_start_texts.h"
#include "platform/x/connection/x_connection_refusal.h"
#include "platform/x/connection/x_connections.h"
#include "platform/x/input_method/x_method_start.h"

namespace platform {
namespace {

// The refusal the last StartVideo met, for SayVideoNotStarted.
std::optional<XConnectionRefusal> refusal_met;

// The smallest number of bits a true-colour pixel the game draws in has (5 bits a colour).
constexpr int kSmallestDrawnBits = 15;

// SDL_VIDEODRIVER (or the hint of that name) is a comma-separated list of drivers to try.
bool IsNamedDriver(std::string_view driver) {
    const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::string_view list = named != nullptr ? named : "";
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string entry(list.substr(0, comma));
        if (entry.size() == driver.size() &&
            strncasecmp(entry.c_str(), driver.data(), driver.size()) == 0) {
            return true;
        }
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return false;
}

// A CP932 format of two "%s" with its UTF-8 arguments, printed to stderr as the terminal takes it.
void SayLine(const char* format, const std::string& first, const std::string& second = "") {
    const std::string line = FormattedText(Cp932ToUtf8(format), first, second);
    std::fputs(TerminalText(line).c_str(), stderr);
}

bool IsDrawnFormat(Uint32 format) {
    const bool packed = SDL_ISPIXELFORMAT_PACKED(format);
    const bool bytes = format == SDL_PIXELFORMAT_RGB24 || format == SDL_PIXELFORMAT_BGR24;
    return (packed || bytes) && SDL_BITSPERPIXEL(format) >= kSmallestDrawnBits;
}

}  // namespace

VideoStart StartVideo() {
    PrepareXInputMethod();
    const XConnectionRefusalWatch watch;
    refusal_met.reset();
    // SDL's first start of every run is the video's (the desktop's reading or the window).
    const unsigned asked = XConnectionsAskedOnThisThread();
    KeepSdlOffTheSessionBus();
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && KeepSdlToXsOwnInputMethod(asked);
    if (!started) {
        refusal_met = watch.Refusal();
        return refusal_met ? VideoStart::kRefused : VideoStart::kFailed;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (IsHeadlessVideoDriver(driver) && !IsNamedDriver(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        refusal_met = watch.Refusal();
        return refusal_met ? VideoStart::kRefused : VideoStart::kNoDisplay;
    }
    return VideoStart::kStarted;
}

void SayVideoNotStarted(VideoStart start) {
    const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (start == VideoStart::kNoDisplay) {
        SayLine(kNoDisplayText, "");
    } else if (start == VideoStart::kRefused && refusal_met) {
        SayLine(kConnectionRefusedFormat, VisibleUtf8(refusal_met->display),
                VisibleUtf8(refusal_met->reason));
    } else if (named != nullptr && *named != '\0') {
        SayLine(kNamedDriverFailedFormat, VisibleUtf8(named), VisibleUtf8(SDL_GetError()));
    } else {
        SayLine(kVideoFailedFormat, VisibleUtf8(SDL_GetError()));
    }
}

bool ShowsColoursTheGameDraws() {
    const int displays = SDL_GetNumVideoDisplays();
    for (int display = 0; display < displays; ++display) {
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(display, &mode) == 0 && !IsDrawnFormat(mode.format)) {
            return false;
        }
    }
    return true;
}

}  // namespace platform
