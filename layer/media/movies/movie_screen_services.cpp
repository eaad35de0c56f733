/*
 * Holds the one shared screen callback table, each entry null at start.
 */
#include "layer/media/movies/movie_screen_services.h"

namespace layer {

MovieScreenServices movie_screen_services;

}  // namespace layer
