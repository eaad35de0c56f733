// The program's own XOpenDisplay keeps a refusing server's words aside while a watch of refusals
// lives: the watch has them and stderr has nothing. Outside a watch they reach stderr as ever; a
// connection that opens leaves no refusal. On an X server of the test's own that lets in only
// the clients with its cookie, where QVARN_XVFB names one.
// Google Test first: Xlib's macros (None) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/x/connection/x_connection_refusal.h"
#include "tests/support/temp_tree.h"
#include "tests/support/virtual_screen.h"
#include "tests/support/x_access.h"

namespace {

constexpr char kNoCookieWords[] = "Authorization required, but no authorization protocol specified";

// XAUTHORITY names a file for a while.
class AuthorityNamed {
  public:
    explicit AuthorityNamed(const std::filesystem::path& file) {
        if (const char* earlier = std::getenv("XAUTHORITY"))
            earlier_ = earlier;
        setenv("XAUTHORITY", file.c_str(), 1);
    }
    ~AuthorityNamed() {
        if (earlier_)
            setenv("XAUTHORITY", earlier_->c_str(), 1);
        else
            unsetenv("XAUTHORITY");
    }
    AuthorityNamed(const AuthorityNamed&) = delete;
    AuthorityNamed& operator=(const AuthorityNamed&) = delete;

  private:
    std::optional<std::string> earlier_;
};

TEST(XConnectionRefusal, ARefusingServersWordsAreKeptWhileAWatchLivesAndPrintedElse) {
    if (std::getenv("QVARN_XVFB") == nullptr)
        GTEST_SKIP() << "no X server: QVARN_XVFB names none";
    const test::TempTree tree;
    const test::XCookie cookie{7, 7, 7, 7, 1, 2, 3, 4, 7, 7, 7, 7, 4, 3, 2, 1};
    ASSERT_TRUE(test::WriteXAuthority(tree.path("server.auth"), cookie));
    const test::VirtualScreen screen(test::VirtualScreen::Desktop::kBare, 320, 240, 24,
                                     tree.path("server.auth"));
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    {
        const AuthorityNamed none(tree.path("none.auth"));
        const platform::XConnectionRefusalWatch watch;
        testing::internal::CaptureStderr();
        EXPECT_EQ(XOpenDisplay(screen.Display().c_str()), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        const std::optional<platform::XConnectionRefusal> refusal = watch.Refusal();
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->display, screen.Display());
        EXPECT_EQ(refusal->reason, kNoCookieWords);

        const AuthorityNamed servers(tree.path("server.auth"));
        Display* display = XOpenDisplay(screen.Display().c_str());
        ASSERT_NE(display, nullptr);
        XCloseDisplay(display);
        EXPECT_FALSE(watch.Refusal().has_value());
    }
    const AuthorityNamed none(tree.path("none.auth"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(XOpenDisplay(screen.Display().c_str()), nullptr);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.rfind(kNoCookieWords, 0), 0u) << printed;
}

}  // namespace
