/*
 * Checks the global draw_settings after graphics start and after each setter. It covers the reset
 * defaults, clip area ordering and clamping, the clamping of blend and colour values, target
 * selection and refusal, the camera and projection, the settings a reset keeps, mask drawing and
 * lights. The fixture starts a 16-bit 640 x 480 software screen in SetUp and stops it in TearDown,
 * which also clears draw_settings. The last two tests run without it.
 */
#include "layer/graphics/drawing/draw_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "layer/graphics/devices_3d/lights.h"
#include "layer/graphics/drawing/draw_setters.h"
#include "layer/graphics/drawing/mask_screen.h"
#include "layer/graphics/screen/graphics_services.h"
#include "tests/layer/graphics/graphics_fixture.h"

namespace {

using layer::draw_settings;
using layer::Rect;

class DrawSettingsTest : public testing::Test {
  protected:
    void SetUp() override { test::StartSoftwareGraphics(16); }
    void TearDown() override { test::StopGraphics(); }
};

// After a start the front screen is the target and the area is its whole 640 x 480.
TEST_F(DrawSettingsTest, ResetSelectsTheFrontScreenWithItsWholeArea) {
    EXPECT_EQ(layer::GetDrawTarget(), layer::kDrawTargetFront);
    EXPECT_EQ(draw_settings.draw_area, (Rect{0, 0, 640, 480}));
    EXPECT_EQ(draw_settings.bright_colour, 0xFFFFFFu);
    EXPECT_EQ(draw_settings.blend_image, -1);
    EXPECT_FLOAT_EQ(draw_settings.vertex_depth, 0.2f);
    EXPECT_EQ(draw_settings.new_graph.alpha_test, 1);
    EXPECT_EQ(draw_settings.new_graph.texture_drawing, 1);
    EXPECT_EQ(draw_settings.render.texture_address_mode, 3);
    EXPECT_NE(layer::GetLightRecord(draw_settings.default_light), nullptr);
}

// The rectangle passed to SetDrawClipRect, the area that must be stored and the expected
// area_empty flag.
struct AreaCase {
    const char* name;
    Rect asked;
    Rect stored;
    int empty;

    friend void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.name; }
};

class DrawAreas : public DrawSettingsTest, public testing::WithParamInterface<AreaCase> {};

TEST_P(DrawAreas, AreOrderedAndClamped) {
    // The back target is selected first, so every case is clamped against the 640 x 480 screen.
    ASSERT_EQ(layer::SelectDrawTarget(layer::kDrawTargetBack), 0);
    const AreaCase& c = GetParam();
    layer::SetDrawClipRect(c.asked.left, c.asked.top, c.asked.right, c.asked.bottom);
    EXPECT_EQ(draw_settings.draw_area, c.stored);
    EXPECT_EQ(draw_settings.area_empty, c.empty);
    // The float copy of the area must follow the clamped integer one.
    EXPECT_FLOAT_EQ(draw_settings.draw_area_float.right, static_cast<float>(c.stored.right));
}

// Reversed corners are swapped. Oversized ones are clamped to the screen. A zero width is kept but
// flagged empty. Left 700 and right 800 both clamp to 640, leaving zero width.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawAreas,
    testing::Values(AreaCase{"Reversed", {100, 50, 10, 5}, {10, 5, 100, 50}, 0},
                    AreaCase{"Oversized", {-20, -20, 700, 500}, {0, 0, 640, 480}, 0},
                    AreaCase{"ZeroWidth", {30, 10, 30, 40}, {30, 10, 30, 40}, 1},
                    AreaCase{"WhollyOutside", {700, 10, 800, 40}, {640, 10, 640, 40}, 1}),
    [](const testing::TestParamInfo<AreaCase>& info) { return info.param.name; });

// The parameter is clamped to 0..255, while an unknown mode code such as 42 is stored as given.
TEST_F(DrawSettingsTest, BlendParametersAreClampedAndCodesKept) {
    layer::SetBlendMode(1, 300);
    EXPECT_EQ(draw_settings.blend_parameter, 255);
    layer::SetBlendMode(1, -5);
    EXPECT_EQ(draw_settings.blend_parameter, 0);
    layer::SetBlendMode(42, 7);
    EXPECT_EQ(draw_settings.blend_mode, 42);
}

// The top byte of draw_colour is the alpha. Mode 0 forces it to 255 whatever the parameter, and
// mode 1 uses the parameter.
TEST_F(DrawSettingsTest, DrawColourAlphaIsFullInBlendModeNone) {
    layer::SetBlendMode(0, 100);
    EXPECT_EQ(draw_settings.draw_colour >> 24, 255u);
    layer::SetBlendMode(1, 100);
    EXPECT_EQ(draw_settings.draw_colour >> 24, 100u);
}

TEST_F(DrawSettingsTest, BrightRgbIsClamped) {
    // 300 clamps to 0xFF, -1 to 0 and 128 stays 0x80, giving 0xFF0080.
    layer::SetBrightRgb(300, -1, 128);
    EXPECT_EQ(draw_settings.bright_colour, 0xFF0080u);
}

TEST_F(DrawSettingsTest, BlendImageMustBeALiveGraph) {
    // A handle naming no live graph gives -1 and leaves blend_image at -1. A new graph is accepted
    // with both parameters clamped to 0..255.
    EXPECT_EQ(layer::SetBlendImage(0x08000005, 1, 2), -1);
    EXPECT_EQ(draw_settings.blend_image, -1);
    const int graph = layer::NewGraph(4, 4, 1);
    EXPECT_EQ(layer::SetBlendImage(graph, 300, -2), 0);
    EXPECT_EQ(draw_settings.blend_image_parameter1, 255);
    EXPECT_EQ(draw_settings.blend_image_parameter2, 0);
}

// Selecting a 64 x 32 graph from the 640 x 480 screen resets the area to the graph's whole area.
// Selecting another graph of the same size keeps the area set before.
TEST_F(DrawSettingsTest, TargetOfAnotherSizeTakesItsWholeArea) {
    const int graph = layer::NewGraph(64, 32, 1);
    layer::SetDrawClipRect(10, 10, 20, 20);
    ASSERT_EQ(layer::SelectDrawTarget(graph), 0);
    EXPECT_EQ(draw_settings.draw_area, (Rect{0, 0, 64, 32}));
    layer::SetDrawClipRect(1, 2, 3, 4);
    ASSERT_EQ(layer::SelectDrawTarget(layer::NewGraph(64, 32, 1)), 0);
    EXPECT_EQ(draw_settings.draw_area, (Rect{1, 2, 3, 4}));
}

TEST_F(DrawSettingsTest, ARefusedTargetKeepsTheOldOne) {
    // A refused handle gives -1 and the front screen stays selected.
    EXPECT_EQ(layer::SelectDrawTarget(0x08007777), -1);
    EXPECT_EQ(layer::GetDrawTarget(), layer::kDrawTargetFront);
}

TEST_F(DrawSettingsTest, CameraSeesTheTargetAtDepthZero) {
    ASSERT_EQ(layer::SelectDrawTarget(layer::kDrawTargetBack), 0);
    layer::Matrix44 inverse{};
    // The inverse view matrix holds the camera position in elements 12 to 14: the screen centre,
    // set back by 415.6922 = 240 × √3. The near plane is a hundredth of that distance and the far
    // plane that distance plus 20000.
    layer::InvertMatrix44(&inverse, draw_settings.view.matrix);
    EXPECT_NEAR(inverse.m[12], 320.0f, 1e-3f);
    EXPECT_NEAR(inverse.m[13], 240.0f, 1e-3f);
    EXPECT_NEAR(inverse.m[14], -415.6922f, 1e-3f);
    // A left-handed projection keeps z' = z f / (f - n) - n f / (f - n).
    const double near_plane = 4.156922;
    const double far_plane = 20415.69;
    const float* p = draw_settings.projection.matrix.m;
    // p[10] is f / (f - n) and p[14] is -n f / (f - n), so -p[14] / p[10] gives back n.
    EXPECT_NEAR(p[10], far_plane / (far_plane - near_plane), 1e-6);
    EXPECT_NEAR(-p[14] / p[10], near_plane, 1e-3);
}

TEST_F(DrawSettingsTest, SettingsOutsideTheResetSurviveIt) {
    // The vsync wait and present count survive ResetDrawSettings, while the blend mode goes back
    // to 0.
    layer::SetVsyncWait(0);
    layer::CountPresent();
    layer::SetBlendMode(2, 9);
    layer::ResetDrawSettings();
    EXPECT_EQ(layer::GetVsyncWait(), 0);
    EXPECT_EQ(layer::GetPresentCount(), 1u);
    EXPECT_EQ(draw_settings.blend_mode, 0);
}

TEST_F(DrawSettingsTest, TransparentColourKeepsTheLowBytes) {
    // Only the low byte of each component is kept: 0x1FF, 0x102 and 3 give 0xFF0203.
    layer::SetTransparentColour(0x1FF, 0x102, 3);
    EXPECT_EQ(draw_settings.transparent_colour, 0xFF0203u);
}

TEST_F(DrawSettingsTest, NewGraphsLiveInSystemMemoryWithoutDisplaySurfaces) {
    // Without display surfaces new graphs stay in system memory whatever either setter asks.
    layer::SetGraphsInVideoMemory(1);
    EXPECT_EQ(layer::GetNewGraphSystemMemory(), 1);
    layer::SetNewGraphSystemMemory(0);
    EXPECT_EQ(layer::GetNewGraphSystemMemory(), 1);
}

TEST_F(DrawSettingsTest, MaskScreenStaysAbsent) {
    // Mask drawing reads as 1, yet turning it on is refused. No mask is then active, and deleting
    // all masks with none present gives 0.
    EXPECT_EQ(layer::IsMaskDrawingOn(), 1);
    EXPECT_EQ(layer::SetMaskDrawing(1), -1);
    EXPECT_EQ(layer::IsMaskActive(), 0);
    EXPECT_EQ(layer::DeleteAllMasks(), 0);
}

TEST(DrawSettingsBeforeStart, TargetsAreRefused) {
    // Without a graphics start even the back target is refused.
    EXPECT_EQ(layer::SelectDrawTarget(layer::kDrawTargetBack), -1);
}

TEST(Lights, DirectionsAreUnitVectors) {
    // (3, 0, 4) has length 5, so the stored direction is (0.6, 0, 0.8). A zero vector cannot be
    // scaled to unit length and gives -1.
    const int light = layer::AddDirectionalLight(3.0f, 0.0f, 4.0f);
    const layer::LightRecord* record = layer::GetLightRecord(light);
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->light.direction[0], 0.6f);
    EXPECT_FLOAT_EQ(record->light.direction[2], 0.8f);
    EXPECT_EQ(record->light.type, 3);
    EXPECT_EQ(layer::AddDirectionalLight(0.0f, 0.0f, 0.0f), -1);
    // The first delete removes the light, so the second finds no record and gives -1.
    EXPECT_EQ(layer::DeleteLight(light), 0);
    EXPECT_EQ(layer::DeleteLight(light), -1);
}

}  // namespace
