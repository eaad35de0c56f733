#pragma once

namespace layer {

// Fills the media floor's `movie_screen_services` with this floor's answers about the screen.
// Graphics management runs it at its start.
void InstallMovieScreenServices();

}  // namespace layer
