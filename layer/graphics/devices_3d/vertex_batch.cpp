// The vertex batch of a device: vertices written straight into its buffers and sent with one
// draw when the state changes, the buffer fills, the primitive changes or the scene ends, or
// before what it reads changes or is freed; and the two draws that go to the device at once,
// grids of triangle strips and free quads.
#include <cmath>

#include "layer/core/window/window_state.h"
#include "layer/graphics/devices_3d/device_state.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/textures/texture_tiles.h"

namespace layer {
namespace {

// Size of the grid index buffer; a strip that would pass it is sent and a new one begun.
constexpr int kMaxGridIndices = 1000;
// Quads that are not near parallelograms become an 8 by 8 vertex grid of 7 by 7 cells.
constexpr int kGridSide = 8;

// Any layout besides plain and textured uses the blend buffer.
void* BufferOf(int index, platform::VertexLayout layout) {
    VertexBuffers& buffers = device_buffers[index];
    switch (layout) {
        case platform::VertexLayout::kPlain:
            return buffers.plain;
        case platform::VertexLayout::kTextured:
            return buffers.textured;
        default:
            return buffers.blend;
    }
}

// The state must be an element of direct3d.Devices; the index is its offset in that array.
int DeviceIndexOf(const DeviceState* state) {
    return static_cast<int>(state - direct3d.Devices);
}

// A border of 255 hides everything the blend image covers: no send of the batch draws it, and
// neither does a draw that goes to the device at once. Nothing is drawn once the window is
// gone either.
bool Drawable(const DeviceState& state) {
    return state.Request.SkipDraw == 0 && window_state.quit == 0 && state.Device != nullptr;
}

int Capacity(platform::VertexLayout layout) {
    return kBatchCapacity[static_cast<int>(layout)];
}

// The corner pairs of a quad's two triangles, in the batch's order.
constexpr int kQuadOrder[6] = {0, 1, 2, 3, 2, 1};

platform::TexturedVertex TileCorner(const Surface3DData& tile, int corner, float x, float y,
                                    std::uint32_t colour) {
    // The tile's stored vertex keeps its texture coordinates; position, depth, an rhw of 1 and the
    // colour are replaced.
    platform::TexturedVertex vertex = tile.Vertices[corner];
    vertex.x = x;
    vertex.y = y;
    vertex.z = draw_settings.vertex_depth;
    vertex.rhw = 1.0f;
    vertex.diffuse = colour;
    return vertex;
}

// The surface is what the device's pending batch samples or draws into: every draw of a batch
// shares the device's current textures and target, since changing either sends the batch first.
bool BatchReads(const DeviceState& state, const platform::DisplaySurface* surface) {
    // An empty batch has nothing that could read the surface, so no send is needed.
    if (state.BatchCount == 0) {
        return false;
    }
    if (state.CurrentTarget == surface || state.DrawTexture == surface ||
        state.BlendTexture == surface) {
        return true;
    }
    for (const CachedStage& stage : state.Stages) {
        if (stage.texture == surface) {
            return true;
        }
    }
    return false;
}

bool NearlyParallelogram(const float* p) {
    // p holds x, y pairs for the corners top-left, top-right, bottom-left and bottom-right. Both
    // pairs of opposite edges must agree within a pixel on each axis; for example (0,0), (10,0),
    // (0,10), (10,10.5) passes, since the bottom edge is off by only 0.5 in y.
    const float x0 = p[0], y0 = p[1], x1 = p[2], y1 = p[3];
    const float x2 = p[4], y2 = p[5], x3 = p[6], y3 = p[7];
    return std::fabs((x1 - x0) - (x3 - x2)) < 1.0f && std::fabs((y1 - y0) - (y3 - y2)) < 1.0f &&
           std::fabs((x2 - x0) - (x3 - x1)) < 1.0f && std::fabs((y2 - y0) - (y3 - y1)) < 1.0f;
}

}  // namespace

std::uint64_t batches_sent_3d = 0;

int FlushDeviceBatch(int index) {
    DeviceState* state = FindDevice(index);
    if (state == nullptr) {
        return -1;
    }
    // The count is reset even when nothing may be drawn, so draws held back by SkipDraw, a quit or
    // a missing device are dropped rather than sent later.
    if (state->BatchCount != 0 && Drawable(*state)) {
        state->Device->DrawPrimitive(state->BatchPrimitive, state->BatchFormat,
                                     BufferOf(index, state->BatchFormat), state->BatchCount);
        ++batches_sent_3d;
    }
    state->BatchCount = 0;
    return 0;
}

int FlushVertexBatch() {
    return FlushDeviceBatch(direct3d.CurrentDevice);
}

int SendBatchesReading(platform::DisplaySurface* surface) {
    if (surface == nullptr) {
        return 0;
    }
    for (int index = 0; index < kDeviceCount; ++index) {
        DeviceState& state = direct3d.Devices[index];
        if (state.InUse != 0 && BatchReads(state, surface) && FlushDeviceBatch(index) < 0) {
            // Without the 3D interface nothing can draw the batch any more.
            state.BatchCount = 0;
        }
    }
    return 0;
}

int ReleaseFromDevices(platform::DisplaySurface* surface) {
    if (surface == nullptr) {
        return 0;
    }
    // Pending batches go first, while the surface is still bound, so they draw with what they were
    // built against.
    SendBatchesReading(surface);
    for (DeviceState& state : direct3d.Devices) {
        if (state.InUse == 0) {
            continue;
        }
        for (int stage = 0; stage < kStageCount; ++stage) {
            if (state.Stages[stage].texture == surface) {
                // The cached binding is cleared even without a device, and StagesDirty makes the
                // next state apply bind the stages again.
                if (state.Device != nullptr) {
                    state.Device->SetTexture(stage, nullptr);
                }
                state.Stages[stage].texture = nullptr;
                state.Request.StagesDirty = 1;
            }
        }
        if (state.DrawTexture == surface) {
            state.DrawTexture = nullptr;
            state.Request.StagesDirty = 1;
        }
        if (state.BlendTexture == surface) {
            state.BlendTexture = nullptr;
            state.Request.StagesDirty = 1;
        }
        // The default target is cleared first, so a current target that was also the default falls
        // back to null.
        if (state.DefaultTarget == surface) {
            state.DefaultTarget = nullptr;
        }
        if (state.CurrentTarget == surface) {
            state.CurrentTarget = state.DefaultTarget;
            if (state.Device != nullptr) {
                state.Device->SetRenderTarget(state.CurrentTarget);
            }
        }
    }
    return 0;
}

void* ReserveBatch(DeviceState* state, platform::Primitive primitive, int count) {
    const int index = DeviceIndexOf(state);
    // A batch is sent when the primitive differs or when the new vertices would reach capacity.
    // Example: with a capacity of 600 and 594 pending, 6 more reach 600, so the 594 go first. The
    // layout is not changed here, so the caller's vertices must match BatchFormat.
    if (state->BatchCount != 0 && (state->BatchPrimitive != primitive ||
                                   state->BatchCount + count >= Capacity(state->BatchFormat))) {
        FlushDeviceBatch(index);
    }
    state->BatchPrimitive = primitive;
    auto* start = static_cast<std::uint8_t*>(BufferOf(index, state->BatchFormat));
    // The vertices are counted before the caller writes them into the returned space.
    void* at = start + static_cast<std::size_t>(state->BatchCount) *
                           platform::kVertexSizes[static_cast<int>(state->BatchFormat)];
    state->BatchCount += count;
    return at;
}

int DrawGridStrips(int index, int columns, const platform::TexturedVertex* vertices, int rows) {
    DeviceState* state = FindDevice(index);
    if (state == nullptr || columns < 2 || rows < 2) {
        return -1;
    }
    // Earlier batched draws are sent first so they stay beneath this grid.
    FlushDeviceBatch(index);
    std::uint16_t indices[kMaxGridIndices + 2];
    int count = 0;
    auto send = [&] {
        if (count > 0 && Drawable(*state)) {
            state->Device->DrawIndexedPrimitive(platform::Primitive::kTriangleStrip,
                                                platform::VertexLayout::kTextured, vertices,
                                                columns * rows, indices, count);
        }
        count = 0;
    };
    // One strip runs through all rows, joined by degenerate triangles: the last index of a row is
    // repeated, then the first of the next. Example: 3 columns and 3 rows give 3 0 4 1 5 2 2, then
    // 6 6 3 7 4 8 5, 14 indices.
    for (int row = 0; row + 1 < rows; ++row) {
        // A row needs at most 2 × columns + 2 indices. When that would pass the limit, the strip
        // so far is sent and the row opens a new strip without a join.
        if (count + 2 * columns + 2 > kMaxGridIndices) {
            send();
        } else if (count > 0) {
            indices[count++] = static_cast<std::uint16_t>((row + 1) * columns);
        }
        for (int column = 0; column < columns; ++column) {
            indices[count++] = static_cast<std::uint16_t>((row + 1) * columns + column);
            indices[count++] = static_cast<std::uint16_t>(row * columns + column);
        }
        if (row + 2 < rows) {
            indices[count] = indices[count - 1];
            ++count;
        }
    }
    send();
    return 0;
}

int DrawTileQuad3D(int tile_handle, const float* p) {
    DeviceState* state = CurrentDevice();
    const Surface3DData* tile = GetSurface3DData(tile_handle);
    if (state == nullptr || tile == nullptr) {
        return -1;
    }
    const int index = direct3d.CurrentDevice;
    platform::DisplaySurface* texture = GetTileTexture(*tile);
    // A new tile texture is bound and the draw state applied before any vertices are reserved.
    if (texture != state->DrawTexture) {
        SetDeviceDrawTexture(index, texture);
        ApplyDrawState(index);
    }
    const std::uint32_t colour = draw_settings.draw_colour;
    // Near parallelograms go into the batch as two triangles; other shapes are subdivided into a
    // grid so the texture follows the warped quad.
    if (NearlyParallelogram(p)) {
        ApplyDrawState(index);
        auto* out = static_cast<platform::TexturedVertex*>(
            ReserveBatch(state, platform::Primitive::kTriangleList, 6));
        for (int i = 0; i < 6; ++i) {
            const int corner = kQuadOrder[i];
            out[i] = TileCorner(*tile, corner, p[corner * 2], p[corner * 2 + 1],
                                i % 3 == 0 ? colour : tile->Vertices[corner].diffuse);
        }
        // Signed areas of the two triangles. When both are zero or negative, the second and third
        // vertices of each triangle swap, reversing the winding.
        const float area1 = (p[2] - p[0]) * (p[5] - p[1]) - (p[3] - p[1]) * (p[4] - p[0]);
        const float area2 = (p[4] - p[6]) * (p[3] - p[7]) - (p[2] - p[6]) * (p[5] - p[7]);
        if (area1 <= 0.0f && area2 <= 0.0f) {
            std::swap(out[1], out[2]);
            std::swap(out[4], out[5]);
        }
        return 0;
    }
    // One grid shared by every call and rewritten in full each time.
    static platform::TexturedVertex grid[kGridSide * kGridSide];
    const platform::TexturedVertex& top_left = tile->Vertices[0];
    const platform::TexturedVertex& bottom_right = tile->Vertices[3];
    constexpr float kStep = 1.0f / (kGridSide - 1);
    for (int row = 0; row < kGridSide; ++row) {
        // t runs down the left and right edges and s across each row, so the grid interpolates the
        // four corners. u follows s and v follows t between the tile's top-left and bottom-right
        // coordinates.
        const float t = row * kStep;
        const float left_x = p[0] + t * (p[4] - p[0]);
        const float left_y = p[1] + t * (p[5] - p[1]);
        const float right_x = p[2] + t * (p[6] - p[2]);
        const float right_y = p[3] + t * (p[7] - p[3]);
        for (int column = 0; column < kGridSide; ++column) {
            const float s = column * kStep;
            platform::TexturedVertex& vertex = grid[row * kGridSide + column];
            vertex.x = left_x + s * (right_x - left_x);
            vertex.y = left_y + s * (right_y - left_y);
            vertex.z = draw_settings.vertex_depth;
            vertex.rhw = 1.0f;
            vertex.diffuse = colour;
            vertex.u = top_left.u + s * (bottom_right.u - top_left.u);
            vertex.v = top_left.v + t * (bottom_right.v - top_left.v);
        }
    }
    // The 64 vertices go out as one strip of 124 indices: 17 for the first and for the last of the
    // 7 rows, and 18 for each of the 5 between.
    return DrawGridStrips(index, kGridSide, grid, kGridSide);
}

}  // namespace layer
