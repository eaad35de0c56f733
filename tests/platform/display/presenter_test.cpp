/*
 * Checks that PresentBits copies a rectangle of 16- or 32-bit pixels into the retained frame and
 * that the SDL window shows the frame scaled to fit, with bars beside it when the shapes differ. A
 * ShownFrame opens a dummy-driver window and configures a 32-bit XRGB frame for its lifetime; the
 * parameterised tests run at scales 1 and 2 with window and frame both the card's size times the
 * scale. Results are read back from the frame and from the window's surface, and compared with a
 * stored golden image and computed expectations. Further tests cover clipping at the frame's
 * edges, repainting after an expose event, and mapping points between frame and window.
 */
#include "platform/display/presenter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/window/message_queue.h"
#include "platform/window/sdl_main_window.h"
#include "platform/window/window.h"
#include "tests/support/golden.h"

namespace {

using namespace platform;

constexpr int kCardWidth = 16;
constexpr int kCardHeight = 12;

// Colour bars over a grey ramp, in 32-bit X8R8G8B8.
std::vector<std::uint32_t> TestCard() {
    const std::uint32_t bars[] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00,
                                  0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
    std::vector<std::uint32_t> card(kCardWidth * kCardHeight);
    for (int y = 0; y < kCardHeight; ++y) {
        for (int x = 0; x < kCardWidth; ++x) {
            const std::uint32_t grey = static_cast<std::uint32_t>(x * 16);
            // Rows 0 to 7 hold eight bars of two columns each (x / 2); rows 8 to 11 hold a grey
            // ramp stepping 16 a column, from 0 at x = 0 to 240 at x = 15.
            card[y * kCardWidth + x] = y < 8 ? bars[x / 2] : grey << 16 | grey << 8 | grey;
        }
    }
    return card;
}

// The card as the 32-bit bits a present takes.
PixelBits CardBits(const std::vector<std::uint32_t>& card) {
    PixelBits bits;
    // The bits point into the card, so the card must outlive them; the pitch is 16 * 4 = 64 bytes.
    bits.pixels = reinterpret_cast<const std::uint8_t*>(card.data());
    bits.width = kCardWidth;
    bits.height = kCardHeight;
    bits.pitch = kCardWidth * 4;
    bits.bits = 32;
    return bits;
}

test::RgbaImage FrameAsRgba() {
    const RetainedFrame& frame = GetRetainedFrame();
    std::vector<std::uint32_t> xrgb(static_cast<std::size_t>(frame.width) * frame.height);
    // Reads the whole frame as XRGB with a pitch of width * 4 bytes; 0 means success.
    EXPECT_EQ(ReadRetainedFrame({0, 0, frame.width, frame.height}, xrgb.data(), frame.width * 4),
              0);
    test::RgbaImage image{frame.width, frame.height, {}};
    for (const std::uint32_t pixel : xrgb) {
        // Each pixel becomes R, G and B bytes followed by an opaque alpha.
        image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(pixel >> 16),
                                                 static_cast<std::uint8_t>(pixel >> 8),
                                                 static_cast<std::uint8_t>(pixel), 255});
    }
    return image;
}

// A window of the dummy driver that shows a retained frame of 32-bit X8R8G8B8; at its end the
// window is closed and the frame emptied.
class ShownFrame {
  public:
    ShownFrame(int window_width, int window_height, int frame_width, int frame_height) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        WindowRequest request;
        request.width = window_width;
        request.height = window_height;
        window_ = OpenWindow(request);
        // The frame is 32-bit XRGB whatever the window's size; the window shows it scaled.
        ConfigureRetainedFrame(frame_width, frame_height,
                               {32, platform::kPixelFormatRgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0});
    }
    ShownFrame(const ShownFrame&) = delete;
    ShownFrame& operator=(const ShownFrame&) = delete;
    ~ShownFrame() {
        if (window_ != nullptr) {
            CloseWindow(window_);
        }
        // A zero size empties the frame so later tests do not see it.
        ConfigureRetainedFrame(0, 0, {});
    }
    bool opened() const { return window_ != nullptr; }

  private:
    Window* window_ = nullptr;
};

class PresenterTest : public testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        // Window and frame are both the card's size times the scale, so the window shows the frame
        // pixel for pixel.
        shown.emplace(kCardWidth * GetParam(), kCardHeight * GetParam(), kCardWidth * GetParam(),
                      kCardHeight * GetParam());
        ASSERT_TRUE(shown->opened());
    }

    // Closes the window and empties the frame before the next instance's SetUp makes new ones.
    void TearDown() override { shown.reset(); }

    // Optional so the window is made in SetUp, where GetParam is available, and closed in
    // TearDown.
    std::optional<ShownFrame> shown;
};

TEST_P(PresenterTest, TestCardLandsInTheRetainedFrameAndTheWindow) {
    const int scale = GetParam();
    const std::vector<std::uint32_t> card = TestCard();
    const PixelBits bits = CardBits(card);
    // The destination is in frame pixels and the source in card pixels, so at scale 2 the present
    // doubles each card pixel.
    ASSERT_EQ(PresentBits({0, 0, kCardWidth * scale, kCardHeight * scale}, bits,
                          {0, 0, kCardWidth, kCardHeight}),
              0);
    // The golden name carries the scale, so each scale has its own stored image.
    EXPECT_TRUE(
        test::MatchesGolden(FrameAsRgba(), "platform/presenter_card_x" + std::to_string(scale)));

    SDL_Surface* surface = SDL_GetWindowSurface(CurrentSdlWindow());
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < kCardHeight * scale; ++y) {
        for (int x = 0; x < kCardWidth * scale; ++x) {
            const auto* row =
                static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
            const std::uint32_t pixel = *reinterpret_cast<const std::uint32_t*>(row + x * 4);
            Uint8 r = 0;
            Uint8 g = 0;
            Uint8 b = 0;
            SDL_GetRGB(pixel, surface->format, &r, &g, &b);
            // Window pixel (x, y) shows card pixel (x / scale, y / scale), since window and frame
            // share a size.
            const std::uint32_t expected = card[(y / scale) * kCardWidth + x / scale];
            ASSERT_EQ(std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b, expected)
                << x << "," << y;
        }
    }

    // A part presented 1 : 1 away from the corner lands at its own place in the window and
    // leaves the pixels beside it.
    const auto window_pixel = [&](int x, int y) {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        Uint8 r = 0;
        Uint8 g = 0;
        Uint8 b = 0;
        SDL_GetRGB(*reinterpret_cast<const std::uint32_t*>(row + x * 4), surface->format, &r, &g,
                   &b);
        return std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
    };
    // Taken before the part is presented, to check afterwards that it was left alone.
    const std::uint32_t beside = window_pixel(4, 3);
    // Destination {5, 3, 11, 7} and source {0, 0, 6, 4} are both 6 x 4, so nothing is scaled: card
    // (x, y) lands at window (5 + x, 3 + y).
    ASSERT_EQ(PresentBits({5, 3, 11, 7}, bits, {0, 0, 6, 4}), 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            ASSERT_EQ(window_pixel(5 + x, 3 + y), card[y * kCardWidth + x]) << x << "," << y;
        }
    }
    EXPECT_EQ(window_pixel(4, 3), beside);
}

// Rows presented 1 : 1, long enough for the copy's eight-pixel steps and with a tail, land in
// the frame and in the window's surface alike, X cleared in both.
TEST_P(PresenterTest, OneToOneRowsLandInTheFrameAndTheWindowWithXCleared) {
    constexpr int kWidth = 13;
    constexpr int kHeight = 2;
    std::uint32_t source[kHeight][kWidth];
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The values spread over all 32 bits, so the top byte varies and its clearing shows.
            source[y][x] = 0x9E3779B9u * static_cast<std::uint32_t>(y * kWidth + x + 1);
        }
    }
    PixelBits bits;
    bits.pixels = reinterpret_cast<const std::uint8_t*>(source);
    bits.width = kWidth;
    bits.height = kHeight;
    bits.pitch = kWidth * 4;
    bits.bits = 32;
    // Thirteen pixels from column 2 of row 5: one eight-pixel step and a five-pixel tail.
    ASSERT_EQ(PresentBits({2, 5, 2 + kWidth, 5 + kHeight}, bits, {0, 0, kWidth, kHeight}), 0);
    const RetainedFrame& frame = GetRetainedFrame();
    SDL_Surface* surface = SDL_GetWindowSurface(CurrentSdlWindow());
    ASSERT_NE(surface, nullptr);
    // The row reads below take the window's pixels as 32-bit words.
    ASSERT_EQ(surface->format->BytesPerPixel, 4);
    for (int y = 0; y < kHeight; ++y) {
        const auto* frame_row =
            reinterpret_cast<const std::uint32_t*>(frame.pixels.data() + (5 + y) * frame.pitch);
        const auto* window_row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(surface->pixels) + (5 + y) * surface->pitch);
        for (int x = 0; x < kWidth; ++x) {
            EXPECT_EQ(frame_row[2 + x], source[y][x] & 0x00FFFFFFu) << x << "," << y;
            EXPECT_EQ(window_row[2 + x], source[y][x] & 0x00FFFFFFu) << x << "," << y;
        }
        // Columns 1 and 15, just outside the 13 columns written, keep the zero of a freshly
        // configured frame.
        EXPECT_EQ(frame_row[1], 0u);
        EXPECT_EQ(frame_row[2 + kWidth], 0u);
    }
}

// Names the instances Scale1 and Scale2.
INSTANTIATE_TEST_SUITE_P(Scales, PresenterTest, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Scale" + std::to_string(info.param);
                         });

TEST(PresenterBits, SixteenBitSourcesAndPartsOutsideTheFrame) {
    // A 4 x 1 frame in 16-bit 565, with no window.
    ConfigureRetainedFrame(4, 1, {32, platform::kPixelFormatRgb, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
    const std::uint16_t source[2] = {0xF800, 0x001F};
    PixelBits bits;
    bits.pixels = reinterpret_cast<const std::uint8_t*>(source);
    bits.width = 2;
    bits.height = 1;
    // A pitch of 4 bytes holds the two 16-bit pixels.
    bits.pitch = 4;
    bits.bits = 16;
    // Destination {3, 0, 5, 1} runs past the 4-wide frame: only column 3 is written, with source
    // pixel 0, and column 2 keeps its zero.
    ASSERT_EQ(PresentBits({3, 0, 5, 1}, bits, {0, 0, 2, 1}), 0);
    const RetainedFrame& frame = GetRetainedFrame();
    const auto* pixels = reinterpret_cast<const std::uint16_t*>(frame.pixels.data());
    EXPECT_EQ(pixels[2], 0);
    EXPECT_EQ(pixels[3], 0xF800);
    // A destination whose right edge lies left of its left edge is refused with -1.
    EXPECT_EQ(PresentBits({2, 0, 1, 1}, bits, {0, 0, 2, 1}), -1);
    // Empties the frame, as ShownFrame's destructor does in the other tests.
    ConfigureRetainedFrame(0, 0, {});
}

// 32-bit rows in the frame's own format are copied straight, still from the first column
// inside the frame and with X cleared as every conversion clears it.
TEST(PresenterBits, ThirtyTwoBitRowsClearXAndStartAtTheClippedColumn) {
    ConfigureRetainedFrame(4, 1, {32, platform::kPixelFormatRgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0});
    const std::uint32_t source[3] = {0xAB123456, 0xCD654321, 0xEF000001};
    PixelBits bits;
    bits.pixels = reinterpret_cast<const std::uint8_t*>(source);
    bits.width = 3;
    bits.height = 1;
    bits.pitch = 12;
    bits.bits = 32;
    // Column -1 is clipped, so source pixels 1 and 2 land in columns 0 and 1 with top bytes
    // cleared (0xCD654321 gives 0x654321), and column 2 stays zero.
    ASSERT_EQ(PresentBits({-1, 0, 2, 1}, bits, {0, 0, 3, 1}), 0);
    const RetainedFrame& frame = GetRetainedFrame();
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(frame.pixels.data());
    EXPECT_EQ(pixels[0], 0x654321u);
    EXPECT_EQ(pixels[1], 0x000001u);
    EXPECT_EQ(pixels[2], 0u);

    // A row long enough for the copy's wide steps, from an unaligned column, with a tail.
    ConfigureRetainedFrame(16, 1,
                           {32, platform::kPixelFormatRgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0});
    std::uint32_t row[16];
    for (std::uint32_t i = 0; i < 16; ++i) {
        // The top byte varies from pixel to pixel, so its clearing shows.
        row[i] = 0x9E3779B9u * (i + 1);
    }
    bits.pixels = reinterpret_cast<const std::uint8_t*>(row);
    bits.width = 16;
    bits.pitch = 64;
    // Starting at -3 leaves source columns 3 to 15 for frame columns 0 to 12; column 13 stays
    // zero.
    ASSERT_EQ(PresentBits({-3, 0, 13, 1}, bits, {0, 0, 16, 1}), 0);
    const auto* long_row = reinterpret_cast<const std::uint32_t*>(frame.pixels.data());
    for (int x = 0; x < 13; ++x) {
        EXPECT_EQ(long_row[x], row[x + 3] & 0x00FFFFFFu) << "column " << x;
    }
    EXPECT_EQ(long_row[13], 0u);
    ConfigureRetainedFrame(0, 0, {});
}

// The window system keeps nothing of a window it exposes (mapped again, grown, uncovered): the
// present after its expose notice shows the whole window, the frame scaled and the bars beside it
// black, though a part is presented. Other presents of a part show the part alone.
TEST(PresenterExposure, AnExposedWindowIsShownWholeAtTheNextPresent) {
    // A 16 x 12 frame in a 40 x 24 window is shown doubled to 32 x 24, leaving bars (40 - 32) / 2
    // = 4 columns wide at each side.
    const ShownFrame shown(40, 24, kCardWidth, kCardHeight);
    ASSERT_TRUE(shown.opened());
    const std::vector<std::uint32_t> card = TestCard();
    const PixelBits bits = CardBits(card);
    ASSERT_EQ(PresentBits({0, 0, kCardWidth, kCardHeight}, bits, {0, 0, kCardWidth, kCardHeight}),
              0);
    constexpr std::uint32_t kStale = 0x123456;
    // What the window shows at a point: the card doubled between bars of 4 columns, or a bar.
    const auto expected = [&](int x, int y) {
        // Inside the bars, window column x shows frame column (x - 4) / 2, and row y shows row y /
        // 2.
        return x < 4 || x >= 36 ? 0u : card[(y / 2) * kCardWidth + (x - 4) / 2];
    };
    // The window's pixels that differ from what the frame and its bars show there.
    const auto differing = [&] {
        SDL_Surface* surface = SDL_GetWindowSurface(CurrentSdlWindow());
        int count = 0;
        for (int y = 0; y < surface->h; ++y) {
            for (int x = 0; x < surface->w; ++x) {
                const auto* row =
                    static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
                Uint8 r = 0;
                Uint8 g = 0;
                Uint8 b = 0;
                SDL_GetRGB(*reinterpret_cast<const std::uint32_t*>(row + x * 4), surface->format,
                           &r, &g, &b);
                count += (std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b) != expected(x, y);
            }
        }
        return count;
    };
    const auto present_a_part_over_stale_pixels = [&] {
        SDL_Surface* surface = SDL_GetWindowSurface(CurrentSdlWindow());
        // Fills the whole window surface with the stale colour, so whatever the present does not
        // draw counts as differing.
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x12, 0x34, 0x56));
        // Destination and source are the same 6 x 4 rect, so each frame pixel stays in its place.
        ASSERT_EQ(PresentBits({5, 3, 11, 7}, bits, {5, 3, 11, 7}), 0);
    };
    // The stale colour must differ from the black bars, or stale bar pixels would go uncounted.
    ASSERT_NE(expected(0, 0), kStale);

    // A synthetic expose notice for this window, pushed onto SDL's queue as the system would send
    // it.
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.windowID = SDL_GetWindowID(CurrentSdlWindow());
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&exposed);
    // The notice is taken in here, before the next present.
    ReceiveSystemEvents();
    present_a_part_over_stale_pixels();
    EXPECT_EQ(differing(), 0);

    present_a_part_over_stale_pixels();
    // Without a new expose only the part is drawn: its 6 x 4 frame pixels cover 12 x 8 window
    // pixels, so 40 * 24 - 12 * 8 = 864 pixels keep the stale colour.
    EXPECT_EQ(differing(), 40 * 24 - 12 * 8);

    // Drops window messages queued during the test so they do not reach later tests.
    DiscardWindowMessages();
}

// A frame of 640 x 480 on a window twice its size, and on a wider one with bars beside it.
TEST(PresenterPoints, FramePointsLandWhereTheFrameIsShownAndBack) {
    // The window opens at 1280 x 960, and each case resizes it before mapping.
    const ShownFrame shown(1280, 960, 640, 480);
    ASSERT_TRUE(shown.opened());
    struct PointCase {
        int window_width;
        int window_height;
        int x;
        int y;
        int window_x;
        int window_y;
    };
    // The frame is scaled by the smaller size ratio and centred. At 1280 x 960 it doubles: (50,
    // 30) to (100, 60). At 1000 x 600 it scales by 600 / 480 = 1.25 to 800 x 600 with 100-column
    // bars: (0, 0) to (100, 0), and (320, 240) to (500, 300). At 640 x 600 it stays at scale 1
    // with 60-row bars above and below: (64, 0) to (64, 60).
    for (const PointCase& c :
         {PointCase{1280, 960, 50, 30, 100, 60}, PointCase{1000, 600, 0, 0, 100, 0},
          PointCase{1000, 600, 320, 240, 500, 300}, PointCase{640, 600, 64, 0, 64, 60}}) {
        SDL_SetWindowSize(CurrentSdlWindow(), c.window_width, c.window_height);
        int x = c.x;
        int y = c.y;
        FrameToWindowPoint(&x, &y);
        EXPECT_EQ(x, c.window_x) << c.window_width << "x" << c.window_height;
        EXPECT_EQ(y, c.window_y) << c.window_width << "x" << c.window_height;
        // Mapping back must return the original frame point.
        WindowToFramePoint(&x, &y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

}  // namespace
