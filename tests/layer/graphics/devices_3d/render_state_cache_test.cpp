// The render-state cache and the per-draw request on the recording device: what reaches the
// device for repeated draws, the transparency kinds, the stage programmes and the blend
// image's ramp.
#include <gtest/gtest.h>

#include "layer/graphics/devices_3d/stage_setups.h"
#include "layer/graphics/graphs/surface_data.h"
#include "tests/layer/graphics/direct3d_fixture.h"
#include "tests/support/case_name.h"

namespace {

using platform::RenderState;
using platform::StageState;

// Fixture on the recording 3D device: StateCalls counts the state traffic that reached the device,
// and Tile builds tiles whose alpha kind each test chooses.
class RenderStateCache : public test::Direct3DScreens {
  protected:
    // Counts only calls recorded since the recording was last cleared, so tests clear it after the
    // draw that sets things up and before the draw being measured.
    static int StateCalls() {
        const test::DeviceRecording& r = test::Recording();
        return r.Count("SetRenderState") + r.Count("SetStageState") + r.Count("SetTexture");
    }

    // A texture tile of its own 32 x 32 texture with the key's alpha kind.
    static const layer::Surface3DData* Tile(int alpha_channel, int alpha_test) {
        // Only the texture, alpha-channel, alpha-test and colour-depth fields are set; the rest
        // keep their default values.
        layer::FormatKey key;
        key.TextureFlag = 1;
        key.AlphaChFlag = static_cast<std::uint8_t>(alpha_channel);
        key.AlphaTestFlag = static_cast<std::uint8_t>(alpha_test);
        key.ColorBitDepth = 32;
        // Each call adds a new surface, so two Tile calls give two separate textures even with
        // identical keys.
        const int handle =
            layer::AddSurface3DData(32, 32, 0, 0, 32, 32, 0, 0, -1, nullptr, 0, 0, &key);
        return layer::GetSurface3DData(handle);
    }
};

TEST_F(RenderStateCache, ASecondDrawSendsNoStateAndAnotherTextureOnlyItsBinding) {
    const int first = Graph(16, 16, 0xFF0000);
    const int second = Graph(16, 16, 0x00FF00);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    layer::PutGraph(0, 0, first, 0);
    // Clearing here drops the state the first draw set up, so the counts below cover only the
    // repeated draws.
    test::Recording().calls.clear();
    layer::PutGraph(20, 0, first, 0);
    EXPECT_EQ(StateCalls(), 0);
    layer::PutGraph(40, 0, second, 0);
    // The second graph differs only in its texture, so exactly one call reaches the device, and it
    // is a binding.
    EXPECT_EQ(StateCalls(), 1);
    const auto bindings = test::Recording().Calls("SetTexture");
    ASSERT_EQ(bindings.size(), 1u);
    // Argument 0 of the binding is the stage, here stage 0.
    EXPECT_EQ(bindings[0]->args[0], 0);
    // The first texture's two quads went out before the binding changed.
    const auto draws = test::Recording().Calls("DrawPrimitive");
    ASSERT_EQ(draws.size(), 1u);
    // Argument 1 is the vertex count: two PutGraph calls of the first graph at 6 vertices each
    // give 2 x 6 = 12, sent as one DrawPrimitive before the binding changed.
    EXPECT_EQ(draws[0]->args[1], 12);
}

// The inputs are the tile's key flags, the PrepareDraw3D flags, the blend mode and the filter; the
// expected colour-key enable, alpha-channel use and alpha-test use follow them.
struct AlphaCase {
    const char* name;
    int alpha_channel;
    int alpha_test;
    int flags;
    int blend_mode;
    int filter;
    int expected_key;
    int expected_channel;
    int expected_test;
};

class TransparencyKinds : public RenderStateCache, public testing::WithParamInterface<AlphaCase> {};

TEST_P(TransparencyKinds, ChooseKeyAlphaOrTest) {
    const AlphaCase& c = GetParam();
    // The blend parameter is fixed at 128; only the mode varies between rows.
    layer::SetBlendMode(c.blend_mode, 128);
    layer::SetTextureFilterMode(c.filter);
    layer::PrepareDraw3D(Tile(c.alpha_channel, c.alpha_test), c.flags);
    EXPECT_EQ(Device().ColourKeyEnable, c.expected_key);
    EXPECT_EQ(Device().Request.UseAlphaChannel, c.expected_channel);
    EXPECT_EQ(Device().Request.UseAlphaTest, c.expected_test);
}

constexpr int kTransparent = layer::kDraw3DTransparent;
constexpr int kKeep = layer::kDraw3DTransparent | layer::kDraw3DKeepAlphaKind;

// In these rows, a key with neither alpha kind gets the colour key, and without the transparent
// flag nothing is used. An alpha-tested tile keeps its test under filter 0, and under filter 1
// when kKeep is given. With filter 1 and no kKeep, and in mode 1 even with kKeep, it switches to
// the alpha channel; mode 8 with kKeep keeps the test.
const AlphaCase kAlphaCases[] = {
    {"no alpha keys", 0, 0, kTransparent, 0, 0, 1, 0, 0},
    {"not transparent uses nothing", 1, 0, 0, 0, 0, 0, 0, 0},
    {"alpha channel kept", 1, 0, kTransparent, 0, 0, 0, 1, 0},
    {"alpha test kept nearest", 0, 1, kTransparent, 0, 0, 0, 0, 1},
    {"alpha test kept bilinear by flag", 0, 1, kKeep, 0, 1, 0, 0, 1},
    {"alpha test blended bilinear", 0, 1, kTransparent, 0, 1, 0, 1, 0},
    {"alpha test blended translucent", 0, 1, kKeep, 1, 0, 0, 1, 0},
    {"alpha test kept in mode 8", 0, 1, kKeep, 8, 0, 0, 0, 1},
};

// The test names come from each row's name through CaseName.
INSTANTIATE_TEST_SUITE_P(Keys, TransparencyKinds, testing::ValuesIn(kAlphaCases),
                         [](const testing::TestParamInfo<AlphaCase>& info) {
                             return test::CaseName(info.param.name);
                         });

// The programmes worked out from their rules by hand: stage, then alpha op, arg1, arg2 and
// colour op, arg1, arg2.
TEST(StageSetups, IndexFormulaAndKnownProgrammes) {
    using namespace platform;
    // Index 31 here is also the second programme checked below, so the formula and the table are
    // tested against the same setup.
    EXPECT_EQ(layer::TexturedStageSetupIndex(2, 1, 1, 1, 2), 71);
    EXPECT_EQ(layer::TexturedStageSetupIndex(1, 0, 1, 0, 1), 31);
    // -1 is the value each unused argument slot and each disabled stage's arguments are expected
    // to hold.
    const int k = -1;
    // Each case gives a setup index, its count of active stages and up to five stage codes, the
    // last listed one disabled.
    const struct {
        int index;
        int count;
        layer::StageCodes stages[5];
    } cases[] = {
        // Plain, no diffuse: texture colour, diffuse alpha.
        {0,
         1,
         {{k, int{kArgDiffuse}, int{kOpSelectArg2}, int{kArgTexture}, k, int{kOpSelectArg1}},
          {k, k, int{kOpDisable}, k, k, int{kOpDisable}}}},
        // Faded multiply, diffuse colour, alpha channel: a second stage towards the factor.
        {31,
         2,
         {{int{kArgTexture}, k, int{kOpSelectArg1}, int{kArgTexture}, int{kArgDiffuse},
           int{kOpModulate}},
          {int{kArgCurrent}, k, int{kOpSelectArg1}, int{kArgCurrent}, int{kArgTextureFactor},
           int{kOpBlendCurrentAlpha}},
          {k, k, int{kOpDisable}, k, k, int{kOpDisable}}}},
        // Inverted source: the texture complemented.
        {48,
         1,
         {{k, int{kArgDiffuse}, int{kOpSelectArg2}, int{kArgTexture | kArgComplement}, k,
           int{kOpSelectArg1}},
          {k, k, int{kOpDisable}, k, k, int{kOpDisable}}}},
        // Blend image, diffuse alpha, alpha channel: blend, specular, texture, diffuse.
        {12 + 3 + 1,
         4,
         {{int{kArgTexture}, int{kArgTextureFactor}, int{kOpAdd}, k, int{kArgDiffuse},
           int{kOpSelectArg2}},
          {int{kArgSpecular}, int{kArgCurrent}, int{kOpModulate}, int{kArgCurrent}, k,
           int{kOpSelectArg1}},
          {int{kArgTexture}, int{kArgCurrent}, int{kOpModulate}, int{kArgTexture}, k,
           int{kOpSelectArg1}},
          {int{kArgDiffuse}, int{kArgCurrent}, int{kOpModulate}, int{kArgCurrent}, k,
           int{kOpSelectArg1}},
          {k, k, int{kOpDisable}, k, k, int{kOpDisable}}}},
    };
    for (const auto& c : cases) {
        const layer::StageSetup& setup = layer::GetTexturedStageSetup(c.index);
        EXPECT_EQ(setup.count, c.count) << c.index;
        // The loop runs to count inclusive, so the disabled stage after the last active one is
        // checked too; the bound of 5 keeps it inside the array.
        for (int stage = 0; stage <= c.count && stage < 5; ++stage) {
            const layer::StageCodes& got = setup.stages[stage];
            const layer::StageCodes& want = c.stages[stage];
            EXPECT_EQ(got.alpha_op, want.alpha_op) << c.index << " stage " << stage;
            EXPECT_EQ(got.alpha_arg1, want.alpha_arg1) << c.index << " stage " << stage;
            EXPECT_EQ(got.alpha_arg2, want.alpha_arg2) << c.index << " stage " << stage;
            EXPECT_EQ(got.colour_op, want.colour_op) << c.index << " stage " << stage;
            EXPECT_EQ(got.colour_arg1, want.colour_arg1) << c.index << " stage " << stage;
            EXPECT_EQ(got.colour_arg2, want.colour_arg2) << c.index << " stage " << stage;
        }
    }
}

// Border and range are the inputs; factor is the expected texture-factor render state, and the
// last two fields are the expected alpha ops of stages 0 and 1.
struct RampCase {
    int border;
    int range;
    std::int64_t factor;
    std::int64_t stage0_alpha;
    std::int64_t stage1_alpha;
};

// The factor alpha and the two stages' alpha operations of a blend image's ramp, worked out
// from the integer steps by hand.
TEST_F(RenderStateCache, BlendImageRampsByBorderAndRange) {
    using namespace platform;
    // In every row the factor's low 24 bits are 0xFFFFFF, so only its top byte changes from one
    // border and range to the next.
    const RampCase cases[] = {
        {0, 64, 0x40FFFFFF, kOpAdd, kOpModulate4x},
        {255, 64, 0xFFFFFFFF, kOpSubtract, kOpModulate4x},
        {128, 128, 0x41FFFFFF, kOpSubtract, kOpModulate2x},
        {64, 200, 0x7FFFFFFF, kOpAdd, kOpModulate},
    };
    // The blend tile carries an alpha channel and the drawn tile has none; both are reused for
    // every row.
    const layer::Surface3DData* blend = Tile(1, 0);
    const layer::Surface3DData* graph = Tile(0, 0);
    for (const RampCase& c : cases) {
        // Setting a blend texture together with a draw texture on device 0 makes ApplyDrawState
        // choose the blend programme and the blend vertex layout checked below.
        layer::SetDeviceBlendTexture(0, layer::GetTileTexture(*blend), c.border, c.range);
        layer::SetDeviceDrawTexture(0, layer::GetTileTexture(*graph));
        layer::ApplyDrawState(0);
        // LastRenderState reads the most recent recorded value, so each row sees what its own
        // ApplyDrawState left.
        EXPECT_EQ(test::Recording().LastRenderState(RenderState::kTextureFactor), c.factor)
            << c.border << " " << c.range;
        EXPECT_EQ(test::Recording().LastStageState(0, StageState::kAlphaOp), c.stage0_alpha);
        EXPECT_EQ(test::Recording().LastStageState(1, StageState::kAlphaOp), c.stage1_alpha);
        EXPECT_EQ(test::Recording().LastRenderState(RenderState::kAlphaBlendEnable), 1);
        EXPECT_EQ(Device().BatchFormat, VertexLayout::kBlend);
    }
}

TEST_F(RenderStateCache, ARangeOfOneIsAThresholdOnTheBorder) {
    using namespace platform;
    const layer::Surface3DData* blend = Tile(1, 0);
    // A range of 1 turns the ramp into an alpha test: texels pass when their value is at least the
    // border, here 100, and the factor's alpha byte becomes 0.
    layer::SetDeviceBlendTexture(0, layer::GetTileTexture(*blend), 100, 1);
    layer::SetDeviceDrawTexture(0, layer::GetTileTexture(*Tile(0, 0)));
    layer::ApplyDrawState(0);
    const test::DeviceRecording& r = test::Recording();
    EXPECT_EQ(r.LastRenderState(RenderState::kAlphaTestEnable), 1);
    EXPECT_EQ(r.LastRenderState(RenderState::kAlphaRef), 100);
    EXPECT_EQ(r.LastRenderState(RenderState::kAlphaFunc), kCompareGreaterEqual);
    EXPECT_EQ(r.LastRenderState(RenderState::kTextureFactor), 0x00FFFFFF);
    // Border 0 on a graph with alpha: fully transparent texels stay invisible.
    layer::SetDeviceBlendTexture(0, layer::GetTileTexture(*blend), 0, 1);
    // Mode 0 here; the same call shape is used with other modes in the tests below.
    layer::SetDeviceBlendState(0, 0, 1, 0);
    layer::ApplyDrawState(0);
    // With border 0 the reference becomes 1 rather than 0, so texels whose alpha is 0 still fail
    // the test.
    EXPECT_EQ(r.LastRenderState(RenderState::kAlphaRef), 1);
    EXPECT_EQ(r.LastStageState(2, StageState::kColourOp), kOpSelectArg1);
}

TEST_F(RenderStateCache, AnAlphaGraphWithoutBlendingStillBlendsItsAlpha) {
    using namespace platform;
    // The drawn tile has an alpha channel, and no blend texture is set.
    layer::SetDeviceDrawTexture(0, layer::GetTileTexture(*Tile(1, 0)));
    layer::SetDeviceBlendState(0, 0, 1, 0);
    layer::ApplyDrawState(0);
    const test::DeviceRecording& r = test::Recording();
    // Even in mode 0 the device gets source-alpha and inverse-source-alpha blending with blending
    // enabled.
    EXPECT_EQ(r.LastRenderState(RenderState::kSourceBlend), kBlendSourceAlpha);
    EXPECT_EQ(r.LastRenderState(RenderState::kDestBlend), kBlendInverseSourceAlpha);
    EXPECT_EQ(r.LastRenderState(RenderState::kAlphaBlendEnable), 1);
}

// Without depth the alpha test is on only for an alpha-tested texture: an alpha-channel
// texture in a mode whose factors ignore its alpha draws even its fully transparent texels.
TEST_F(RenderStateCache, ModesIgnoringSourceAlphaDrawFullyTransparentTexels) {
    using namespace platform;
    // Depth is turned off before the loop, so the alpha test depends only on the texture's alpha
    // kind and the blend mode.
    layer::SetDeviceZEnable(0, 0);
    layer::SetDeviceDrawTexture(0, layer::GetTileTexture(*Tile(1, 0)));
    const test::DeviceRecording& r = test::Recording();
    for (const int mode : {3, 4, 8, 9, 10, 11, 1}) {
        layer::SetDeviceBlendState(0, mode, 1, 0);
        layer::ApplyDrawState(0);
        // This reads the device's cached value rather than the recording, so it holds whether or
        // not this iteration sent a call.
        EXPECT_EQ(Device().RenderStates[layer::kCachedAlphaTestEnable], 0u) << mode;
    }
    // Mode 4 again with the last two arguments changed; this time the alpha test comes on with a
    // reference of 16.
    layer::SetDeviceBlendState(0, 4, 0, 1);
    layer::ApplyDrawState(0);
    EXPECT_EQ(r.LastRenderState(RenderState::kAlphaTestEnable), 1);
    EXPECT_EQ(r.LastRenderState(RenderState::kAlphaRef), 16);
}

}  // namespace
