#pragma once

#include "layer/media/media_services.h"
#include "layer/media/movies/movie_handles.h"
#include "tests/layer/media/sound/sound_fixture.h"

namespace test {

// Movies played on the sound system's manual output: the colour tables are built first, and
// every movie a test leaves open is disposed of before the sound system ends.
class MovieSoundSystemTest : public SoundSystemTest {
  protected:
    void SetUp() override {
        SoundSystemTest::SetUp();
        layer::BuildYuvTables();
    }
    void TearDown() override {
        layer::Movies().DeleteAll([](int movie) { layer::DisposeMovie(movie); });
        SoundSystemTest::TearDown();
    }
};

}  // namespace test
