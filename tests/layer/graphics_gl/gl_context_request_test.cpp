// The GL context is asked to tell of a GPU reset, with robust access, where the driver offers
// that (the offscreen driver takes robust access); where the driver refuses such a context a
// plain one is made in its place.
#include <gtest/gtest.h>

#include "platform/gl/gl_api.h"
#include "platform/gl/gl_context.h"
#include "platform/gl/gl_reset_hooks.h"
#include "tests/layer/graphics_gl/gl_fixture.h"

namespace {

TEST(GlContextRequest, ARobustContextWhereTheDriverOffersOneElseAPlainOne) {
    ASSERT_NE(test::SharedGlWindow(), nullptr);
    const struct {
        const char* name;
        bool refused;
        GLint robust_access;
    } cases[] = {
        {"offered", false, GL_CONTEXT_FLAG_ROBUST_ACCESS_BIT},
        {"refused", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ReleaseGlContext();
        platform::RefuseGlResetNotification(c.refused);
        ASSERT_TRUE(platform::AcquireGlContext());
        GLint flags = 0;
        platform::gl.GetIntegerv(GL_CONTEXT_FLAGS, &flags);
        EXPECT_EQ(flags & GL_CONTEXT_FLAG_ROBUST_ACCESS_BIT, c.robust_access);
    }
    platform::RefuseGlResetNotification(false);
    platform::ReleaseGlContext();
}

}  // namespace
