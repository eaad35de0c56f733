// Turns a device's draw request into its render states and texture-stage programme, sending
// only what differs from the cache.
#include "layer/graphics/devices_3d/device_calls.h"
#include "layer/graphics/devices_3d/device_state.h"
#include "layer/graphics/devices_3d/stage_setups.h"

namespace layer {
namespace {

using platform::RenderState;
using platform::StageState;

// Marks a value the draw leaves as the device holds it. A left render state is resent from the
// cache only while forcing. A left stage code is never sent.
constexpr int kLeave = -1;
// kClearFactor keeps the low 24 bits set and leaves the top byte free; the soft ramp puts its
// alpha into that byte.
constexpr std::uint32_t kWhiteFactor = 0xFFFFFFFF;
constexpr std::uint32_t kClearFactor = 0x00FFFFFF;
constexpr int kAlphaTestReference = 16;
constexpr int kFullBorder = 255;

// The render states a draw asks for, in the cache's order; -1 keeps the device's value.
struct RenderRequest {
    // Indexed by CachedRenderState, the same slots as the record's RenderStates.
    std::int64_t values[kCachedRenderStateCount];
};

// What the programme binds on each stage.
struct StageTextures {
    platform::DisplaySurface* textures[kStageCount] = {};
};

// Indexed by cache slot, so the entries must follow the slot order of CachedRenderState.
constexpr RenderState kCachedStates[kCachedRenderStateCount] = {
    RenderState::kAlphaTestEnable,
    RenderState::kAlphaRef,
    RenderState::kAlphaFunc,
    RenderState::kAlphaBlendEnable,
    RenderState::kDiffuseMaterialSource,
    RenderState::kSpecularMaterialSource,
    RenderState::kSpecularEnable,
    RenderState::kTextureFactor,
    RenderState::kSourceBlend,
    RenderState::kDestBlend,
};

// The order in which the states are sent.
constexpr CachedRenderState kSendOrder[kCachedRenderStateCount] = {
    kCachedDiffuseMaterialSource,
    kCachedSpecularMaterialSource,
    kCachedSpecularEnable,
    kCachedAlphaFunc,
    kCachedAlphaRef,
    kCachedAlphaTestEnable,
    kCachedAlphaBlendEnable,
    kCachedTextureFactor,
    kCachedSourceBlend,
    kCachedDestBlend,
};

// The stage a draw texture goes to: 0, or after the blend image 2 with an alpha channel, else 1.
int DrawTextureStage(const DeviceState& state) {
    if (state.BlendTexture == nullptr) {
        return 0;
    }
    return state.Request.UseAlphaChannel == 1 ? 2 : 1;
}

// The factor alpha and the stage operations of a blend image's soft ramp: border W, range R.
struct Ramp {
    int factor_alpha;
    std::uint32_t stage0_op;
    std::uint32_t stage1_op;
};

// Example with range 200, which picks span 512 and half 256. Border 0 gives d 512, so alpha 255
// and add. Border 128 gives d 512-257=255, just under half, so alpha 255-254=1 and subtract.
// Border 255 gives d 0, so alpha 255 and subtract.
Ramp SoftRamp(int border, int range) {
    struct Step {
        int span;
        int half;
        int add_scale;
        std::uint32_t contrast;
    };
    // A narrower range picks a longer span and a higher modulate multiplier for stage 1.
    const Step step = range <= 64    ? Step{1280, 1024, 64, platform::kOpModulate4x}
                      : range <= 128 ? Step{768, 512, 128, platform::kOpModulate2x}
                                     : Step{512, 256, 255, platform::kOpModulate};
    // d falls from span to 0 as the border rises from 0 to 255; every division truncates.
    const int d = step.span - (step.span * border) / 255;
    // Below half, alpha falls from 255 toward 0 as d nears half, and stage 0 subtracts. From half
    // up, alpha grows by add_scale/256 for each step of d, and stage 0 adds.
    if (d < step.half) {
        return {255 - (255 * d) / step.half, platform::kOpSubtract, step.contrast};
    }
    return {(step.add_scale * (d - step.half)) / 256, platform::kOpAdd, step.contrast};
}

// Walks the slots in send order. A left value is skipped unless forcing, when the cached value is
// resent. Any other value goes out only when it differs from the cache or while forcing. The cache
// takes the sent value whatever the device answers.
void SendRenderStates(DeviceState* state, const RenderRequest& request) {
    for (CachedRenderState slot : kSendOrder) {
        std::int64_t value = request.values[slot];
        if (value == kLeave) {
            if (state->Force == 0) {
                continue;
            }
            value = state->RenderStates[slot];
        }
        // Narrowed to 32 bits before the comparison, so the cache holds exactly what the device
        // was given.
        const auto sent = static_cast<std::uint32_t>(value);
        if (sent == state->RenderStates[slot] && state->Force == 0) {
            continue;
        }
        SendRenderState(state, kCachedStates[slot], sent);
        state->RenderStates[slot] = sent;
    }
}

// A code left at -1 is never sent, even while forcing. Any other code follows the render states'
// rule: sent on a change or while forcing, then cached.
void SendCode(DeviceState* state, int stage, StageState stage_state, int wanted, int* cached) {
    if (wanted == kLeave || (wanted == *cached && state->Force == 0)) {
        return;
    }
    SendStageState(state, stage, stage_state, static_cast<std::uint32_t>(wanted));
    *cached = wanted;
}

// Sends the texture and the six codes of each stage below stage_count. Stages 0 and 1 are always
// sent. From stage 2 on, the walk stops once the previous stage's alpha op is disable, so the
// stages beyond keep whatever they held.
void SendStages(DeviceState* state, const StageSetup& setup, int stage_count,
                const StageTextures& textures) {
    for (int stage = 0; stage < stage_count; ++stage) {
        if (stage >= 2 && setup.stages[stage - 1].alpha_op == platform::kOpDisable) {
            break;
        }
        CachedStage& cached = state->Stages[stage];
        // A null texture is compared and sent like any other, so clearing a stage also goes
        // through the cache.
        if (textures.textures[stage] != cached.texture || state->Force != 0) {
            SendTexture(state, stage, textures.textures[stage]);
            cached.texture = textures.textures[stage];
        }
        const StageCodes& codes = setup.stages[stage];
        SendCode(state, stage, StageState::kAlphaOp, codes.alpha_op, &cached.codes.alpha_op);
        SendCode(state, stage, StageState::kAlphaArg1, codes.alpha_arg1, &cached.codes.alpha_arg1);
        SendCode(state, stage, StageState::kAlphaArg2, codes.alpha_arg2, &cached.codes.alpha_arg2);
        SendCode(state, stage, StageState::kColourOp, codes.colour_op, &cached.codes.colour_op);
        SendCode(state, stage, StageState::kColourArg1, codes.colour_arg1,
                 &cached.codes.colour_arg1);
        SendCode(state, stage, StageState::kColourArg2, codes.colour_arg2,
                 &cached.codes.colour_arg2);
    }
}

// The alpha kind of the draw's texture: 1 alpha channel, 2 alpha test only, else 0.
int AlphaKind(const DrawRequest& request) {
    // An alpha channel wins when both flags are set.
    if (request.UseAlphaChannel != 0) {
        return 1;
    }
    return request.UseAlphaTest != 0 ? 2 : 0;
}

}  // namespace

// Rebuilds the device's render states and stage programme from its draw request. With no force and
// clean stages, only a changed draw texture is rebound, and with nothing changed at all it returns
// -1. Otherwise it builds one of three programmes: untextured, textured with a blend image, or
// plain textured. It then resets the batch and sends everything through the caches.
int ApplyDrawState(int index) {
    DeviceState* state = FindDevice(index);
    if (state == nullptr) {
        return -1;
    }
    DrawRequest& request = state->Request;
    if (state->Force == 0 && request.StagesDirty == 0) {
        if (request.TextureChanged == 0) {
            return -1;
        }
        // The programme is unchanged since the last full build, so the draw texture goes to the
        // same stage that build bound it to.
        const int stage = DrawTextureStage(*state);
        SendTexture(state, stage, state->DrawTexture);
        state->Stages[stage].texture = state->DrawTexture;
        request.TextureChanged = 0;
        return 0;
    }
    // Both flags are cleared before the build, so the full build also covers a pending texture
    // change.
    request.StagesDirty = 0;
    request.TextureChanged = 0;
    const BlendRow& row = GetBlendRow(request.DrawBlendMode);
    // On the untextured and plain textured paths, every mode except 0 and 6 turns alpha blending
    // on.
    const bool blending = request.DrawBlendMode != 0 && request.DrawBlendMode != 6;
    // Defaults: the alpha test fields are left to the device, the material comes from the two
    // vertex colours, specular is off, the factor is white, and the blend factors come from the
    // mode's row.
    RenderRequest render{{kLeave, kLeave, kLeave, kLeave, platform::kMaterialFromColour1,
                          platform::kMaterialFromColour2, 0, kWhiteFactor, row.source, row.dest}};
    StageSetup setup;
    StageTextures textures;
    platform::VertexLayout layout = platform::VertexLayout::kTextured;
    const int diffuse_colour = request.UseDiffuseColour != 0 ? 1 : 0;
    const int diffuse_alpha = request.UseDiffuseAlpha != 0 ? 1 : 0;
    // Untextured draws never skip, turn the alpha test off, leave the factor to the device and use
    // plain vertices.
    if (state->DrawTexture == nullptr) {
        request.SkipDraw = 0;
        setup = GetUntexturedStageSetup(request.DrawBlendMode);
        render.values[kCachedAlphaTestEnable] = 0;
        render.values[kCachedTextureFactor] = kLeave;
        render.values[kCachedAlphaBlendEnable] = blending ? 1 : 0;
        layout = platform::VertexLayout::kPlain;
    } else if (state->BlendTexture != nullptr) {
        // Stage 0 takes the blend image, and the draw texture goes to stage 1, or to stage 2 when
        // it has an alpha channel.
        setup = GetTexturedStageSetup(
            TexturedStageSetupIndex(0, 1, diffuse_colour, diffuse_alpha, AlphaKind(request)));
        // Without a blending mode, the result is mixed by source alpha.
        if (!blending) {
            render.values[kCachedSourceBlend] = platform::kBlendSourceAlpha;
            render.values[kCachedDestBlend] = platform::kBlendInverseSourceAlpha;
        }
        // A border of 255 marks the draw to be skipped.
        request.SkipDraw = request.BlendBorder == kFullBorder ? 1 : 0;
        layout = platform::VertexLayout::kBlend;
        textures.textures[0] = state->BlendTexture;
        textures.textures[DrawTextureStage(*state)] = state->DrawTexture;
        const int border = request.BlendBorder;
        // A range of 0 or 1 gives a hard edge: alpha test at the border, blending off and factor
        // alpha 0. A border of 0 on a texture with its own alpha uses reference 1, so pixels of
        // alpha 0 still fail the test.
        if (request.BlendRange <= 1) {
            const bool alpha_texture = request.UseAlphaChannel != 0 || request.UseAlphaTest != 0;
            render.values[kCachedAlphaTestEnable] = 1;
            render.values[kCachedAlphaRef] = border == 0 && alpha_texture ? 1 : border;
            render.values[kCachedAlphaFunc] = platform::kCompareGreaterEqual;
            render.values[kCachedAlphaBlendEnable] = 0;
            render.values[kCachedTextureFactor] = kClearFactor;
        } else {
            // Wider ranges blend softly. The ramp's alpha fills the factor's top byte, for example
            // alpha 1 gives 0x01FFFFFF, and its ops replace the alpha ops of stages 0 and 1.
            const Ramp ramp = SoftRamp(border, request.BlendRange);
            render.values[kCachedAlphaTestEnable] = 0;
            render.values[kCachedAlphaBlendEnable] = 1;
            render.values[kCachedTextureFactor] =
                static_cast<std::uint32_t>(ramp.factor_alpha) << 24 | kClearFactor;
            setup.stages[0].alpha_op = static_cast<int>(ramp.stage0_op);
            setup.stages[1].alpha_op = static_cast<int>(ramp.stage1_op);
        }
    } else {
        request.SkipDraw = 0;
        setup = GetTexturedStageSetup(TexturedStageSetupIndex(row.kind, 0, diffuse_colour,
                                                              diffuse_alpha, AlphaKind(request)));
        textures.textures[0] = state->DrawTexture;
        // Alpha test at reference 16 when asked. Otherwise, with depth on, a greater-than-0 test
        // drops pixels of alpha 0, which then leave the depth buffer alone. Otherwise no test.
        if (request.UseAlphaTest == 1) {
            render.values[kCachedAlphaTestEnable] = 1;
            render.values[kCachedAlphaRef] = kAlphaTestReference;
            render.values[kCachedAlphaFunc] = platform::kCompareGreater;
        } else if (state->ZEnable != 0) {
            render.values[kCachedAlphaTestEnable] = 1;
            render.values[kCachedAlphaRef] = 0;
            render.values[kCachedAlphaFunc] = platform::kCompareGreater;
        } else {
            render.values[kCachedAlphaTestEnable] = 0;
        }
        // An alpha channel without a blending mode is mixed by source alpha.
        if (request.UseAlphaChannel == 1 && !blending) {
            render.values[kCachedSourceBlend] = platform::kBlendSourceAlpha;
            render.values[kCachedDestBlend] = platform::kBlendInverseSourceAlpha;
        }
        render.values[kCachedAlphaBlendEnable] = request.UseAlphaChannel != 0 || blending ? 1 : 0;
    }
    // A rebuilt programme starts a new batch in that programme's vertex layout.
    state->BatchFormat = layout;
    state->BatchCount = 0;
    // ActiveStages is set first because SetDeviceTextureFilter loops over that many stages.
    // Forcing makes it send even though FilterMode is unchanged, and the caller's Force is
    // restored afterwards.
    if (setup.count != state->ActiveStages) {
        state->ActiveStages = setup.count;
        const int force = state->Force;
        state->Force = 1;
        SetDeviceTextureFilter(index, state->FilterMode);
        state->Force = force;
    }
    SendRenderStates(state, render);
    // Walks one stage more than the programme counts, but never past kStageCount.
    SendStages(state, setup, setup.count + 1 < kStageCount ? setup.count + 1 : kStageCount,
               textures);
    return 0;
}

}  // namespace layer
