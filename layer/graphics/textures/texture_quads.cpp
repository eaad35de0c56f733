// Tile quads into the batch in the batch's vertex layout.
#include "layer/graphics/textures/texture_quads.h"

#include "layer/core/window/window_state.h"
#include "layer/graphics/devices_3d/device_state.h"
#include "layer/graphics/drawing/draw_settings.h"

namespace layer {
namespace {

// The first triangle uses vertices 0,1,2 and the second uses 3,2,1; the two share the edge between
// vertices 1 and 2.
constexpr int kQuadOrder[6] = {0, 1, 2, 3, 2, 1};

template <typename Vertex>
void WriteVertex(Vertex* out, const QuadCorner& corner, std::uint32_t colour);

// The depth comes from the draw settings and the reciprocal w is fixed at 1.
template <>
void WriteVertex(platform::TexturedVertex* out, const QuadCorner& corner, std::uint32_t colour) {
    *out = {corner.x, corner.y, draw_settings.vertex_depth, 1.0f, colour, corner.u, corner.v};
}

// The blend image's coordinates are the pair stage 0 reads; the graph's the second.
template <>
void WriteVertex(platform::BlendVertex* out, const QuadCorner& corner, std::uint32_t colour) {
    *out = {corner.x,       corner.y,       draw_settings.vertex_depth,
            1.0f,           colour,         0xFFFFFFFF,
            corner.blend_u, corner.blend_v, corner.u,
            corner.v};
}

template <typename Vertex>
void WriteQuad(void* at, const QuadCorner* corners, std::uint32_t colour, std::uint32_t other) {
    auto* out = static_cast<Vertex*>(at);
    for (int i = 0; i < 6; ++i) {
        // The condition i % 3 == 0 picks vertices 0 and 3, the first of each triangle, for the
        // draw colour. The other four get the tile's own diffuse colour.
        WriteVertex(&out[i], corners[kQuadOrder[i]], i % 3 == 0 ? colour : other);
    }
}

}  // namespace

void PlaceTileCorners(const Surface3DData& tile, float origin_x, float origin_y, float scale_x,
                      float scale_y, QuadCorner* corners) {
    // The blend coordinates scale the tile's graph position, not its placed position, so origin
    // and scale leave them unchanged. For example, vertex.x=64 with origin 10 and scale 2 gives
    // x=138, while blend_u stays 64 × BlendScale[2].
    for (int corner = 0; corner < 4; ++corner) {
        const platform::TexturedVertex& vertex = tile.Vertices[corner];
        corners[corner] = {
            origin_x + scale_x * vertex.x,     origin_y + scale_y * vertex.y,    vertex.u, vertex.v,
            vertex.x * direct3d.BlendScale[2], vertex.y * direct3d.BlendScale[3]};
    }
}

void PutTileQuad(DeviceState* state, const Surface3DData& tile, const QuadCorner* corners) {
    // The device index comes from the pointer's position in direct3d.Devices, so state must point
    // into that array.
    const int index = static_cast<int>(state - direct3d.Devices);
    platform::DisplaySurface* texture = GetTileTexture(tile);
    if (texture != state->DrawTexture) {
        SetDeviceDrawTexture(index, texture);
    }
    if (state->Request.StagesDirty != 0 || state->Request.TextureChanged != 0) {
        ApplyDrawState(index);
    }
    // Six vertices are reserved in the triangle-list batch, and their layout follows the batch
    // format.
    void* at = ReserveBatch(state, platform::Primitive::kTriangleList, 6);
    const std::uint32_t colour = draw_settings.draw_colour;
    if (state->BatchFormat == platform::VertexLayout::kBlend) {
        WriteQuad<platform::BlendVertex>(at, corners, colour, tile.Vertices[0].diffuse);
    } else {
        WriteQuad<platform::TexturedVertex>(at, corners, colour, tile.Vertices[0].diffuse);
    }
}

int DrawStripAtOnce(DeviceState* state, const QuadCorner* corners, std::uint32_t colour) {
    const int index = static_cast<int>(state - direct3d.Devices);
    // The batch is flushed first so that earlier batched triangles are drawn before this strip.
    // The call returns 0 without drawing when there is no device, the draw is skipped, or the
    // window is quitting; otherwise it returns DrawPrimitive's result.
    FlushDeviceBatch(index);
    if (state->Device == nullptr || state->Request.SkipDraw != 0 || window_state.quit != 0) {
        return 0;
    }
    if (state->BatchFormat == platform::VertexLayout::kBlend) {
        platform::BlendVertex strip[4];
        for (int i = 0; i < 4; ++i) {
            // Unlike batched quads, all four strip vertices get the one colour passed in.
            WriteVertex(&strip[i], corners[i], colour);
        }
        return state->Device->DrawPrimitive(platform::Primitive::kTriangleStrip,
                                            platform::VertexLayout::kBlend, strip, 4);
    }
    platform::TexturedVertex strip[4];
    for (int i = 0; i < 4; ++i) {
        WriteVertex(&strip[i], corners[i], colour);
    }
    return state->Device->DrawPrimitive(platform::Primitive::kTriangleStrip,
                                        platform::VertexLayout::kTextured, strip, 4);
}

}  // namespace layer
