// A GL context the driver loses (a GPU reset: the tests' stand-in scrambles every texture and
// the context's reset status reports the reset) is a lost 3D object. A frame drawn on it is never
// shown: the window keeps the last good picture. The frame that finds it, or the focus coming
// back to the full-screen window, rebuilds the display once on a new context, the
// graph-restore handler called, and the first frame drawn after the rebuild is the whole picture
// again, its text through the fonts' texture caches with it. A rebuild that cannot make the 3D
// object again is tried again at the frames after, a few times, then left with one line.
// Without a reset nothing is rebuilt.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "layer/core/layer_api.h"
#include "layer/core/window/window_state.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/media/fonts/font_record.h"
#include "layer/media/fonts/font_table.h"
#include "platform/display/display_hooks.h"
#include "platform/display/presenter.h"
#include "platform/files/game_path.h"
#include "platform/window/message_queue.h"
#include "tests/layer/graphics/graphics_fixture.h"
#include "tests/layer/graphics/text_scene.h"
#include "tests/layer/run/window/nested_pump_fixture.h"
#include "tests/support/golden.h"

namespace {

using test::Activation;
using test::Post;

// A 32 x 24 colour ramp.
std::uint32_t Ramp(int x, int y) {
    return static_cast<std::uint32_t>(x * 8) << 16 | static_cast<std::uint32_t>(y * 10) << 8 | 0x60;
}

class ContextReset : public test::NestedPump {
  protected:
    void SetUp() override {
        NestedPump::SetUp();
        test::UseTextSceneGlyphs();
    }
    void TearDown() override {
        NestedPump::TearDown();
        platform::UseGlyphSource(nullptr);
        platform::RecordGlSwaps(false);
        platform::GlSwapLog().clear();
    }

    // The layer started on the GL route, drawing to the back screen, with the ramp loaded from
    // a file, which the restore handler loads again, and an edged and an anti-aliased font,
    // which keep their glyphs in texture caches.
    void StartWithRamp(int window_mode) {
        Start(window_mode, false);
        ASSERT_EQ(layer::ChangeDrawTarget(layer::kDrawTargetBack), 0);
        const std::string path = platform::DiskPathToGamePath(
            tree.write("ramp.bmp", test::Bmp24(32, 24, Ramp)).string());
        ramp_ = layer::OpenGraphFile(path.c_str(), 1, 0, 0);
        ASSERT_GE(ramp_, 0);
        edged_ = layer::OpenFontHandle("", 16, -1, layer::kFontTypeEdge, -1, 1, 0, -1, -1);
        smooth_ = layer::OpenFontHandle("", 16, -1, layer::kFontTypeAntiAlias, -1, -1, 0, -1, -1);
        for (const int font : {edged_, smooth_}) {
            const layer::FontRecord* record = layer::GetFontRecord(font);
            ASSERT_NE(record, nullptr);
            ASSERT_NE(record->texture_cache, 0) << "the text is not drawn through a texture";
        }
        on_restore = [] { layer::ReloadAllGraphs(); };
        platform::RecordDisplayCalls(true);
    }

    // The layer started as the game runs it (on while another program has the focus), the scene
    // shown undisturbed, and the restores and display calls counted from then on.
    test::RgbaImage UndisturbedScene(int window_mode) {
        layer::SetRunWhileInactive(1);
        StartWithRamp(window_mode);
        const test::RgbaImage before = ShowScene();
        restores = 0;
        platform::DisplayCallLog().clear();
        return before;
    }

    // The scene's draws in order: the ramp and two lines of text on a backdrop.
    static constexpr int kSceneDraws = 6;
    std::array<std::function<void()>, kSceneDraws> SceneDraws() const {
        return {
            [] { layer::PaintRectangle(0, 0, 640, 480, layer::MakeScreenColor(90, 90, 90), 1); },
            [] { layer::PaintRectangle(0, 0, 640, 32, layer::MakeScreenColor(200, 160, 40), 1); },
            [this] { layer::PaintGraph(8, 8, ramp_, 0); },
            [this] { layer::PaintGraphStretched(48, 8, 112, 56, ramp_, 0); },
            [this] {
                layer::PrintTextWithFont(4, 60, "Edged text", layer::MakeScreenColor(255, 255, 255),
                                         edged_, layer::MakeScreenColor(200, 0, 0), 0);
            },
            [this] {
                layer::PrintTextWithFont(4, 78, "Smooth text", layer::MakeScreenColor(255, 240, 0),
                                         smooth_, 0, 0);
            },
        };
    }

    // A frame of the scene, shown; the picture read back from the window's frame. `before_draw`
    // runs before each draw with its number, and before the frame is shown with kSceneDraws.
    test::RgbaImage ShowScene(const std::function<void(int)>& before_draw = nullptr) const {
        int draw = 0;
        for (const std::function<void()>& paint : SceneDraws()) {
            if (before_draw)
                before_draw(draw++);
            paint();
        }
        if (before_draw)
            before_draw(kSceneDraws);
        layer::ShowFrame();
        std::vector<std::uint32_t> pixels(kWidth * kHeight);
        platform::ReadRetainedFrame({0, 0, kWidth, kHeight}, pixels.data(), kWidth * 4);
        return ToRgba(pixels.data(), kWidth);
    }

    // The scene's corner of 0x00RRGGBB rows `stride` pixels apart.
    static test::RgbaImage ToRgba(const std::uint32_t* pixels, int stride) {
        test::RgbaImage image{kWidth, kHeight, {}};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * stride + x];
                for (const int shift : {16, 8, 0})
                    image.pixels.push_back(static_cast<std::uint8_t>(pixel >> shift));
                image.pixels.push_back(255);
            }
        }
        return image;
    }

    // The 3D objects made since recording began: one for each rebuild.
    static long Direct3DQueries() {
        const std::vector<std::string>& calls = platform::DisplayCallLog();
        return std::count(calls.begin(), calls.end(), "QueryDirect3D");
    }

    // The picture as kept in a PNG and read back.
    std::optional<test::RgbaImage> AsPng(const test::RgbaImage& image, const char* name) {
        const std::filesystem::path file = tree.path(name);
        if (!test::WritePng(file, image))
            return std::nullopt;
        return test::ReadPng(file);
    }

    // Frames shown one by one, up to `most`: the first drawn after a rebuild that made the 3D
    // object again (the restore handler run and the object there before it was drawn) is
    // returned with its number, the frames before it are dropped.
    struct NumberedFrame {
        int number;
        test::RgbaImage picture;
    };
    std::optional<NumberedFrame> FirstFrameAfterARebuild(int most) const {
        for (int frame = 0; frame < most; ++frame) {
            const bool rebuilt = restores > 0 && layer::HasDirect3DObject() != 0;
            test::RgbaImage shown = ShowScene();
            if (rebuilt)
                return NumberedFrame{frame, std::move(shown)};
        }
        return std::nullopt;
    }

    // The frame equals the undisturbed one at every pixel, both taken as PNGs.
    testing::AssertionResult SameAsUndisturbed(const test::RgbaImage& shown,
                                               const test::RgbaImage& undisturbed) {
        const std::optional<test::RgbaImage> expected = AsPng(undisturbed, "undisturbed.png");
        const std::optional<test::RgbaImage> actual = AsPng(shown, "shown.png");
        if (!expected || !actual)
            return testing::AssertionFailure() << "the frames cannot be kept as PNGs";
        if (actual->pixels != expected->pixels)
            return testing::AssertionFailure() << "the frame differs from the undisturbed one";
        return testing::AssertionSuccess();
    }

    // Pictures alike within the GL tolerance, both taken as PNGs.
    testing::AssertionResult Alike(const test::RgbaImage& shown, const test::RgbaImage& expected) {
        const std::optional<test::RgbaImage> want = AsPng(expected, "expected.png");
        const std::optional<test::RgbaImage> got = AsPng(shown, "shown.png");
        if (!want || !got)
            return testing::AssertionFailure() << "the pictures cannot be kept as PNGs";
        int differing = 0;
        for (std::size_t pixel = 0; pixel < got->pixels.size(); pixel += 4) {
            for (std::size_t channel = pixel; channel < pixel + 3; ++channel) {
                if (std::abs(got->pixels[channel] - want->pixels[channel]) > kGlTolerance) {
                    ++differing;
                    break;
                }
            }
        }
        if (differing != 0)
            return testing::AssertionFailure() << differing << " pixels differ";
        return testing::AssertionSuccess();
    }

    // What disturbs the display in the frame kLossFrame of a run.
    enum class Loss {
        kNone,
        // The display lost once the frame is shown, and restored.
        kDisplay,
        // The GL context reset before a draw of the frame, or before it is shown.
        kContext,
    };
    struct FramesRun {
        // The scene's corner of every picture the window was given to show, in order.
        std::vector<test::RgbaImage> shown;
        int restores = 0;
        long rebuilds = 0;
    };

    // kFrames frames of the scene in a window, every swap through GL kept; a context reset comes
    // before draw `before_draw` of frame kLossFrame (kSceneDraws: before the frame is shown).
    FramesRun RunFrames(Loss loss, int before_draw = 0) {
        FramesRun run;
        StartWithRamp(1);
        restores = 0;
        platform::DisplayCallLog().clear();
        platform::GlSwapLog().clear();
        platform::RecordGlSwaps(true);
        for (int frame = 0; frame < kFrames; ++frame) {
            ShowScene([&](int draw) {
                if (loss == Loss::kContext && frame == kLossFrame && draw == before_draw)
                    platform::SimulateGlReset();
            });
            if (loss == Loss::kDisplay && frame == kLossFrame) {
                platform::SimulateDisplayLoss();
                EXPECT_EQ(layer::RecreateGraphicsAfterLoss(), 0);
            }
        }
        for (const platform::SwappedPicture& swapped : platform::GlSwapLog()) {
            EXPECT_GE(swapped.width, kWidth);
            EXPECT_GE(swapped.height, kHeight);
            if (swapped.width >= kWidth && swapped.height >= kHeight)
                run.shown.push_back(ToRgba(swapped.pixels.data(), swapped.width));
        }
        platform::RecordGlSwaps(false);
        run.restores = restores;
        run.rebuilds = Direct3DQueries();
        End();
        return run;
    }

    void End() {
        layer::ShutdownLayer();
        ResetGraphics();
        layer::window_state = {};
        platform::DiscardWindowMessages();
    }

    static constexpr int kWidth = 160;
    static constexpr int kHeight = 96;
    static constexpr int kFrames = 4;
    static constexpr int kLossFrame = 1;
    // Both pictures come through GL; a driver may round a blend by a step from one context to
    // the next, while a frame drawn on a lost context is off by far more.
    static constexpr int kGlTolerance = 2;
    int ramp_ = -1;
    int edged_ = -1;
    int smooth_ = -1;
};

TEST_F(ContextReset, AResetIsRebuiltOnceAtTheNextFrameOrTheFocusReturnAndNoneElse) {
    const struct {
        const char* name;
        int window_mode;
        bool reset;
        // The reset comes while the focus is away; else between two frames.
        bool while_away;
        // The first frame drawn after the rebuild: the one after the frame that finds the reset,
        // or the first after the focus's return; -1 without a rebuild.
        int first_after_rebuild;
    } cases[] = {
        {"a window, reset between frames", 1, true, false, 1},
        {"full screen, reset between frames", 0, true, false, 1},
        {"full screen, reset while away", 0, true, true, 0},
        {"a window, no reset", 1, false, false, -1},
        {"full screen, no reset, away and back", 0, false, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::RgbaImage before = UndisturbedScene(c.window_mode);
        if (c.while_away) {
            Post({Activation(0)});
            EXPECT_EQ(layer::PumpMessages(), 0);
        }
        if (c.reset)
            platform::SimulateGlReset();
        if (c.while_away) {
            Post({Activation(1)});
            EXPECT_EQ(layer::PumpMessages(), 0);
            EXPECT_EQ(restores, c.reset ? 1 : 0) << "at the focus return";
        }
        const std::optional<NumberedFrame> first = FirstFrameAfterARebuild(2);
        EXPECT_EQ(first ? first->number : -1, c.first_after_rebuild);
        if (first) {
            EXPECT_TRUE(SameAsUndisturbed(first->picture, before)) << "the first frame drawn";
        }
        const test::RgbaImage after = ShowScene();
        EXPECT_TRUE(SameAsUndisturbed(after, before)) << "a later frame";
        EXPECT_EQ(restores, c.reset ? 1 : 0);
        EXPECT_EQ(Direct3DQueries(), c.reset ? 1 : 0);
        EXPECT_EQ(layer::HasDirect3DObject(), 1);
        EXPECT_TRUE(
            test::MatchesPictureOnOtherRoute(after, before, "context_reset", {test::RouteRule{}}));
        End();
    }
}

// Each failed try runs the restore handler too (every graph was flagged lost), and each asks the
// display object for the 3D object once.
TEST_F(ContextReset, ARebuildThatFailsIsTriedAgainAtTheNextFramesAFewTimes) {
    constexpr char kGivenUpLine[] = "The 3D device could not be made again";
    const struct {
        const char* name;
        int window_mode;
        // Tries of the rebuild that fail before one succeeds.
        int failures;
        // The first frame drawn after the rebuild that made the 3D object again; -1: none.
        int first_after_rebuild;
        // The tries made: the rebuild at the frame that finds the reset and the retries after.
        long tries;
        bool given_up;
    } cases[] = {
        {"a window, the rebuild fails once", 1, 1, 2, 2, false},
        {"full screen, the rebuild fails once", 0, 1, 2, 2, false},
        {"a window, the first three tries fail", 1, 3, 4, 4, false},
        {"a window, every try fails", 1, 4, -1, 4, true},
        {"full screen, every try fails", 0, 4, -1, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::RgbaImage before = UndisturbedScene(c.window_mode);
        for (int failure = 0; failure < c.failures; ++failure)
            platform::FailNextDisplayOperation(platform::DisplayOperation::kDirect3D);
        platform::SimulateGlReset();
        testing::internal::CaptureStderr();
        const std::optional<NumberedFrame> first = FirstFrameAfterARebuild(8);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(first ? first->number : -1, c.first_after_rebuild);
        if (first) {
            EXPECT_TRUE(SameAsUndisturbed(first->picture, before)) << "the first frame drawn";
        }
        EXPECT_EQ(Direct3DQueries(), c.tries);
        EXPECT_EQ(restores, c.tries);
        EXPECT_EQ(layer::HasDirect3DObject(), c.given_up ? 0 : 1);
        std::size_t lines = 0;
        for (std::size_t at = said.find(kGivenUpLine); at != std::string::npos;
             at = said.find(kGivenUpLine, at + 1))
            ++lines;
        EXPECT_EQ(lines, c.given_up ? 1U : 0U) << said;
        if (c.given_up && c.window_mode == 0) {
            // A return to the full-screen window still makes the 3D object again.
            Post({Activation(0), Activation(1)});
            EXPECT_EQ(layer::PumpMessages(), 0);
            EXPECT_EQ(layer::HasDirect3DObject(), 1);
            EXPECT_TRUE(SameAsUndisturbed(ShowScene(), before)) << "after the focus's return";
        }
        End();
    }
}

// Frame by frame, every picture the window is given to show is the undisturbed one before the
// loss and, from the rebuild on, what the restore after a lost display shows, wherever among the
// frame's draws the reset comes: the frame drawn on the lost context is never shown. Without a
// reset every frame is shown and nothing is rebuilt.
TEST_F(ContextReset, NoFrameDrawnOnALostContextIsShown) {
    const FramesRun undisturbed = RunFrames(Loss::kNone);
    ASSERT_EQ(undisturbed.shown.size(), static_cast<std::size_t>(kFrames)) << "every frame shown";
    for (const test::RgbaImage& shown : undisturbed.shown)
        EXPECT_TRUE(Alike(shown, undisturbed.shown.front()));
    EXPECT_EQ(undisturbed.restores, 0);
    EXPECT_EQ(undisturbed.rebuilds, 0);

    // The frames before the loss, then what the window showed from the lost display's restore on.
    const FramesRun display_lost = RunFrames(Loss::kDisplay);
    ASSERT_GT(display_lost.shown.size(), static_cast<std::size_t>(kLossFrame + 1));
    std::vector<test::RgbaImage> expected(undisturbed.shown.begin(),
                                          undisturbed.shown.begin() + kLossFrame);
    expected.insert(expected.end(), display_lost.shown.begin() + kLossFrame + 1,
                    display_lost.shown.end());

    const struct {
        const char* name;
        int before_draw;
    } cases[] = {
        {"a reset before the frame's first draw", 0},
        {"a reset between its draws", 3},
        {"a reset after its last draw, before it is shown", kSceneDraws},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FramesRun reset = RunFrames(Loss::kContext, c.before_draw);
        EXPECT_EQ(reset.shown.size(), expected.size());
        for (std::size_t picture = 0; picture < std::min(reset.shown.size(), expected.size());
             ++picture)
            EXPECT_TRUE(Alike(reset.shown[picture], expected[picture])) << "picture " << picture;
        EXPECT_EQ(reset.restores, 1);
        EXPECT_EQ(reset.rebuilds, 1);
    }
}

}  // namespace
