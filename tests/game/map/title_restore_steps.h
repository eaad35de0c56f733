#pragma once

// The demo's title shown through the real frame loop with the game's own graph-restore handler
// installed as the program's start installs it, and the frames after a rebuild of the display
// compared with the frame before it; shared by the software test and the OpenGL one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

#include "game/map/view/graph_restore.h"
#include "game/presentation/pictures/picture_list.h"
#include "game/presentation/windows/choice_window.h"
#include "game/presentation/windows/message_window.h"
#include "game/presentation/windows/text_resources.h"
#include "layer/core/layer_api.h"
#include "tests/game/program/demo_run_fixture.h"
#include "tests/support/golden.h"
#include "tools/lib/demo/demo_pictures.h"

namespace game {

class TitleRestore : public DemoRun {
  protected:
    // The software route's frames are exact; the GL route's within its goldens' tolerance.
    static constexpr int kSoftwareTolerance = 0;
    static constexpr int kGlTolerance = 2;

    void SetUp() override {
        DemoRun::SetUp();
        InstallAsTheProgramDoes();
    }

    // The game shut down and started again in this process, as a second run of the program's
    // start would.
    void StartAgain() {
        clock_.reset();
        Shutdown();
        BuildGameGlobals();
        ASSERT_EQ(StartGame(""), kStartedGame);
        scene_ = std::make_unique<MapScene>();
        InstallAsTheProgramDoes();
    }

    // The title faded in, its message typed whole and its choice up, the frame of it drawn; the
    // title's picture is in it where nothing lies over it (the sky above the game's name and
    // the hills below the message).
    void ShowTheTitle(int tolerance) {
        Start(1);
        UseFakeClock();
        for (int frame = 0; frame < kPatience && !TitleIsUp(); ++frame)
            Run(1);
        ASSERT_TRUE(TitleIsUp());
        Run(1);
        const test::RgbaImage title = TitlePicture();
        const test::RgbaImage shown = ShownFrame();
        for (const test::PictureArea& bare :
             {test::PictureArea{0, 0, 640, 50}, test::PictureArea{0, 400, 640, 480}}) {
            ASSERT_EQ(DifferingPixels(test::CropPicture(shown, bare),
                                      test::CropPicture(title, bare), tolerance),
                      0)
                << "the title's picture is not drawn";
        }
    }

    // The frames after a rebuild come to show the frame before it (the message typed anew, the
    // choice cursor blinking on), each taken as a PNG; the frames run until one does, up to a
    // bound that only a title that never comes back reaches.
    testing::AssertionResult ComesBackTo(const test::RgbaImage& before, int tolerance) {
        const std::optional<test::RgbaImage> expected = AsPng(before, "before.png");
        if (!expected)
            return testing::AssertionFailure() << "the frame before cannot be kept as a PNG";
        int fewest = std::numeric_limits<int>::max();
        for (int frame = 0; frame < kPatience; ++frame) {
            Run(1);
            const std::optional<test::RgbaImage> shown = AsPng(ShownFrame(), "shown.png");
            if (!shown)
                return testing::AssertionFailure() << "the frame cannot be kept as a PNG";
            const int differing = DifferingPixels(*shown, *expected, tolerance);
            if (differing == 0)
                return testing::AssertionSuccess();
            fewest = std::min(fewest, differing);
        }
        return testing::AssertionFailure()
               << "after " << kPatience << " frames still " << fewest << " pixels differ";
    }

    std::optional<test::RgbaImage> AsPng(const test::RgbaImage& image, const char* name) {
        const std::filesystem::path file = folder_.tree().path(name);
        if (!test::WritePng(file, image))
            return std::nullopt;
        return test::ReadPng(file);
    }

    // Pixels of which some colour channel differs by more than the tolerance.
    static int DifferingPixels(const test::RgbaImage& a, const test::RgbaImage& b, int tolerance) {
        if (a.width != b.width || a.height != b.height)
            return std::max(a.width * a.height, 1);
        int differing = 0;
        for (std::size_t at = 0; at < a.pixels.size(); at += 4) {
            for (std::size_t channel = 0; channel < 3; ++channel) {
                if (std::abs(a.pixels[at + channel] - b.pixels[at + channel]) > tolerance) {
                    ++differing;
                    break;
                }
            }
        }
        return differing;
    }

  private:
    static constexpr int kPatience = 400;

    // The program's start: the message icons, and the game's handler for a display that lost
    // its graphs.
    static void InstallAsTheProgramDoes() {
        LoadIcons(TheTextResources);
        layer::InstallGraphRestoreHandler(&RestoreGraphics);
    }

    static bool TitleIsUp() {
        if (TheMessageWindow == nullptr || TheChoiceWindow == nullptr ||
            ThePictureList.Pictures.size() != 3)
            return false;
        for (const Picture& picture : ThePictureList.Pictures) {
            if (picture.Remaining > 0)
                return false;
        }
        return TheMessageWindow->IsOpen != 0 && TheMessageWindow->TextLayout.IsTextShown() &&
               TheChoiceWindow->Alpha == 255;
    }

    static test::RgbaImage TitlePicture() {
        const tools::RgbaPicture picture = tools::DemoTitlePicture();
        return {picture.width, picture.height, picture.pixels};
    }
};

}  // namespace game
