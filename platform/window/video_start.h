#pragma once

namespace platform {

enum class VideoStart { kStarted, kNoDisplay, kFailed };

// Starts SDL's video subsystem. With no window system to reach SDL falls back to a driver that
// shows nothing (offscreen, dummy): such a driver is kept only when SDL_VIDEODRIVER names it,
// else the start is undone as one with no display.
VideoStart StartVideo();

// Says on stderr why the video could not start: the driver SDL_VIDEODRIVER names, when it names
// one, and SDL's reason. Right after StartVideo gave kFailed.
void ReportVideoFailure();

// Whether `driver` (any letter case) is a video driver that shows nothing: offscreen or dummy.
bool IsHeadlessVideoDriver(const char* driver);

}  // namespace platform
