// The texture bodies of the four-corner draw: each tile a free quad placed bilinearly between
// the corners; with a blend image set, the corners taken as ints and each tile drawn as a strip
// through the two triangles the corners make.
#include <cmath>

#include "layer/graphics/devices_3d/device_state.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/textures/texture_quads.h"

namespace layer {
namespace {

struct Point {
    float x;
    float y;
};

Point Lerp(const Point& a, const Point& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Signed area of the triangle; positive for a triangle wound the right way on the screen.
float Winding(const QuadCorner& a, const QuadCorner& b, const QuadCorner& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The corners (top-left, top-right, bottom-right, bottom-left) as points.
void ReadCorners(const float* corners, Point* p) {
    for (int i = 0; i < 4; ++i) {
        p[i] = {corners[2 * i], corners[2 * i + 1]};
    }
}

// Takes eight ints as x,y pairs in the order top-left, top-right, bottom-right, bottom-left, so
// the four corners are c[0..1], c[2..3], c[4..5] and c[6..7].
int DrawCornersMesh(const int* c, GraphRecord* graph, int transparent) {
    // This holds when the left edge is vertical, the right edge is vertical, and the top and
    // bottom are horizontal, so the shape is an upright rectangle drawn by the stretched draw. For
    // example, (10,20), (50,20), (50,80), (10,80) becomes a stretch from 10,20 to 50,80.
    if (c[0] == c[6] && c[2] == c[4] && c[1] == c[3] && c[5] == c[7]) {
        return DrawGraphStretchedTextured(c[0], c[1], c[4], c[5], graph, transparent);
    }
    BeginScene3D();
    // The first tile's data prepares the draw. The call returns -1 when the graph has no tiles,
    // that data is missing, or there is no current device.
    const Surface3DData* first = graph->TileCount > 0 ? GetSurface3DData(graph->Tiles[0]) : nullptr;
    DeviceState* state = CurrentDevice();
    if (first == nullptr || state == nullptr) {
        return -1;
    }
    PrepareDraw3D(first, (transparent != 0 ? kDraw3DTransparent : 0) | kDraw3DKeepAlphaKind);
    const Point p1{static_cast<float>(c[0]), static_cast<float>(c[1])};
    const Point p2{static_cast<float>(c[2]), static_cast<float>(c[3])};
    const Point p3{static_cast<float>(c[4]), static_cast<float>(c[5])};
    const Point p4{static_cast<float>(c[6]), static_cast<float>(c[7])};
    const auto width = static_cast<float>(graph->Width);
    const auto height = static_cast<float>(graph->Height);
    // This applies the same half-pixel shift that the plain and stretched draws put into their
    // origin.
    const float offset_x = static_cast<float>(draw_settings.screen_offset.left) - 0.5f;
    const float offset_y = static_cast<float>(draw_settings.screen_offset.top) - 0.5f;
    const int index = direct3d.CurrentDevice;
    for (int t = 0; t < graph->TileCount; ++t) {
        const Surface3DData* tile = GetSurface3DData(graph->Tiles[t]);
        if (tile == nullptr) {
            continue;
        }
        QuadCorner corners[4];
        // With origin 0 and scale 1, the corner positions are the tile's own graph positions,
        // which the loop below maps onto the screen.
        PlaceTileCorners(*tile, 0.0f, 0.0f, 1.0f, 1.0f, corners);
        for (int k = 0; k < 4; ++k) {
            const float px = corners[k].x;
            const float py = corners[k].y;
            Point at;
            // A nonzero side flag maps the corner by the affine map fixed at the top-left corner
            // p1 along the top edge p1→p2 and the left edge p1→p4. For example, with a 100x50
            // graph, p1=(0,0), p2=(200,0) and p4=(0,100), the graph point (50,25) goes to
            // (100,50).
            if (tile->SideFlags[k] != 0) {
                at = {p1.x + px * (p2.x - p1.x) / width + py * (p4.x - p1.x) / height,
                      p1.y + px * (p2.y - p1.y) / width + py * (p4.y - p1.y) / height};
            } else {
                // Otherwise the corner uses the map fixed at the bottom-right corner p3, along
                // p4→p3 and p2→p3. The graph point (width,height) lands exactly on p3, and the
                // rest is measured back from there.
                at = {p3.x + (px - width) * (p3.x - p4.x) / width +
                          (py - height) * (p3.x - p2.x) / height,
                      p3.y + (px - width) * (p3.y - p4.y) / width +
                          (py - height) * (p3.y - p2.y) / height};
            }
            corners[k].x = at.x + offset_x;
            corners[k].y = at.y + offset_y;
        }
        // Both triangles wound the wrong way, or the first of two differing ones: exchanged.
        if (Winding(corners[0], corners[1], corners[2]) < 0.0f) {
            // Exchanging corners 1 and 2 reverses the strip's first triangle (0,1,2) and its
            // second triangle (1,2,3) together.
            std::swap(corners[1], corners[2]);
        }
        // The texture is rebound and the draw state applied only when this tile's texture differs
        // from the one bound on the device.
        if (GetTileTexture(*tile) != state->DrawTexture) {
            SetDeviceDrawTexture(index, GetTileTexture(*tile));
            ApplyDrawState(index);
        }
        // The four corners are drawn now as a strip, after the batch is flushed, instead of being
        // added to the triangle-list batch.
        DrawStripAtOnce(state, corners, draw_settings.draw_colour);
    }
    // The scene is ended here only when the device asks for that after each draw; otherwise it
    // stays open.
    if (direct3d.EndSceneAfterDraw != 0) {
        EndScene3D();
    }
    return 0;
}

}  // namespace

// Returns -1 with no Direct3D and 0 without drawing while the target is unusable. The corners are
// eight floats in the same order as ReadCorners expects.
int DrawGraphCornersTextured(const float* corners, GraphRecord* graph, int transparent) {
    if (direct3d.Direct3D == nullptr) {
        return -1;
    }
    if (direct3d.TargetUnusable != 0) {
        return 0;
    }
    // With a blend image set, the corners go to the mesh path. The cast truncates toward zero, so
    // 10.7 becomes 10 and -0.5 becomes 0.
    if (draw_settings.blend_image != -1) {
        int whole[8];
        for (int i = 0; i < 8; ++i) {
            whole[i] = static_cast<int>(corners[i]);
        }
        return DrawCornersMesh(whole, graph, transparent);
    }
    Point p[4];
    ReadCorners(corners, p);
    // Only the screen offset is added here; unlike the mesh path, this path adds no half-pixel
    // shift.
    for (Point& point : p) {
        point.x += static_cast<float>(draw_settings.screen_offset.left);
        point.y += static_cast<float>(draw_settings.screen_offset.top);
    }
    BeginScene3D();
    const Surface3DData* first = graph->TileCount > 0 ? GetSurface3DData(graph->Tiles[0]) : nullptr;
    if (first == nullptr || CurrentDevice() == nullptr) {
        return -1;
    }
    PrepareDraw3D(first, transparent != 0 ? kDraw3DTransparent : 0);
    const auto width = static_cast<float>(graph->Width);
    const auto height = static_cast<float>(graph->Height);
    for (int t = 0; t < graph->TileCount; ++t) {
        const Surface3DData* tile = GetSurface3DData(graph->Tiles[t]);
        if (tile == nullptr) {
            continue;
        }
        float quad[8];
        // A single tile takes the four corners directly, reordered into the tile order top-left,
        // top-right, bottom-left, bottom-right.
        if (graph->TileCount == 1) {
            const Point order[4] = {p[0], p[1], p[3], p[2]};
            for (int k = 0; k < 4; ++k) {
                quad[2 * k] = order[k].x;
                quad[2 * k + 1] = order[k].y;
            }
        } else {
            for (int k = 0; k < 4; ++k) {
                // Each tile vertex is placed bilinearly. For example, vertex (128,64) in a 256x128
                // graph gives s = t_down = 0.5, which is the average of the four corners.
                const float s = tile->Vertices[k].x / width;
                const float t_down = tile->Vertices[k].y / height;
                const Point left = Lerp(p[0], p[3], t_down);
                const Point right = Lerp(p[1], p[2], t_down);
                const Point at = Lerp(left, right, s);
                quad[2 * k] = at.x;
                quad[2 * k + 1] = at.y;
            }
        }
        DrawTileQuad3D(graph->Tiles[t], quad);
    }
    if (direct3d.EndSceneAfterDraw != 0) {
        EndScene3D();
    }
    return 0;
}

// When the corner-draw switch is off and no blend image is set, the ints are widened and drawn by
// the bilinear float path; otherwise they go to the mesh path.
int DrawGraphCornersMesh(const int* corners, GraphRecord* graph, int transparent) {
    if (direct3d.Direct3D == nullptr) {
        return -1;
    }
    if (direct3d.TargetUnusable != 0) {
        return 0;
    }
    if (direct3d.CornerDrawSwitch == 0 && draw_settings.blend_image == -1) {
        float floats[8];
        for (int i = 0; i < 8; ++i) {
            floats[i] = static_cast<float>(corners[i]);
        }
        return DrawGraphCornersTextured(floats, graph, transparent);
    }
    return DrawCornersMesh(corners, graph, transparent);
}

}  // namespace layer
