// The changes a desktop makes to the window, on the OpenGL route: each window scale of F4, a
// size asked for from outside, minimising and restoring, a move with a change of the desktop's
// size, losing and regaining focus. After each the window shows the game's 640 x 480 picture scaled
// to its client area as the software route scales it, and GL reports no error. Run on the offscreen
// driver, and on an X server of the test's own where QVARN_XVFB names one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/map/view/graph_restore.h"
#include "game/presentation/windows/text_resources.h"
#include "game/program/screenshot.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "platform/display/display.h"
#include "platform/display/presenter_internal.h"
#include "platform/gl/gl_api.h"
#include "platform/window/message_queue.h"
#include "platform/window/sdl_main_window.h"
#include "tests/game/program/demo_run_fixture.h"
#include "tests/support/auto_confirm_scope.h"
#include "tests/support/virtual_screen.h"

namespace game {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The GL goldens' tolerance per channel.
constexpr int kTolerance = 2;

using Picture = std::vector<std::uint32_t>;

// The title's blinking choice cursor.
constexpr platform::DisplayRect kCursor{264, 127, 380, 157};

void PushWindowEvent(SDL_WindowEventID id, int width = 0, int height = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    event.window.windowID = SDL_GetWindowID(platform::CurrentSdlWindow());
    event.window.data1 = width;
    event.window.data2 = height;
    SDL_PushEvent(&event);
}

bool Near(std::uint32_t a, std::uint32_t b) {
    for (const int shift : {0, 8, 16}) {
        const int difference =
            static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
        if (difference > kTolerance || difference < -kTolerance)
            return false;
    }
    return true;
}

class GlWindowChanges : public OnGlRoute<DemoRun> {
  protected:
    void SetUp() override {
        if (std::getenv("QVARN_XVFB") != nullptr) {
            screen_.emplace();
            ASSERT_FALSE(screen_->Display().empty()) << "Xvfb did not start";
            setenv("DISPLAY", screen_->Display().c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
        }
        OnGlRoute<DemoRun>::SetUp();
    }

    // The game's own picture: the back screen, 640 x 480, as 0x00RRGGBB.
    static Picture GamePicture() {
        platform::SurfaceDescription locked;
        Picture picture;
        EXPECT_EQ(platform::LockSurface(layer::direct_draw.back, nullptr, &locked,
                                        platform::kLockWait | platform::kLockReadOnly),
                  platform::kDisplayOk);
        for (int y = 0; y < kHeight; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(locked.pixels + y * locked.pitch);
            for (int x = 0; x < kWidth; ++x)
                picture.push_back(row[x] & 0xFFFFFF);
        }
        platform::UnlockSurface(layer::direct_draw.back);
        return picture;
    }

    // What the window shows, rows top to bottom, in `seen` of its drawable (the window's
    // coordinates): on an X server the screen's pixels over the whole window; on the offscreen
    // driver the window's framebuffer, whose surface keeps the size it was made at and holds
    // the window's bottom-left part of that size.
    Picture WindowPicture(int* width, int* height, platform::DisplayRect* seen) const {
        SDL_Window* window = platform::CurrentSdlWindow();
        SDL_GL_GetDrawableSize(window, width, height);
        if (screen_.has_value()) {
            *seen = {0, 0, *width, *height};
            Picture picture(static_cast<std::size_t>(*width) * *height);
            int x = 0;
            int y = 0;
            SDL_GetWindowPosition(window, &x, &y);
            const std::optional<test::RgbaImage> grabbed =
                screen_->Grab(x, y, *width, *height, folder_.tree().path("grab.png"));
            EXPECT_TRUE(grabbed.has_value());
            for (std::size_t i = 0; grabbed.has_value() && i < picture.size(); ++i) {
                const std::uint8_t* p = &grabbed->pixels[i * 4];
                picture[i] = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
            }
            return picture;
        }
        const int seen_width = std::min(*width, kWidth);
        const int seen_height = std::min(*height, kHeight);
        *seen = {0, *height - seen_height, seen_width, *height};
        Picture rows(static_cast<std::size_t>(seen_width) * seen_height);
        platform::gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        platform::gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
        platform::gl.ReadPixels(0, 0, seen_width, seen_height, GL_BGRA, GL_UNSIGNED_BYTE,
                                rows.data());
        Picture picture(rows.size());
        for (int y = 0; y < seen_height; ++y) {
            for (int x = 0; x < seen_width; ++x)
                picture[static_cast<std::size_t>(y * seen_width + x)] =
                    rows[static_cast<std::size_t>((seen_height - 1 - y) * seen_width + x)] &
                    0xFFFFFF;
        }
        return picture;
    }

    // A picture against the one before the changes, but for the blinking cursor.
    static testing::AssertionResult KeepsItsPicture(const Picture& before,
                                                    const Picture& now = GamePicture()) {
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool cursor = x >= kCursor.left && x < kCursor.right && y >= kCursor.top &&
                                    y < kCursor.bottom;
                const std::size_t at = static_cast<std::size_t>(y * kWidth + x);
                wrong += !cursor && !Near(now[at], before[at]) ? 1 : 0;
            }
        }
        if (wrong == 0)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << wrong << " pixels of the game's picture changed";
    }

    // The window against the game's picture scaled into the client area by nearest neighbour,
    // black beside it. Where the routes sample a scaled pixel one source pixel apart, a window
    // pixel may be any of the source pixels next to the one the software route takes.
    testing::AssertionResult ShowsTheGamePicture() const {
        const Picture game = GamePicture();
        int width = 0;
        int height = 0;
        platform::DisplayRect seen;
        const Picture shown = WindowPicture(&width, &height, &seen);
        if (width <= 0 || height <= 0)
            return testing::AssertionFailure() << "no drawable";
        const int seen_width = seen.right - seen.left;
        const platform::DisplayRect layout = platform::FrameLayout(width, height);
        int wrong = 0;
        std::string first;
        for (int y = seen.top; y < seen.bottom; ++y) {
            for (int x = seen.left; x < seen.right; ++x) {
                const std::uint32_t pixel =
                    shown[static_cast<std::size_t>((y - seen.top) * seen_width + x - seen.left)];
                bool right = false;
                if (x < layout.left || x >= layout.right || y < layout.top || y >= layout.bottom) {
                    right = pixel == 0;
                } else {
                    const int sx = (x - layout.left) * kWidth / (layout.right - layout.left);
                    const int sy = (y - layout.top) * kHeight / (layout.bottom - layout.top);
                    for (int dy = -1; dy <= 1 && !right; ++dy) {
                        for (int dx = -1; dx <= 1 && !right; ++dx) {
                            const int gx = std::clamp(sx + dx, 0, kWidth - 1);
                            const int gy = std::clamp(sy + dy, 0, kHeight - 1);
                            right = Near(pixel, game[static_cast<std::size_t>(gy * kWidth + gx)]);
                        }
                    }
                }
                if (!right && wrong++ == 0)
                    first = std::to_string(x) + "," + std::to_string(y);
            }
        }
        if (wrong == 0)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << wrong << " of " << width << " x " << height
                                           << " window pixels differ, the first at " << first;
    }

    // On an X server the window comes to show the picture once the server has done the change
    // and the frames after it, in its own time: the game runs on until it does, up to a bound
    // that only a window that never shows it reaches. The offscreen driver shows it at once.
    testing::AssertionResult ComesToShowTheGamePicture() {
        const auto deadline = std::chrono::steady_clock::now() + kXServerPatience;
        for (;;) {
            testing::AssertionResult shown = ShowsTheGamePicture();
            if (shown || !screen_.has_value() || std::chrono::steady_clock::now() >= deadline)
                return shown;
            Run(5);
        }
    }

    static constexpr std::chrono::seconds kXServerPatience{60};

    std::optional<test::VirtualScreen> screen_;
};

struct WindowChange {
    const char* name;
    std::function<void()> make;
};

TEST_F(GlWindowChanges, AfterEachChangeTheWindowShowsTheGamePictureScaled) {
    // As the program's start does: the message icons, and the restore of the graphs the
    // display loses.
    LoadIcons(TheTextResources);
    layer::InstallGraphRestoreHandler(&RestoreGraphics);
    Start(60);
    UseFakeClock();
    Run(5);
    ASSERT_EQ(platform::TakeGlErrors(), 0);
    const Picture before = GamePicture();
    const std::vector<WindowChange> changes{
        {"F4: fitted to the desktop", [this] { Press(SDL_SCANCODE_F4, 3, 20); }},
        {"F4: half size", [this] { Press(SDL_SCANCODE_F4, 3, 20); }},
        {"F4: normal size", [this] { Press(SDL_SCANCODE_F4, 3, 20); }},
        {"a size asked for from outside",
         [this] {
             SDL_SetWindowSize(platform::CurrentSdlWindow(), 800, 600);
             PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
             Run(20);
         }},
        {"minimised and restored",
         [this] {
             PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
             PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
             Run(5);
             PushWindowEvent(SDL_WINDOWEVENT_SHOWN);
             PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
             Run(20);
         }},
        {"moved to a screen of another size",
         [this] {
             SDL_SetWindowPosition(platform::CurrentSdlWindow(), 40, 30);
             platform::Message change;
             change.kind = platform::MessageKind::kDisplayChange;
             change.depth = 32;
             change.width = 1024;
             change.height = 768;
             platform::PostWindowMessage(change);
             Run(20);
         }},
        {"deactivated and activated",
         [this] {
             PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
             Run(5);
             PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
             Run(20);
         }},
    };
    for (const WindowChange& change : changes) {
        SCOPED_TRACE(change.name);
        change.make();
        EXPECT_EQ(platform::TakeGlErrors(), 0);
        EXPECT_TRUE(KeepsItsPicture(before));
        EXPECT_TRUE(ComesToShowTheGamePicture());
    }
}

// Print Screen in the fitted window saves the game's 640 x 480 picture.
TEST_F(GlWindowChanges, AScreenshotAfterF4IsTheGamePicture) {
    Start(60);
    UseFakeClock();
    Run(5);
    const Picture before = GamePicture();
    Press(SDL_SCANCODE_F4, 3, 20);
    {
        const test::AutoConfirmScope confirm(true);
        std::tm time{};
        time.tm_year = 2026 - 1900;
        time.tm_mday = 1;
        TakeScreenshot(time);
    }
    const std::optional<test::RgbaImage> saved =
        test::ReadPng(folder_.tree().path("ScreenShot_2026_0101_00_00_00.png"));
    ASSERT_TRUE(saved.has_value());
    ASSERT_EQ(saved->width, kWidth);
    ASSERT_EQ(saved->height, kHeight);
    Picture picture;
    for (std::size_t i = 0; i < saved->pixels.size(); i += 4) {
        picture.push_back(std::uint32_t{saved->pixels[i]} << 16 |
                          std::uint32_t{saved->pixels[i + 1]} << 8 | saved->pixels[i + 2]);
    }
    EXPECT_TRUE(KeepsItsPicture(before, picture));
    EXPECT_EQ(platform::TakeGlErrors(), 0);
}

}  // namespace
}  // namespace game
