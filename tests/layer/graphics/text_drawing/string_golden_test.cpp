// Strings in every font type, across and down, with Debian's IPA Gothic, compared with golden
// pictures of our own output (FreeType 2.12.1, fonts-ipafont 00303).
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

#include "layer/graphics/text_drawing/string_layout.h"
#include "tests/layer/media/fonts/font_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/sjis.h"

namespace {

// The picture every Draw call blends into; the down columns start at x 140, and the last one, at
// 140 + 3 x 24 = 212, stays inside the 240 width.
constexpr int kWidth = 240;
constexpr int kHeight = 200;
constexpr std::uint32_t kBody = 0xFFFFFF;
// Only the edged types 1 and 3 should show this colour around the white body.
constexpr std::uint32_t kEdge = 0x2040C0;
// Every colour byte of the backdrop; SetUp then sets each alpha byte to 255.
constexpr std::uint8_t kBackground = 0x50;

class StringGolden : public test::FontTest {
  protected:
    void SetUp() override {
        FontTest::SetUp();
        // No fake glyph source is installed here, so the strings come from the named face.
        platform::UseGlyphSource(nullptr);
        picture_.width = kWidth;
        picture_.height = kHeight;
        picture_.pixels.assign(kWidth * kHeight * 4, kBackground);
        for (std::size_t i = 3; i < picture_.pixels.size(); i += 4) {
            picture_.pixels[i] = 255;
        }
    }

    // Draws the text with a font of the type onto the picture; anti-aliased pixels carry
    // their coverage in the top byte.
    void Draw(int type, int x, int y, int vertical, const std::string& text) {
        const std::string face = test::Sjis(u8"ＭＳ ゴシック");
        const int handle = layer::CreateFontToHandle(face.c_str(), 16, 5, type, -1, -1, 0, -1, -1);
        ASSERT_NE(handle, -1);
        layer::MEMIMG image;
        ASSERT_EQ(layer::SetupMemImg(&image, kWidth, kHeight, -1, 0, 1, 0, 1, 0, nullptr), 0);
        // Cleared to zero, so pixels the string never reaches read as 0 and are skipped below.
        layer::FillMemImgRaw(&image, nullptr, 0);
        const layer::Rect clip{0, 0, kWidth, kHeight};
        // A result above zero is required, so a failed or empty draw stops the test.
        ASSERT_GT(layer::DrawStringThroughCache(1, x, y, 0, 1.0, 1.0, text.c_str(), kBody, &image,
                                                &clip, 1, handle, kEdge, -1, vertical, nullptr),
                  0);
        // Types 2 and 3 keep their coverage in the top byte; types 0 and 1 count any nonzero pixel
        // as fully covered.
        const bool coverage = (type & 2) != 0;
        for (int py = 0; py < kHeight; ++py) {
            for (int px = 0; px < kWidth; ++px) {
                std::uint32_t value = 0;
                std::memcpy(&value, image.Pixels + py * image.Body->Pitch + px * 4, 4);
                const int alpha = coverage ? static_cast<int>(value >> 24) : (value != 0) * 255;
                if (alpha == 0) {
                    continue;
                }
                std::uint8_t* out = &picture_.pixels[(py * kWidth + px) * 4];
                for (int channel = 0; channel < 3; ++channel) {
                    const int colour = static_cast<int>(value >> (16 - 8 * channel) & 0xFF);
                    // Rounded blend over the backdrop: colour 255 at alpha 128 over 80 gives
                    // (32640 + 10160 + 127) / 255 = 168.
                    out[channel] = static_cast<std::uint8_t>(
                        (colour * alpha + out[channel] * (255 - alpha) + 127) / 255);
                }
            }
        }
        layer::ReleaseMemImg(&image);
        // The font is made again on each call, so the eight draws are independent.
        layer::FreeFontHandle(handle);
    }

    test::RgbaImage picture_;
};

TEST_F(StringGolden, FourTypesAcrossAndDown) {
    const std::string text = test::Sjis(u8"あA漢字ｶﾅ①\\");
    for (int type = 0; type < 4; ++type) {
        // Rows across are 22 pixels apart; columns down are 24 apart.
        Draw(type, 4, 4 + type * 22, 0, text);
        Draw(type, 140 + type * 24, 4, 1, text);
    }
    EXPECT_TRUE(test::MatchesGolden(picture_, "layer/graphics/text_drawing/string_types"))
        << "made with FreeType " << FREETYPE_MAJOR << "." << FREETYPE_MINOR << "." << FREETYPE_PATCH
        << " and fonts-ipafont 00303";
}

}  // namespace
