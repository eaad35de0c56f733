// Texture tiles: their table, how a graph is cut into tiles, and the tiles of derived graphs
// that share their parent's textures.
#include "layer/graphics/textures/texture_tiles.h"

#include <algorithm>
#include <vector>

#include "layer/core/log/layer_log.h"
#include "layer/graphics/devices_3d/device_state.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/devices_3d/direct3d_texts.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/graphs/surface_data.h"
#include "layer/graphics/screen/graphics_services.h"

namespace layer {

// Table that holds every tile. Graphs keep the handles its Add returns in their Tiles array, and
// DeleteAllSurfaces3D and RestoreSurfaces3D walk its slots.
Surface3DDataTable surfaces_3d;

namespace {

// Floor for a piece's size in SplitTextureAxis, together with the device's MinTextureSize: the
// floor is m = max(MinTextureSize, 32).
constexpr int kSmallestPiece = 32;
// Start of the doubling that finds the smallest power of two at or above the screen width. For a
// width of 800 it runs 8, 16, …, 512, 1024 and stops at 1024.
constexpr int kFirstScreenPower = 8;
// An axis of at most 65535 pixels cut into pieces of at least 32 (the last ones smaller).
constexpr int kMaxAxisPieces = 2100;

// A tile's place in the graph and the size of its texture, gathered before any tile is created.
struct TilePlace {
    int x;
    int y;
    int width;
    int height;
};

// Yields 1 when the key's DrawValid or the Mode is 1. SplitTextureAxis then keeps the device's
// full maximum size and can use one piece even for axes wider than the screen.
int TexturesSplitFor(const GraphRecord& graph) {
    return graph.Key.DrawValid == 1 || graph.Mode == 1 ? 1 : 0;
}

// A square-only device gets every tile as squares of its smaller side; the rest of a tile's
// area goes to further squares at the end of the list.
void MakeSquare(std::vector<TilePlace>* places) {
    // The size is read again on each pass, so squares pushed at the end are visited as well; they
    // are already square and are skipped.
    for (std::size_t i = 0; i < places->size(); ++i) {
        // Copied by value because push_back below may reallocate the vector and leave a reference
        // dangling.
        TilePlace place = (*places)[i];
        if (place.width == place.height) {
            continue;
        }
        const int side = std::min(place.width, place.height);
        (*places)[i] = {place.x, place.y, side, side};
        const bool wide = place.width > place.height;
        // Example: a 128x32 place becomes a 32x32 square at x, and extra = 128/32 - 1 = 3 squares
        // are added at x+32, x+64 and x+96. Integer division drops any rest that is not a whole
        // square.
        const int extra = (wide ? place.width : place.height) / side - 1;
        for (int k = 1; k <= extra; ++k) {
            places->push_back({wide ? place.x + k * side : place.x,
                               wide ? place.y : place.y + k * side, side, side});
        }
    }
}

// Callers pass the current TileCount, so after a failed build only the tiles made so far are
// deleted. The count is reset, and the handles left in Tiles are no longer counted.
void DeleteTiles(GraphRecord* graph, int count) {
    for (int index = 0; index < count; ++index) {
        DeleteSurface3DData(graph->Tiles[index]);
    }
    graph->TileCount = 0;
}

// The part of a parent tile's span [t, t + s) inside the window [a, a + n): where it starts in
// the new graph, where in the tile, and its length (0: none).
struct AxisPart {
    int start = 0;
    int offset = 0;
    int length = 0;
};

// Example with a tile at t=64, s=64 and a window at a=100, n=50. Since t < a, the result is start
// 0, offset 36, and length 128-100 = 28. A tile at t=128 instead gives start 28, offset 0, length
// 150-128 = 22.
AxisPart PartOf(int t, int s, int a, int n) {
    if (t >= a) {
        if (t >= a + n) {
            return {};
        }
        return {t - a, 0, t + s >= a + n ? a + n - t : s};
    }
    if (t + s <= a) {
        return {};
    }
    return {0, a - t, t + s >= a + n ? n : t + s - a};
}

}  // namespace

// Without a parent, the tile gets its own texture of texture_width x texture_height. With a
// parent, the tile shares the parent's texture and adds the parent's TexX/TexY and SourceX/SourceY
// to its own offsets, and the texture sizes go unused. Returns the new handle, or the failure
// result.
int AddSurface3DData(int texture_width, int texture_height, int x, int y, int width, int height,
                     int source_x, int source_y, int owner, const Surface3DData* parent,
                     int texture_x, int texture_y, const FormatKey* key) {
    if (direct3d.Direct3D == nullptr) {
        return WriteLog(kNo3DEngineText);
    }
    // The table is checked for room first, so a full table is logged as such rather than as an
    // allocation failure.
    if (surfaces_3d.count() == Surface3DDataTable::kSize) {
        return WriteLog(kTooMany3DGraphsText);
    }
    Surface3DData* tile = nullptr;
    const int handle = surfaces_3d.Add(&tile);
    if (handle < 0) {
        return WriteLog(kNoMemoryInAddSurface3DText);
    }
    if (parent == nullptr) {
        tile->SurfaceHandle =
            AddSurfaceData(1, texture_width, texture_height, draw_settings.transparent_colour, key);
        if (tile->SurfaceHandle < 0) {
            // The slot is freed again so that no tile without a texture is left in the table.
            surfaces_3d.Remove(handle);
            return -1;
        }
    } else {
        tile->SurfaceHandle = parent->SurfaceHandle;
        // Adds a reference that DeleteSurface3DData releases. The shared texture is deleted only
        // when the last tile using it goes.
        AddSurfaceDataRef(parent->SurfaceHandle);
        texture_x += parent->TexX;
        texture_y += parent->TexY;
        source_x += parent->SourceX;
        source_y += parent->SourceY;
    }
    // Negative values clamp to 0, and values above 65535 wrap when cast to 16 bits.
    auto u16 = [](int value) { return static_cast<std::uint16_t>(std::max(value, 0)); };
    tile->X = u16(x);
    tile->Y = u16(y);
    tile->Width = u16(width);
    tile->Height = u16(height);
    tile->SourceX = u16(source_x);
    tile->SourceY = u16(source_y);
    tile->TexX = u16(texture_x);
    tile->TexY = u16(texture_y);
    tile->OwnerGraph = owner;
    const SurfaceData* data = GetSurfaceData(tile->SurfaceHandle);
    // Texture coordinates are normalised by the texture's own size. For example, TexX 32 with
    // Width 64 in a 128-wide texture gives left 0.25 and right 0.75.
    const float across = 1.0f / static_cast<float>(data->Width);
    const float down = 1.0f / static_cast<float>(data->Height);
    const float left = static_cast<float>(tile->TexX) * across;
    const float right = static_cast<float>(tile->TexX + tile->Width) * across;
    const float top = static_cast<float>(tile->TexY) * down;
    const float bottom = static_cast<float>(tile->TexY + tile->Height) * down;
    const auto fx = static_cast<float>(tile->X);
    const auto fy = static_cast<float>(tile->Y);
    const auto fw = static_cast<float>(tile->Width);
    const auto fh = static_cast<float>(tile->Height);
    constexpr std::uint32_t kWhite = 0xFFFFFFFF;
    tile->Vertices[0] = {fx, fy, 0.0f, 1.0f, kWhite, left, top};
    tile->Vertices[1] = {fx + fw, fy, 0.0f, 1.0f, kWhite, right, top};
    tile->Vertices[2] = {fx, fy + fh, 0.0f, 1.0f, kWhite, left, bottom};
    tile->Vertices[3] = {fx + fw, fy + fh, 0.0f, 1.0f, kWhite, right, bottom};
    return handle;
}

Surface3DData* GetSurface3DData(int handle) {
    return surfaces_3d.Find(handle);
}

// Returns -1 for an unknown handle, otherwise the table's Remove result. The texture is deleted
// only when releasing this tile's reference leaves none.
int DeleteSurface3DData(int handle) {
    Surface3DData* tile = GetSurface3DData(handle);
    if (tile == nullptr) {
        return -1;
    }
    if (ReleaseSurfaceDataRef(tile->SurfaceHandle) == 0) {
        DeleteSurfaceData(tile->SurfaceHandle);
    }
    return surfaces_3d.Remove(handle);
}

platform::DisplaySurface* GetTileTexture(const Surface3DData& tile) {
    const SurfaceData* data = GetSurfaceData(tile.SurfaceHandle);
    return data != nullptr ? data->Surface : nullptr;
}

void SetTileSideFlags(Surface3DData* tile, int graph_width, int graph_height) {
    // The diagonal runs from (0, h) to (w, 0). For a 100x50 graph, a corner at (60, 10) is tested
    // against 50 - 60*0.5 = 20; since 10 <= 20, its flag is 1.
    const double ratio = static_cast<double>(graph_height) / graph_width;
    for (int corner = 0; corner < 4; ++corner) {
        const double x = tile->Vertices[corner].x;
        const double y = tile->Vertices[corner].y;
        tile->SideFlags[corner] = y <= graph_height - x * ratio ? 1 : 0;
    }
}

int SplitTextureAxis(int length, int* sizes, int single) {
    if (direct3d.SingleTextureSwitch == 1) {
        single = 1;
    }
    const auto min_size = static_cast<int>(direct3d.MinTextureSize);
    const auto max_size = static_cast<int>(direct3d.MaxTextureSize);
    int screen_width = 0;
    GetScreenResolution(&screen_width, nullptr);
    const int m = std::max(min_size, kSmallestPiece);
    // Short axis: a single piece, halved from m while it stays above MinTextureSize and still
    // covers the length. With MinTextureSize 8 and length 10: 32, then 16, and it stops there
    // because 8 < 10.
    if (length <= m) {
        int c = m;
        while (min_size < c && c / 2 >= length) {
            c /= 2;
        }
        sizes[0] = c;
        return 1;
    }
    int largest = max_size;
    // Unless a single texture is wanted, the piece size is capped at the screen width rounded up
    // to a power of two, if that fits the device. A nonzero override replaces either cap.
    if (single != 1 && screen_width <= max_size) {
        largest = kFirstScreenPower;
        while (largest < screen_width) {
            largest *= 2;
        }
    }
    if (direct3d.TextureSizeOverride != 0) {
        largest = static_cast<int>(direct3d.TextureSizeOverride);
    }
    int c = largest;
    // Halves from the cap until a piece fits within the length or reaches the floor m.
    while (largest > m && c > length && c > m) {
        c /= 2;
    }
    // One piece covers the whole axis. Example: cap 1024 and length 300 give c = 256; since 256 <
    // 300, the piece is 512.
    if ((single == 1 || length < screen_width) && 2 * c <= largest) {
        sizes[0] = c < length ? 2 * c : c;
        return 1;
    }
    int i = 0;
    int rest = length;
    while (i < kMaxAxisPieces) {
        sizes[i] = c;
        rest -= c;
        if (rest <= 0) {
            break;
        }
        // The remaining length is near a whole piece, so the last piece is doubled instead of
        // splitting further. Example: cap 1024, length 1500 gives 1024, then c shrinks to 256; the
        // remaining 220 exceeds 192, so the pieces become 1024 + 512.
        if (rest > (3 * c) / 4 && c < largest) {
            sizes[i] = 2 * c;
            break;
        }
        // The next pieces shrink toward the remaining length, but never below m.
        while (rest < c && c > m) {
            c /= 2;
        }
        ++i;
    }
    // Two equal last pieces merge into one of twice the size when that still fits under the cap.
    if (i > 0 && sizes[i - 1] == sizes[i] && 2 * sizes[i - 1] <= largest) {
        --i;
        sizes[i] *= 2;
    }
    return i + 1;
}

int BuildGraphTextures(GraphRecord* graph) {
    if (direct3d.Direct3D == nullptr) {
        return -1;
    }
    const int single = TexturesSplitFor(*graph);
    std::vector<int> widths(kMaxAxisPieces);
    std::vector<int> heights(kMaxAxisPieces);
    const int across = SplitTextureAxis(graph->Width, widths.data(), single);
    const int down = SplitTextureAxis(graph->Height, heights.data(), single);
    // Checked before any texture is made, so an oversized grid allocates nothing.
    if (across * down > kMaxGraphTiles) {
        return WriteLogFormat(kTooManyTilesFormat, kMaxGraphTiles);
    }
    std::vector<TilePlace> places;
    // Places go row by row, each row left to right. Each coordinate is the running sum of the
    // piece sizes before it.
    for (int row = 0, y = 0; row < down; y += heights[row++]) {
        for (int column = 0, x = 0; column < across; x += widths[column++]) {
            places.push_back({x, y, widths[column], heights[row]});
        }
    }
    if ((direct3d.DeviceDesc.texture_caps & platform::kTextureSquareOnly) != 0) {
        MakeSquare(&places);
        // Squaring adds places, so the limit is checked again.
        if (places.size() > kMaxGraphTiles) {
            return WriteLogFormat(kTooManyTilesFormat, kMaxGraphTiles);
        }
    }
    // Reset so that a failure below deletes only the tiles of this build.
    graph->TileCount = 0;
    for (const TilePlace& place : places) {
        // Edge tiles cover only the graph's remaining pixels. For a 1500-wide graph split 1024 +
        // 512, the second column starts at x 1024 and covers 476 of its 512 columns.
        const int covered_width = std::min(place.width, graph->Width - place.x);
        const int covered_height = std::min(place.height, graph->Height - place.y);
        const int tile = AddSurface3DData(place.width, place.height, place.x, place.y,
                                          covered_width, covered_height, place.x, place.y,
                                          graph->Handle, nullptr, 0, 0, &graph->Key);
        if (tile < 0) {
            DeleteTiles(graph, graph->TileCount);
            return -1;
        }
        SetTileSideFlags(GetSurface3DData(tile), graph->Width, graph->Height);
        graph->Tiles[graph->TileCount++] = tile;
    }
    return 0;
}

int DeriveGraphTextures(GraphRecord* graph, int x, int y, int width, int height,
                        const GraphRecord* source) {
    if (direct3d.Direct3D == nullptr) {
        return -1;
    }
    // The pending vertex batch is drawn and the scene ended before new tiles are made.
    FlushVertexBatch();
    EndScene3D();
    graph->TileCount = 0;
    for (int index = 0; index < source->TileCount; ++index) {
        const Surface3DData* parent = GetSurface3DData(source->Tiles[index]);
        if (parent == nullptr) {
            DeleteTiles(graph, graph->TileCount);
            return -1;
        }
        // With a single source tile, the whole window is taken from it at offset (x, y), with the
        // window's own size and no clipping to the tile.
        AxisPart across{0, x, width};
        AxisPart down{0, y, height};
        if (source->TileCount != 1) {
            // Only source tiles that overlap the window yield a tile. Example: a parent tile at X
            // 64, width 64, with window x 100, width 50, gives a tile at 0 of width 28, at texture
            // and source offset 36 beyond the parent's.
            across = PartOf(parent->X, parent->Width, x, width);
            down = PartOf(parent->Y, parent->Height, y, height);
            if (across.length == 0 || down.length == 0) {
                continue;
            }
        }
        const int tile = AddSurface3DData(0, 0, across.start, down.start, across.length,
                                          down.length, across.offset, down.offset, graph->Handle,
                                          parent, across.offset, down.offset, nullptr);
        if (tile < 0) {
            DeleteTiles(graph, graph->TileCount);
            return -1;
        }
        SetTileSideFlags(GetSurface3DData(tile), graph->Width, graph->Height);
        graph->Tiles[graph->TileCount++] = tile;
    }
    return 0;
}

// Always returns 0, even when a tile handle is no longer valid.
int DeleteGraphTextures(GraphRecord* graph) {
    DeleteTiles(graph, graph->TileCount);
    return 0;
}

int DeleteAllSurfaces3D() {
    if (direct3d.Direct3D == nullptr) {
        return -1;
    }
    // The end of the used slots is read once. Empty slots yield a negative handle and are skipped.
    const int end = surfaces_3d.used_end();
    for (int slot = 0; slot < end; ++slot) {
        const int handle = surfaces_3d.HandleInSlot(slot);
        if (handle >= 0) {
            DeleteSurface3DData(handle);
        }
    }
    return 0;
}

}  // namespace layer
