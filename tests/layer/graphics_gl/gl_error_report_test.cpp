// A GL error is named on stderr once, with the operation after which it was found; the same
// error again (as in every later frame) is only counted.
#include <gtest/gtest.h>

#include <string>

#include "platform/gl/gl_api.h"
#include "platform/gl/gl_context.h"
#include "tests/layer/graphics_gl/gl_fixture.h"

namespace {

class GlErrorReport : public test::GlScreens {};

TEST_F(GlErrorReport, AnErrorRecurringEveryFrameIsNamedOnce) {
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 3; ++frame) {
        platform::gl.BindFramebuffer(GL_FRAMEBUFFER, 0xFFFF);
        platform::CheckGlErrors("binding a framebuffer never made");
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(platform::TakeGlErrors(), 3);
    EXPECT_EQ(printed,
              "GL error 0x0502 after binding a framebuffer never made (named once; later ones are "
              "counted)\n");
}

}  // namespace
