#pragma once

// The demo with a title of its own: one string picture whose text switches through more font
// sizes than the game's font cache keeps (36 fonts), so that the cache, and every font of the
// layer with it, is emptied while the picture's text is drawn, at another size in each frame.
// Shared by the software test and the OpenGL one; the parameter is the number of sizes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/presentation/pictures/picture_list.h"
#include "tests/game/program/demo_picture_steps.h"
#include "tools/lib/demo/demo_game.h"
#include "tools/lib/demo/demo_pictures.h"

namespace game {

class FontSizes : public DemoPictures, public testing::WithParamInterface<int> {
  protected:
    static constexpr int kFirstSize = 8;

    void SetUp() override {
        DemoPictures::SetUp();
        UseFakeClock();
    }

    bool WriteGame(const std::filesystem::path& folder) override {
        return tools::WriteDemoGameWithEvents(folder,
                                              {tools::FontSizesTitleEvent(kFirstSize, GetParam())});
    }

    // The title's frame: its picture shown and drawn once.
    test::RgbaImage FirstFrame() {
        Start(2);
        EXPECT_EQ(ThePictureList.Pictures.size(), 1u);
        return Frame();
    }

    static std::string Golden() { return "game/program/font-sizes-" + std::to_string(GetParam()); }
};

inline std::string SizesName(const testing::TestParamInfo<int>& info) {
    return std::to_string(info.param) + "Sizes";
}

}  // namespace game
