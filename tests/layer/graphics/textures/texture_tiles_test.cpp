// Texture tiles on the recording device: how axes are cut, the tile limit, square-only
// devices, derived tiles sharing textures, pictures and movie frames written across tiles.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "layer/graphics/graphs/graph_lifecycle.h"
#include "layer/graphics/graphs/surface_data.h"
#include "layer/media/images/image_creation.h"
#include "layer/media/images/image_loading.h"
#include "tests/layer/graphics/direct3d_fixture.h"

namespace {

class TextureTiles : public test::Direct3DScreens {
  protected:
    // The buffer has room for 64 sizes, and the vector is cut down to the count the split returns;
    // `single` is handed on unchanged.
    static std::vector<int> Split(int length, int single = 0) {
        std::vector<int> sizes(64);
        const int count = layer::SplitTextureAxis(length, sizes.data(), single);
        sizes.resize(static_cast<std::size_t>(count));
        return sizes;
    }

    static const layer::Surface3DData& TileOf(int graph, int index) {
        return *layer::GetSurface3DData(layer::GetGraphRecord(graph)->Tiles[index]);
    }
};

// Lengths are covered by power-of-two pieces: 640 is exactly 512 + 128, 700 needs a further 64 to
// reach 704, while 300, 480 and 1000 each take one piece rounded up, and 20 rounds up to 32.
TEST_F(TextureTiles, AxesSplitByTheDeviceAndScreenLimits) {
    EXPECT_EQ(Split(640), (std::vector<int>{512, 128}));
    EXPECT_EQ(Split(700), (std::vector<int>{512, 128, 64}));
    EXPECT_EQ(Split(300), (std::vector<int>{512}));
    EXPECT_EQ(Split(20), (std::vector<int>{32}));
    EXPECT_EQ(Split(480), (std::vector<int>{512}));
    EXPECT_EQ(Split(1000), (std::vector<int>{1024}));
}

// 640 splits into 512 and 128 across while 480 stays one 512 piece down, giving two tiles; the
// second starts at x 512, and its bottom v is 480 / 512 = 0.9375 because only 480 of the texture's
// 512 rows are used.
TEST_F(TextureTiles, AScreenSizedGraphIsTwoTiles) {
    const int graph = layer::NewGraph(640, 480, 0);
    ASSERT_GE(graph, 0);
    ASSERT_EQ(layer::GetGraphRecord(graph)->TileCount, 2);
    EXPECT_EQ(TileOf(graph, 0).Width, 512);
    EXPECT_EQ(TileOf(graph, 1).X, 512);
    EXPECT_EQ(TileOf(graph, 1).Width, 128);
    EXPECT_EQ(TileOf(graph, 1).Height, 480);
    EXPECT_FLOAT_EQ(TileOf(graph, 1).Vertices[3].v, 480.0f / 512.0f);
}

// With a 32 limit, 288 x 256 would need 9 x 8 = 72 tiles; the graph is refused with -1, the log
// names the limit, and the unchanged 3D surface count shows nothing is kept from the attempt.
TEST_F(TextureTiles, MoreThanSixtyFourTilesAreRefused) {
    layer::direct3d.MaxTextureSize = 32;
    const int count = layer::surfaces_3d.count();
    EXPECT_EQ(layer::NewGraph(288, 256, 0), -1);
    EXPECT_TRUE(Logged("64"));
    EXPECT_EQ(layer::surfaces_3d.count(), count);
}

// A 512 x 256 graph on a square-only device is cut into two 256 x 256 tiles, the second starting
// at x 256.
TEST_F(TextureTiles, ASquareOnlyDeviceCutsWideTilesIntoSquares) {
    layer::direct3d.DeviceDesc.texture_caps |= platform::kTextureSquareOnly;
    const int graph = layer::NewGraph(512, 256, 0);
    ASSERT_EQ(layer::GetGraphRecord(graph)->TileCount, 2);
    EXPECT_EQ(TileOf(graph, 0).Width, 256);
    EXPECT_EQ(TileOf(graph, 1).X, 256);
    EXPECT_EQ(TileOf(graph, 1).Height, 256);
}

// The 20 x 20 child at (10, 10) of a 32 x 32 parent reuses the parent's surface, with u and v
// running from 10/32 to 30/32; the surface lives until its last user is disposed, so freeing the
// parent first still leaves the child's texels readable.
TEST_F(TextureTiles, ADerivedGraphSharesItsParentsTextureAndOutlivesIt) {
    const int parent = Graph(32, 32, 0x123456);
    const int child = layer::DeriveSubGraph(10, 10, 20, 20, parent);
    ASSERT_GE(child, 0);
    const layer::Surface3DData& tile = TileOf(child, 0);
    EXPECT_EQ(tile.SurfaceHandle, TileOf(parent, 0).SurfaceHandle);
    EXPECT_FLOAT_EQ(tile.Vertices[0].u, 10.0f / 32.0f);
    EXPECT_FLOAT_EQ(tile.Vertices[0].v, 10.0f / 32.0f);
    EXPECT_FLOAT_EQ(tile.Vertices[3].u, 30.0f / 32.0f);
    const int surface = tile.SurfaceHandle;
    layer::DisposeGraph(parent, 0);
    EXPECT_NE(layer::GetSurfaceData(surface), nullptr);
    EXPECT_EQ(TileTexel(TileOf(child, 0), 15, 15) & 0xFFFFFF, 0x123456u);
    layer::DisposeGraph(child, 0);
    EXPECT_EQ(layer::GetSurfaceData(surface), nullptr);
}

// The 40 x 8 picture placed at x 492 straddles the 512 seam: red columns 492 to 511 land at the
// end of tile 0 and blue columns 512 to 531 at tile 1's x 0 to 19, while tile 1's x 20 is left
// untouched at 0.
TEST_F(TextureTiles, ARectangleAcrossTheSeamReachesBothTiles) {
    const int graph = layer::NewGraph(640, 64, 0);
    ASSERT_EQ(layer::GetGraphRecord(graph)->TileCount, 2);
    const std::string file =
        test::Bmp24(40, 8, [](int x, int) { return x < 20 ? 0xFF0000u : 0x0000FFu; });
    layer::GraphImage image;
    ASSERT_EQ(layer::LoadImageData(nullptr, file.data(), static_cast<int>(file.size()), 1, 0, 0,
                                   &image, nullptr, nullptr),
              0);
    layer::PictureSource source;
    source.colour = &image;
    ASSERT_EQ(layer::WriteImageToGraph(source, nullptr, {0, 0, 40, 8}, 492, 4, graph, 0), 0);
    EXPECT_EQ(TileTexel(TileOf(graph, 0), 500, 5) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(TileTexel(TileOf(graph, 0), 511, 5) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(TileTexel(TileOf(graph, 1), 0, 5) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(TileTexel(TileOf(graph, 1), 19, 5) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(TileTexel(TileOf(graph, 1), 20, 5) & 0xFFFFFF, 0u);
    layer::FreeGraphImage(&image);
}

// A movie frame carrying its alpha beside the picture: the right half's red is the alpha.
TEST_F(TextureTiles, AMovieFrameWithAlphaBesideFillsColourAndAlpha) {
    // The 8 x 2 frame holds colour in its left four columns and alpha in the red byte of its right
    // four; at (3, 0) the colour is 0x204060 + 3 and the alpha is 3 * 60 = 180 = 0xB4, while
    // column 0's alpha is 0.
    const int graph = layer::CreateGraphSurfaces(4, 2, 1, 1, 0);
    ASSERT_GE(graph, 0);
    layer::GraphImage frame;
    ASSERT_EQ(layer::CreateXrgb32Image(8, 2, &frame), 0);
    for (int y = 0; y < 2; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(frame.pixels + y * frame.pitch);
        for (int x = 0; x < 4; ++x) {
            row[x] = 0x00204060u + static_cast<std::uint32_t>(x);
            row[x + 4] = static_cast<std::uint32_t>(x * 60) << 16;
        }
    }
    ASSERT_EQ(layer::UpdateMovieFrameTiles(frame, 1, layer::GetGraphRecord(graph)), 0);
    const layer::Surface3DData& tile = TileOf(graph, 0);
    EXPECT_EQ(TileTexel(tile, 0, 1), 0x00204060u);
    EXPECT_EQ(TileTexel(tile, 3, 0), 0xB4204063u);
    layer::FreeGraphImage(&frame);
}

// While the target is unusable the fill still returns 0 but leaves the green texels as they were;
// once it is usable again, the same call turns them red.
TEST_F(TextureTiles, FillingWhileTheTargetIsUnusableDoesNothing) {
    const int graph = Graph(8, 8, 0x00FF00);
    layer::direct3d.TargetUnusable = 1;
    EXPECT_EQ(layer::FillGraphColour(graph, 255, 0, 0, 255), 0);
    layer::direct3d.TargetUnusable = 0;
    EXPECT_EQ(TileTexel(TileOf(graph, 0), 4, 4) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(layer::FillGraphColour(graph, 255, 0, 0, 255), 0);
    EXPECT_EQ(TileTexel(TileOf(graph, 0), 4, 4) & 0xFFFFFF, 0xFF0000u);
}

}  // namespace
