// Bytes as a font file in a game folder: added as the game adds its font files, each face the
// game then finds listed made in two sizes and types (the default face when none is listed),
// and a string of ASCII and Shift-JIS characters measured and drawn with it into a memory
// image. The font configuration holds no system fonts, so every font made comes from the file;
// the file is taken back after each run.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "layer/core/layer_api.h"
#include "layer/graphics/text_drawing/string_layout.h"
#include "layer/media/media_services.h"
#include "layer/softrender/images/memimg.h"
#include "platform/files/game_path.h"
#include "platform/fonts/font_config.h"
#include "platform/fonts/glyph_source.h"
#include "tests/support/temp_tree.h"
#include "tests/support/thirty_two_bit_text_services.h"

namespace {

constexpr int kSide = 128;
constexpr int kListedFaces = 2;
constexpr char kFontFile[] = "Fuzz.ttf";
// "Ag", a space, "あ" and "漢" in Shift-JIS.
constexpr char kText[] = "Ag \x82\xA0\x8A\xBF";

struct FontStyle {
    int size;
    int type;
    int edge_size;
    int vertical;
};
constexpr FontStyle kStyles[] = {{16, 0, -1, 0}, {-23, 2, 2, 1}};

class FuzzGame {
  public:
    FuzzGame() {
        const std::filesystem::path conf = tree_.write(
            "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" +
                              tree_.path("cache").string() + "</cachedir></fontconfig>\n");
        setenv("FONTCONFIG_FILE", conf.c_str(), 1);
        platform::ReloadFontConfig();
        platform::SetCurrentDiskFolder(tree_.root().string());
        platform::UseGlyphSource(nullptr);
        test::UseThirtyTwoBitTextServices();
        if (layer::SetupMemImg(&image, kSide, kSide, -1, 0, 1, 0, 1, 0, nullptr) != 0) {
            std::abort();
        }
    }
    void WriteFontFile(const std::uint8_t* data, std::size_t size) const {
        tree_.write(kFontFile, std::string_view(reinterpret_cast<const char*>(data), size));
    }

    layer::MEMIMG image;

  private:
    test::TempTree tree_;
};

void MeasureAndDraw(FuzzGame& game, const char* face) {
    for (const FontStyle& style : kStyles) {
        const int font = layer::CreateFontToHandle(face, style.size, 6, style.type, -1,
                                                   style.edge_size, 0, -1, -1);
        if (font == -1) {
            continue;
        }
        // The travel is the sum of the font's advances, which a font file may make negative.
        int extent[2] = {};
        layer::DrawStringThroughCache(0, 0, 0, 0, 1.0, 1.0, kText, 0, nullptr, nullptr, 1, font, 0,
                                      -1, style.vertical, extent);
        const layer::Rect clip{0, 0, kSide, kSide};
        layer::DrawStringThroughCache(1, 2, 2, 0, 1.0, 1.0, kText, 0xFFFFFF, &game.image, &clip, 0,
                                      font, 0x0000FF, -1, style.vertical, nullptr);
        layer::FreeFontHandle(font);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzGame game;
    game.WriteFontFile(data, size);
    if (layer::AddFontResourceFile(kFontFile) != 0) {
        return 0;
    }
    char names[kListedFaces][64] = {};
    const int listed = layer::GetInstalledFontNames(names, kListedFaces, 0);
    for (int i = 0; i < std::max(listed, 1); ++i) {
        MeasureAndDraw(game, listed > 0 ? names[i] : nullptr);
    }
    if (layer::RemoveFontResourceFile(kFontFile) != 0) {
        std::abort();
    }
    return 0;
}
