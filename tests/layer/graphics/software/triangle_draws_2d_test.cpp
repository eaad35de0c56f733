// Quads and triangles of the 2D routes: one picture drawn on the software back screen and over
// the display surfaces, the clipping at the screen's edges, and the shapes that draw nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "layer/graphics/drawing/screen_colours.h"
#include "layer/graphics/screen/display_side.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/software/draw_routes_2d.h"
#include "layer/softrender/blits/blend_tables.h"
#include "platform/display/display.h"
#include "tests/layer/graphics/graphics_fixture.h"
#include "tests/layer/graphics/software_screen_fixture.h"

namespace {

// The scene is drawn and compared only within this top-left 200 x 120 region.
constexpr int kSceneWidth = 200;
constexpr int kSceneHeight = 120;

// A 32 x 24 picture: a colour ramp with a black (transparent) corner.
std::uint32_t Ramp(int x, int y) {
    if (x < 8 && y < 8) {
        return 0x000000;
    }
    return static_cast<std::uint32_t>(x * 8) << 16 | static_cast<std::uint32_t>(y * 10) << 8 | 0x60;
}

// Builds the graph from in-memory BMP bytes rather than a file. Callers treat a negative result as
// failure.
int RampGraph() {
    const std::string file = test::Bmp24(32, 24, Ramp);
    return layer::CreateGraphFromMemory(file.data(), static_cast<int>(file.size()), nullptr, 0, 0,
                                        0);
}

// RgbToPixel returns an int; it is cast here for the vertex colour argument and for comparisons
// with BackPixel.
std::uint32_t ScreenColour(int red, int green, int blue) {
    return static_cast<std::uint32_t>(layer::RgbToPixel(red, green, blue));
}

// Every kind of quad and triangle on a two-tone backdrop; the last two cross the screen's
// left and top edges and the draw area's right and bottom edges.
void DrawScene(int graph_handle) {
    // The 2D routes take the graph record, not the handle, so the record is looked up once.
    layer::GraphRecord* graph = layer::GetGraphRecord(graph_handle);
    // The top half is orange over the grey backdrop, so blended shapes show a different result on
    // each half.
    layer::PutBox(0, 0, kSceneWidth, kSceneHeight, layer::RgbToPixel(90, 90, 90), 1);
    layer::PutBox(0, 0, kSceneWidth, kSceneHeight / 2, layer::RgbToPixel(200, 160, 40), 1);
    // Four x, y corners in the renderer's order: top-left, top-right, bottom-left, bottom-right.
    const int skewed[8] = {10, 8, 60, 14, 6, 50, 58, 56};
    EXPECT_EQ(layer::DrawQuad2D(skewed, graph, 1), 0);
    // The blend mode persists until it is changed, so each blended draw is followed by a reset to
    // mode 0.
    layer::SetBlendMode(1, 128);
    const int translucent[8] = {70, 8, 120, 8, 70, 40, 130, 56};
    EXPECT_EQ(layer::DrawQuad2D(translucent, graph, 0), 0);
    layer::SetBlendMode(2, 200);
    const int additive[8] = {20, 62, 70, 62, 20, 110, 70, 110};
    EXPECT_EQ(layer::DrawQuad2D(additive, graph, 1), 0);
    layer::SetBlendMode(0, 0);
    // The last two values of each vertex stay within 0-31 and 0-23, the picture's columns and
    // rows.
    const layer::MemImgVertex part[3] = {{140, 10, 8, 0}, {190, 20, 31, 12}, {150, 56, 0, 23}};
    EXPECT_EQ(layer::DrawTriangle2D(part, graph, 1, 0), 0);
    // With no graph, the triangle is filled with the given screen colour.
    const layer::MemImgVertex filled[3] = {{80, 66, 0, 0}, {130, 70, 0, 0}, {100, 112, 0, 0}};
    EXPECT_EQ(layer::DrawTriangle2D(filled, nullptr, 0, ScreenColour(40, 200, 250)), 0);
    layer::SetBlendMode(1, 100);
    const layer::MemImgVertex faded[3] = {{90, 60, 0, 0}, {150, 80, 0, 0}, {120, 100, 0, 0}};
    EXPECT_EQ(layer::DrawTriangle2D(faded, nullptr, 0, ScreenColour(250, 250, 250)), 0);
    layer::SetBlendMode(0, 0);
    // Negative coordinates push this triangle past the screen's left and top edges.
    const layer::MemImgVertex left_top[3] = {{-20, -12, 0, 0}, {30, -4, 31, 0}, {-6, 40, 0, 23}};
    EXPECT_EQ(layer::DrawTriangle2D(left_top, graph, 0, 0), 0);
    // The clip is narrowed to the scene so the next triangle, reaching x 240 and y 150, is cut at
    // 200 x 120. It is widened back to the full screen afterwards so later draws are not clipped.
    layer::SetDrawClipRect(0, 0, kSceneWidth, kSceneHeight);
    const layer::MemImgVertex right_bottom[3] = {
        {160, 76, 0, 0}, {240, 100, 0, 0}, {176, 150, 0, 0}};
    EXPECT_EQ(layer::DrawTriangle2D(right_bottom, nullptr, 0, ScreenColour(240, 40, 90)), 0);
    layer::SetDrawClipRect(0, 0, 640, 480);
}

class SoftwareTriangles : public test::SoftwareScreens {
  protected:
    void SetUp() override {
        SoftwareScreens::SetUp();
        ramp_ = RampGraph();
        ASSERT_GE(ramp_, 0);
        graph_ = layer::GetGraphRecord(ramp_);
    }

    // Captures the whole 640 x 480 back screen, so tests can compare every pixel before and after.
    test::RgbaImage Scene() const { return Picture(layer::direct_draw.back_image, 640, 480); }

    int ramp_ = -1;
    layer::GraphRecord* graph_ = nullptr;
};

TEST_F(SoftwareTriangles, QuadsAndTrianglesOfEveryKind) {
    DrawScene(ramp_);
    EXPECT_TRUE(
        test::MatchesGolden(Picture(layer::direct_draw.back_image, kSceneWidth, kSceneHeight),
                            "layer/graphics/quads_and_triangles"));
}

// The corners of the integer quad are in the renderer's order; the float quad's go round.
TEST_F(SoftwareTriangles, QuadMatchesTheFourCornerDraw) {
    // In the renderer's order: top-left (30, 20), top-right (90, 30), bottom-left (24, 80),
    // bottom-right (100, 70).
    const int corners[8] = {30, 20, 90, 30, 24, 80, 100, 70};
    EXPECT_EQ(layer::DrawQuad2D(corners, graph_, 1), 0);
    const test::RgbaImage quad = Scene();
    // The screen is cleared to black so the second draw starts from the same state as the first.
    layer::PutBox(0, 0, 640, 480, 0, 1);
    // The same corners taken round: top-left, top-right, bottom-right, bottom-left.
    const float round[8] = {30, 20, 90, 30, 100, 70, 24, 80};
    EXPECT_EQ(layer::DrawQuadFloat2D(round, graph_, 1), 0);
    EXPECT_EQ(Scene().pixels, quad.pixels);
}

TEST_F(SoftwareTriangles, CrossingTheScreensFarCornerFillsUpToIt) {
    const std::uint32_t red = ScreenColour(255, 0, 0);
    // This triangle reaches x 700 and y 520, well past the 640 x 480 screen.
    const layer::MemImgVertex corner[3] = {{600, 440, 0, 0}, {700, 450, 0, 0}, {620, 520, 0, 0}};
    EXPECT_EQ(layer::DrawTriangle2D(corner, nullptr, 0, red), 0);
    // Pixels in the last column and the last row are filled, so the triangle is clipped at the
    // edge rather than refused.
    EXPECT_EQ(BackPixel(639, 460), red & 0xFFFFFFu);
    EXPECT_EQ(BackPixel(625, 479), red & 0xFFFFFFu);
}

struct EmptyCase {
    const char* label;
    layer::MemImgVertex vertices[3];
};

// None of these covers a pixel: no area, or a vertex beyond what the renderer takes.
constexpr EmptyCase kEmptyTriangles[] = {
    {"OnePoint", {{50, 50, 0, 0}, {50, 50, 31, 0}, {50, 50, 0, 23}}},
    {"OnALine", {{10, 10, 0, 0}, {60, 35, 31, 0}, {110, 60, 0, 23}}},
    {"FlatRow", {{10, 40, 0, 0}, {90, 40, 31, 0}, {50, 40, 0, 23}}},
    {"FarAway",
     {{std::numeric_limits<int>::max(), 10, 0, 0},
      {60, std::numeric_limits<int>::max(), 31, 0},
      {10, 60, 0, 23}}},
};

// Every degenerate shape returns 0, not an error. The whole screen must still match the capture
// taken beforehand.
TEST_F(SoftwareTriangles, ShapesWithoutAreaDrawNothing) {
    const test::RgbaImage before = Scene();
    for (const EmptyCase& shape : kEmptyTriangles) {
        EXPECT_EQ(layer::DrawTriangle2D(shape.vertices, graph_, 0, 0), 0) << shape.label;
        EXPECT_EQ(layer::DrawTriangle2D(shape.vertices, nullptr, 0, ScreenColour(255, 255, 255)), 0)
            << shape.label;
    }
    // A quad whose four corners coincide.
    const int point[8] = {40, 40, 40, 40, 40, 40, 40, 40};
    EXPECT_EQ(layer::DrawQuad2D(point, graph_, 0), 0);
    EXPECT_EQ(Scene().pixels, before.pixels);
}

TEST_F(SoftwareTriangles, GraphWithoutSurfaceIsRefused) {
    // A copy is changed so the fixture's real record keeps its tiles.
    layer::GraphRecord empty = *graph_;
    empty.TileCount = 0;
    const int corners[8] = {0, 0, 10, 0, 0, 10, 10, 10};
    EXPECT_EQ(layer::DrawQuad2D(corners, &empty, 0), -1);
    // A quad has no fill form, so a null graph is refused too.
    EXPECT_EQ(layer::DrawQuad2D(corners, nullptr, 0), -1);
    const layer::MemImgVertex triangle[3] = {{0, 0, 0, 0}, {10, 0, 0, 0}, {0, 10, 0, 0}};
    EXPECT_EQ(layer::DrawTriangle2D(triangle, &empty, 0, 0), -1);
}

// The same draws over the display stand-in: the renderer works on the locked surfaces.
class DisplayTriangles : public testing::Test {
  protected:
    // The display screens are started with no forced pixel format.
    void SetUp() override { Start(platform::ForcedDisplayFormat::kNone); }
    void TearDown() override { Stop(); }

    static void Start(platform::ForcedDisplayFormat format) {
        test::StartDisplayScreens(format, 1);
    }
    // Besides releasing the surfaces and stopping graphics, this sets window mode back to 0 so the
    // next start begins from full screen.
    static void Stop() {
        layer::ReleaseMainSurfaces();
        test::StopGraphics();
        layer::window_state.window_mode = 0;
    }

    // The colour a translucent fill leaves on a blue backdrop.
    static std::uint32_t TranslucentFillOn(platform::ForcedDisplayFormat format) {
        // Restarts the screens in the given format. The fixture's TearDown then stops whichever
        // start came last.
        Stop();
        Start(format);
        layer::PutBox(0, 0, 64, 64, layer::RgbToPixel(40, 80, 160), 1);
        layer::SetBlendMode(1, 128);
        const layer::MemImgVertex triangle[3] = {{4, 4, 0, 0}, {60, 4, 0, 0}, {4, 60, 0, 0}};
        layer::DrawTriangle2D(triangle, nullptr, 0, ScreenColour(248, 248, 0));
        const test::RgbaImage picture = test::BackScreenPicture(64, 64);
        // (10, 10) lies inside the triangle, whose hypotenuse runs along x + y = 64.
        const std::uint8_t* at = &picture.pixels[(10 * 64 + 10) * 4];
        return static_cast<std::uint32_t>(at[0] << 16 | at[1] << 8 | at[2]);
    }
};

TEST_F(DisplayTriangles, SamePictureAsTheSoftwareScreen) {
    const int ramp = RampGraph();
    ASSERT_GE(ramp, 0);
    DrawScene(ramp);
    // The display path must produce the same picture, matching the software screen's golden image.
    EXPECT_TRUE(test::MatchesGolden(test::BackScreenPicture(kSceneWidth, kSceneHeight),
                                    "layer/graphics/quads_and_triangles"));
}

TEST_F(DisplayTriangles, OutsideTheDrawAreaIsRefusedWithoutALock) {
    const int ramp = RampGraph();
    platform::RecordDisplayCalls(true);
    const layer::MemImgVertex outside[3] = {{700, 10, 0, 0}, {760, 10, 31, 0}, {700, 60, 0, 23}};
    EXPECT_EQ(layer::DrawTriangle2D(outside, layer::GetGraphRecord(ramp), 0, 0), -1);
    // All four corners are negative, so the quad lies wholly above and left of the screen.
    const int beyond[8] = {-90, -90, -40, -90, -90, -40, -40, -40};
    EXPECT_EQ(layer::DrawQuad2D(beyond, layer::GetGraphRecord(ramp), 0), -1);
    // No LockSurface call is recorded, so the refusal happens before any surface is locked.
    for (const std::string& call : platform::DisplayCallLog()) {
        EXPECT_NE(call, "LockSurface");
    }
    platform::RecordDisplayCalls(false);
}

// The fill colour is a pixel of the screen: on a 5-5-5 screen it is converted with the
// destination, so the colours are those of the 5-6-5 screen.
TEST_F(DisplayTriangles, FillColourFollowsAConvertingScreen) {
    const std::uint32_t drawn = TranslucentFillOn(platform::ForcedDisplayFormat::kX1R5G5B5);
    const std::uint32_t expected = TranslucentFillOn(platform::ForcedDisplayFormat::kR5G6B5);
    // Red is compared on its top 5 bits (bits 23-19) and blue on its top 5 bits (mask 0xF8). Green
    // is left out because 5-5-5 and 5-6-5 differ in how many green bits they keep.
    EXPECT_EQ(drawn >> 19, expected >> 19);
    EXPECT_EQ(drawn & 0xF8, expected & 0xF8);
    // Halfway between the backdrop's red of 40 and the fill's 248 is 144, above 0x80.
    EXPECT_GT(drawn >> 16, 0x80u);
}

}  // namespace
