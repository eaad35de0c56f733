#pragma once

// The OpenGL screens with the text scene's fixed glyphs in place of the system's fonts.

#include "tests/layer/graphics/text_scene.h"
#include "tests/layer/graphics_gl/gl_fixture.h"

namespace test {

class GlTextScreens : public GlScreens {
  protected:
    void SetUp() override {
        UseTextSceneGlyphs();
        GlScreens::SetUp();
    }
    void TearDown() override {
        GlScreens::TearDown();
        platform::UseGlyphSource(nullptr);
    }
};

}  // namespace test
