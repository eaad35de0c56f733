#pragma once

namespace platform {

// kRefused: the X server of the display refused the connection (its access control).
enum class VideoStart { kStarted, kNoDisplay, kRefused, kFailed };

// Starts SDL's video subsystem. With no window system to reach SDL falls back to a driver that
// shows nothing (offscreen, dummy): such a driver is kept only when SDL_VIDEODRIVER names it,
// else the start is undone as one with no display. An X server that refuses the connection is
// no missing display: its words are kept for SayVideoNotStarted, and stderr is spared them. An
// SDL that loads libX11 for itself is kept to X's own input method (sdl_xlib_reach.h).
VideoStart StartVideo();

// Says on stderr, in the terminal's encoding, why the video did not start, right after StartVideo
// gave `start`: no display found; the display that refused the connection, with the server's
// words; or the driver SDL_VIDEODRIVER names, when it names one, and SDL's reason.
void SayVideoNotStarted(VideoStart start);

// Whether the game can draw in the colours every display of the started video shows: true
// colour of 15 bits or more, in a pixel format SDL knows.
bool ShowsColoursTheGameDraws();

}  // namespace platform
