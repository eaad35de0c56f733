#include "platform/window/video_start.h"

#include <SDL.h>
#include <strings.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/text/text_encoding.h"
#include "platform/text/visible_text.h"
#include "platform/window/video_start_texts.h"

namespace platform {
namespace {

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

}  // namespace

VideoStart StartVideo() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return VideoStart::kFailed;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (IsHeadlessVideoDriver(driver) && !IsNamedDriver(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return VideoStart::kNoDisplay;
    }
    return VideoStart::kStarted;
}

void ReportVideoFailure() {
    const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::string reason = VisibleUtf8(SDL_GetError());
    if (named != nullptr && *named != '\0') {
        std::fprintf(stderr, Cp932ToUtf8(kNamedDriverFailedFormat).c_str(),
                     VisibleUtf8(named).c_str(), reason.c_str());
    } else {
        std::fprintf(stderr, Cp932ToUtf8(kVideoFailedFormat).c_str(), reason.c_str());
    }
}

bool IsHeadlessVideoDriver(const char* driver) {
    return driver != nullptr &&
           (strcasecmp(driver, "dummy") == 0 || strcasecmp(driver, "offscreen") == 0);
}

}  // namespace platform
