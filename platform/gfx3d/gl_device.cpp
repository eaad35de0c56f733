// The OpenGL back end of the 3D interface: a device keeps its render and stage states as they
// were set and turns each draw into a combiner programme, blend state and one GL draw into the
// render target's GPU copy. Lighting, fog, perspective, dither, depth bias, transforms and
// depth are kept but not applied: every vertex comes transformed and the layer turns depth off.
#include "platform/gfx3d/gl_device.h"

#include <cstring>

#include "platform/display/display_gpu.h"
#include "platform/gfx3d/gl_combiner.h"
#include "platform/gfx3d/gl_draw_resources.h"
#include "platform/gfx3d/standard_caps.h"
#include "platform/gl/gl_context.h"
#include "platform/gl/gl_reset_status.h"
#include "platform/gl/gl_surface.h"

namespace platform {
namespace {

// Indexed directly by the Primitive value, so a value outside these seven entries reads past the
// table.
constexpr GLenum kPrimitives[] = {GL_POINTS,    GL_POINTS,         GL_LINES,       GL_LINE_STRIP,
                                  GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};

// Blend factors by code; 0 is the source's ONE or the destination's ZERO.
constexpr GLenum kBlendFactors[] = {
    GL_ONE,
    GL_ZERO,
    GL_ONE,
    GL_SRC_COLOR,
    GL_ONE_MINUS_SRC_COLOR,
    GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA,
    GL_ONE_MINUS_DST_ALPHA,
    GL_DST_COLOR,
    GL_ONE_MINUS_DST_COLOR,
};

// For example, a source code of 0 gives GL_ONE and a destination code of 0 gives GL_ZERO, which
// together write the source unblended. Codes past the table fall back in the same way.
GLenum BlendFactor(std::uint32_t code, GLenum when_zero) {
    if (code == 0 || code >= std::size(kBlendFactors)) {
        return when_zero;
    }
    return kBlendFactors[code];
}

// Chooses how the shader re-packs texels for the colour key. 16-bit internal formats are matched
// exactly, and anything else is treated as 8-bit per channel, in BGRA or RGBA order depending on
// the upload format.
KeyPacking PackingOf(const GlSurface& surface) {
    switch (surface.format.internal_format) {
        case GL_RGB565:
            return KeyPacking::kRgb565;
        case GL_RGB5_A1:
            return KeyPacking::kArgb1555;
        case GL_RGBA4:
            return KeyPacking::kArgb4444;
        default:
            return surface.format.format == GL_BGRA ? KeyPacking::kBgra8888 : KeyPacking::kRgba8888;
    }
}

// Splits a packed ARGB value into GL's RGBA order. For example, 0x80FF0000 gives 1, 0, 0 and
// 128/255.
void ColourOf(std::uint32_t argb, float* rgba) {
    rgba[0] = static_cast<float>(argb >> 16 & 0xFF) / 255.0f;
    rgba[1] = static_cast<float>(argb >> 8 & 0xFF) / 255.0f;
    rgba[2] = static_cast<float>(argb & 0xFF) / 255.0f;
    rgba[3] = static_cast<float>(argb >> 24 & 0xFF) / 255.0f;
}

class GlDevice : public Device3D {
  public:
    // With every stage disabled, BuildKey produces zero stages until a colour op is set. The
    // default arguments are texture for the first operand and diffuse for the second.
    explicit GlDevice(DisplaySurface* target) : target_(target) {
        for (auto& stage : stages_) {
            stage[static_cast<int>(StageState::kColourOp)] = kOpDisable;
            stage[static_cast<int>(StageState::kAlphaOp)] = kOpDisable;
            stage[static_cast<int>(StageState::kColourArg1)] = kArgTexture;
            stage[static_cast<int>(StageState::kAlphaArg1)] = kArgTexture;
            stage[static_cast<int>(StageState::kColourArg2)] = kArgDiffuse;
            stage[static_cast<int>(StageState::kAlphaArg2)] = kArgDiffuse;
            stage[static_cast<int>(StageState::kAddress)] = kAddressClamp;
            stage[static_cast<int>(StageState::kMagFilter)] = kFilterPoint;
            stage[static_cast<int>(StageState::kMinFilter)] = kFilterPoint;
        }
    }

    int EnumTextureFormats(std::vector<DdPixelFormat>* formats) override {
        *formats = StandardTextureFormats();
        return kDisplayOk;
    }
    // The value is stored as given and read back only when a draw or clear builds its state.
    int SetRenderState(RenderState state, std::uint32_t value) override {
        render_[static_cast<int>(state)] = value;
        return kDisplayOk;
    }
    int SetStageState(int stage, StageState state, std::uint32_t value) override {
        if (stage < 0 || stage >= kMaxTextureStages) {
            return kDisplayFailed;
        }
        stages_[stage][static_cast<int>(state)] = value;
        return kDisplayOk;
    }
    int SetTexture(int stage, DisplaySurface* texture) override {
        if (stage < 0 || stage >= kMaxTextureStages) {
            return kDisplayFailed;
        }
        textures_[stage] = texture;
        return kDisplayOk;
    }
    int SetRenderTarget(DisplaySurface* target) override {
        target_ = target;
        return kDisplayOk;
    }
    int SetViewport(const Viewport3D& viewport) override {
        viewport_ = viewport;
        return kDisplayOk;
    }
    int BeginScene() override { return kDisplayOk; }
    int EndScene() override { return kDisplayOk; }
    int SetTransform(TransformKind kind, const float* matrix) override {
        // Copies 16 floats from matrix, so the caller must pass a full 4x4 matrix. The stored
        // matrices are not read by any draw.
        std::memcpy(transforms_[static_cast<int>(kind)], matrix, sizeof(transforms_[0]));
        return kDisplayOk;
    }
    int DrawPrimitive(Primitive primitive, VertexLayout layout, const void* vertices,
                      int count) override {
        return Draw(primitive, layout, vertices, count, nullptr, 0);
    }
    int DrawIndexedPrimitive(Primitive primitive, VertexLayout layout, const void* vertices,
                             int vertex_count, const std::uint16_t* indices,
                             int index_count) override {
        return Draw(primitive, layout, vertices, vertex_count, indices, index_count);
    }
    int Load(DisplaySurface* destination, int x, int y, DisplaySurface* source,
             const DisplayRect& rect) override {
        // Any result of the blit other than success becomes kDisplayFailed.
        return BltFastSurface(destination, x, y, source, &rect, kBltFastWait) == kDisplayOk
                   ? kDisplayOk
                   : kDisplayFailed;
    }
    int Clear(const DisplayRect* rect, std::uint32_t flags, std::uint32_t colour, float) override {
        GlSurface* gpu = target_ != nullptr ? MakeGpuCopy(target_) : nullptr;
        // Without the target flag nothing is cleared. The call still reports success, provided the
        // target has a GPU copy.
        if (gpu == nullptr || (flags & kClearTarget) == 0) {
            return gpu != nullptr ? kDisplayOk : kDisplayFailed;
        }
        // With no rect given, the whole viewport is cleared. The rect is then moved into the GPU
        // copy's own coordinates.
        const DisplayRect area =
            rect != nullptr ? *rect
                            : DisplayRect{viewport_.x, viewport_.y, viewport_.x + viewport_.width,
                                          viewport_.y + viewport_.height};
        const DisplayRect local = LocalRect(target_, area);
        const GLuint framebuffer = SurfaceFramebuffer(gpu);
        if (framebuffer == 0) {
            return kDisplayFailed;
        }
        // Brings the GPU copy up to date before GL writes to it.
        SyncForGpu(gpu);
        float rgba[4];
        // The alpha of the clear colour is always forced to opaque.
        ColourOf(colour | 0xFF000000, rgba);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        gl.Enable(GL_SCISSOR_TEST);
        gl.Scissor(local.left, local.top, local.right - local.left, local.bottom - local.top);
        // Alpha writes are masked off for formats whose alpha is unused, so the padding bits are
        // left untouched.
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, gpu->format.unused_alpha ? GL_FALSE : GL_TRUE);
        gl.ClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        // Records that the GPU copy now holds newer pixels than the surface.
        NoteGpuWrite(gpu);
        CheckGlErrors("Clear");
        return kDisplayOk;
    }

  private:
    std::uint32_t Render(RenderState state) const { return render_[static_cast<int>(state)]; }
    std::uint32_t Stage(int stage, StageState state) const {
        return stages_[stage][static_cast<int>(state)];
    }

    // The combiner key of the current states, with the stages' GPU copies; false when a
    // sampled texture has none.
    bool BuildKey(CombinerKey* key, GlSurface** sampled) const {
        // Stages are taken in order up to the first one with a disabled colour op. Later stages
        // are ignored even if they are set up.
        for (int stage = 0; stage < kMaxTextureStages; ++stage) {
            if (Stage(stage, StageState::kColourOp) == kOpDisable) {
                break;
            }
            StageKey& s = key->stages[stage];
            s.colour_op = static_cast<std::uint8_t>(Stage(stage, StageState::kColourOp));
            s.colour_arg1 = static_cast<std::uint8_t>(Stage(stage, StageState::kColourArg1));
            s.colour_arg2 = static_cast<std::uint8_t>(Stage(stage, StageState::kColourArg2));
            s.alpha_op = static_cast<std::uint8_t>(Stage(stage, StageState::kAlphaOp));
            s.alpha_arg1 = static_cast<std::uint8_t>(Stage(stage, StageState::kAlphaArg1));
            s.alpha_arg2 = static_cast<std::uint8_t>(Stage(stage, StageState::kAlphaArg2));
            s.coordinates = Stage(stage, StageState::kTexCoordIndex) == 1 ? 1 : 0;
            sampled[stage] = nullptr;
            if (textures_[stage] != nullptr) {
                // A texture with no GPU copy fails the whole draw, and no partial key is built.
                sampled[stage] = MakeGpuCopy(textures_[stage]);
                if (sampled[stage] == nullptr) {
                    return false;
                }
                s.textured = 1;
                ColourKey colour_key;
                // The colour key is built into the key only when keying is enabled and the texture
                // actually has a key. The packing follows the GPU copy's format.
                if (Render(RenderState::kColourKeyEnable) != 0 &&
                    GetSurfaceColourKey(textures_[stage], &colour_key) == kDisplayOk) {
                    s.key = PackingOf(*sampled[stage]);
                }
            }
            key->stage_count = static_cast<std::uint8_t>(stage + 1);
        }
        if (Render(RenderState::kAlphaTestEnable) != 0) {
            const std::uint32_t function = Render(RenderState::kAlphaFunc);
            // With alpha testing enabled but no function set, the test passes every fragment.
            key->alpha_test = static_cast<std::uint8_t>(function == 0 ? kCompareAlways : function);
        }
        key->gouraud = Render(RenderState::kShadeMode) == kShadeGouraud ? 1 : 0;
        return true;
    }

    void BindStages(const CombinerKey& key, GlSurface* const* sampled,
                    const CombinerProgram& program) {
        // Uploads bind their texture to the active unit, so every upload comes before the
        // first stage's binding.
        for (int stage = 0; stage < key.stage_count; ++stage) {
            if (sampled[stage] != nullptr) {
                SyncForGpu(sampled[stage]);
            }
        }
        for (int stage = 0; stage < key.stage_count; ++stage) {
            if (sampled[stage] == nullptr) {
                continue;
            }
            gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stage));
            gl.BindTexture(GL_TEXTURE_2D, sampled[stage]->texture);
            // The sampler is chosen from the magnification filter and address mode only. The
            // minification filter state is not used.
            gl.BindSampler(static_cast<GLuint>(stage),
                           SamplerFor(Stage(stage, StageState::kMagFilter),
                                      Stage(stage, StageState::kAddress)));
            if (key.stages[stage].key != KeyPacking::kNone) {
                ColourKey colour_key;
                // The bounds are read from the surface again at each draw and set on the cached
                // programme, since programmes are shared between textures.
                GetSurfaceColourKey(textures_[stage], &colour_key);
                gl.ProgramUniform1ui(program.fragment, program.key_low[stage], colour_key.low);
                gl.ProgramUniform1ui(program.fragment, program.key_high[stage], colour_key.high);
            }
        }
        // Unit 0 is left active, which is what the uploads described above expect.
        gl.ActiveTexture(GL_TEXTURE0);
    }

    void ApplyBlend(const GlSurface& target) {
        if (Render(RenderState::kAlphaBlendEnable) != 0) {
            gl.Enable(GL_BLEND);
            gl.BlendFunc(BlendFactor(Render(RenderState::kSourceBlend), GL_ONE),
                         BlendFactor(Render(RenderState::kDestBlend), GL_ZERO));
        } else {
            gl.Disable(GL_BLEND);
        }
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, target.format.unused_alpha ? GL_FALSE : GL_TRUE);
    }

    int Draw(Primitive primitive, VertexLayout layout, const void* vertices, int vertex_count,
             const std::uint16_t* indices, int index_count) {
        // The render target's GPU copy is what gets drawn into, so a missing target or copy fails
        // the draw before any GL state is touched.
        GlSurface* gpu = target_ != nullptr ? MakeGpuCopy(target_) : nullptr;
        CombinerKey key{};
        GlSurface* sampled[kMaxTextureStages] = {};
        if (gpu == nullptr || vertex_count <= 0 || !BuildKey(&key, sampled)) {
            return kDisplayFailed;
        }

        const CombinerProgram* program = CombinerFor(key);
        const GLuint framebuffer = SurfaceFramebuffer(gpu);
        if (program == nullptr || framebuffer == 0) {
            return kDisplayFailed;
        }
        // The target's GPU copy is synced first, then the pipeline is bound, then the stages'
        // textures, then the uniforms, and only then the framebuffer and draw.
        SyncForGpu(gpu);
        gl.BindProgramPipeline(program->pipeline);
        BindStages(key, sampled, *program);
        // The offset of the target's origin inside its GPU copy. It is passed negated so that the
        // vertex stage adds it back and shifts the vertices into place.
        const DisplayRect origin = LocalRect(target_, {0, 0, 0, 0});
        gl.ProgramUniform4f(program->vertex, program->target, static_cast<float>(-origin.left),
                            static_cast<float>(-origin.top), static_cast<float>(gpu->width),
                            static_cast<float>(gpu->height));
        float factor[4];
        ColourOf(Render(RenderState::kTextureFactor), factor);
        gl.ProgramUniform4f(program->fragment, program->factor, factor[0], factor[1], factor[2],
                            factor[3]);
        gl.ProgramUniform1f(program->fragment, program->alpha_reference,
                            static_cast<float>(Render(RenderState::kAlphaRef)));
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        // The GL viewport spans the whole GPU copy, to match the vertex stage's mapping. The 3D
        // viewport limits drawing only through the scissor.
        gl.Viewport(0, 0, gpu->width, gpu->height);
        const DisplayRect scissor =
            LocalRect(target_, {viewport_.x, viewport_.y, viewport_.x + viewport_.width,
                                viewport_.y + viewport_.height});
        gl.Enable(GL_SCISSOR_TEST);
        gl.Scissor(scissor.left, scissor.top, scissor.right - scissor.left,
                   scissor.bottom - scissor.top);
        ApplyBlend(*gpu);
        const StreamedDraw placed =
            BindVertices(layout, vertices, vertex_count, indices, index_count);
        const GLenum mode = kPrimitives[static_cast<int>(primitive)];
        if (indices != nullptr) {
            // index_offset is a byte offset into the bound index buffer, and first_vertex is added
            // to every index.
            gl.DrawElementsBaseVertex(mode, index_count, GL_UNSIGNED_SHORT,
                                      reinterpret_cast<const void*>(placed.index_offset),
                                      placed.first_vertex);
        } else {
            gl.DrawArrays(mode, placed.first_vertex, vertex_count);
        }
        // The vertex array is unbound so that later GL calls cannot change this draw's bindings.
        gl.BindVertexArray(0);
        // Records that the GPU copy now holds newer pixels than the surface.
        NoteGpuWrite(gpu);
        CheckGlErrors("DrawPrimitive");
        return kDisplayOk;
    }

    DisplaySurface* target_;
    Viewport3D viewport_;
    std::uint32_t render_[kRenderStateCount] = {};
    std::uint32_t stages_[kMaxTextureStages][kStageStateCount] = {};
    DisplaySurface* textures_[kMaxTextureStages] = {};
    float transforms_[3][16] = {};
};

class GlDirect3D : public Direct3D {
  public:
    int EnumDevices(std::vector<DeviceDescription>* devices) override {
        *devices = StandardDevices();
        return kDisplayOk;
    }
    int EnumDepthFormats(DeviceKind, std::vector<DdPixelFormat>* formats) override {
        *formats = StandardDepthFormats();
        return kDisplayOk;
    }
    int CreateDevice(DeviceKind, DisplaySurface* target, Device3D** out) override {
        *out = HasGlContext() ? new GlDevice(target) : nullptr;
        return *out != nullptr ? kDisplayOk : kDisplayFailed;
    }
    int TestDeviceLoss() override { return AskGlContextLost() ? kDisplayDeviceLost : kDisplayOk; }
};

}  // namespace

Direct3D* MakeGlDirect3D() {
    // Returns null when there is no GL context, and QueryDirect3D then reports the back end as
    // unsupported.
    if (!AcquireGlContext()) {
        return nullptr;
    }
    // The shared draw resources are freed when the context ends.
    WhenGlContextEnds(&ReleaseGlDrawResources);
    return new GlDirect3D;
}

}  // namespace platform
