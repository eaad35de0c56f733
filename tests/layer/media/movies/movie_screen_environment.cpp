// Fills the movie code's screen table once for the whole test process, as graphics start-up
// does: the movies are tested on the graphics side's answers with no screen made.
#include <gtest/gtest.h>

#include "layer/graphics/movie_screen/movie_screen_bindings.h"

namespace {

class MovieScreenEnvironment : public testing::Environment {
  public:
    void SetUp() override { layer::InstallMovieScreenServices(); }
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new MovieScreenEnvironment);

}  // namespace
