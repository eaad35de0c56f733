// The vertex batch on the recording device: its capacities, the grid strips' index lists, free
// quads, the blend image's border of 255, which hides everything, and a batch sent before what
// it reads is freed or filled.
#include <gtest/gtest.h>

#include "layer/graphics/graphs/graph_lifecycle.h"
#include "tests/layer/graphics/direct3d_fixture.h"

namespace {

using platform::VertexLayout;

class VertexBatch : public test::Direct3DScreens {
  protected:
    // Quads of the layout until the first send: the vertices it carried.
    static std::int64_t FirstSendOf(VertexLayout layout) {
        layer::DeviceState& state = Device();
        state.BatchFormat = layout;
        state.BatchCount = 0;
        state.Request.SkipDraw = 0;
        test::Recording().calls.clear();
        while (test::Recording().Count("DrawPrimitive") == 0) {
            layer::ReserveBatch(&state, platform::Primitive::kTriangleList, 6);
        }
        return test::Recording().Calls("DrawPrimitive")[0]->args[1];
    }

    static std::vector<std::uint16_t> GridIndices(int columns, int rows) {
        std::vector<platform::TexturedVertex> grid(static_cast<std::size_t>(columns * rows));
        test::Recording().calls.clear();
        EXPECT_EQ(layer::DrawGridStrips(0, columns, grid.data(), rows), 0);
        std::vector<std::uint16_t> all;
        for (const test::DeviceCall* call : test::Recording().Calls("DrawIndexedPrimitive")) {
            all.insert(all.end(), call->indices.begin(), call->indices.end());
        }
        return all;
    }
};

TEST_F(VertexBatch, EachLayoutIsSentJustBeforeItWouldFill) {
    EXPECT_EQ(FirstSendOf(VertexLayout::kTextured), 389 * 6);
    EXPECT_EQ(FirstSendOf(VertexLayout::kBlend), 272 * 6);
    EXPECT_EQ(FirstSendOf(VertexLayout::kPlain), 537 * 6);
}

TEST_F(VertexBatch, GridStripsJoinRowPairsWithDegenerateIndices) {
    EXPECT_EQ(GridIndices(2, 2), (std::vector<std::uint16_t>{2, 0, 3, 1}));
    EXPECT_EQ(GridIndices(3, 3),
              (std::vector<std::uint16_t>{3, 0, 4, 1, 5, 2, 2, 6, 6, 3, 7, 4, 8, 5}));
    const std::vector<std::uint16_t> eight = GridIndices(8, 8);
    EXPECT_EQ(eight.size(), 7u * 16 + 6 + 6);
    EXPECT_EQ(test::Recording().Count("DrawIndexedPrimitive"), 1);
}

TEST_F(VertexBatch, LongGridsAreSentInListsOfAtMostAThousand) {
    GridIndices(100, 6);
    const auto sends = test::Recording().Calls("DrawIndexedPrimitive");
    ASSERT_EQ(sends.size(), 2u);
    EXPECT_EQ(sends[0]->args[2], 807);
    EXPECT_EQ(sends[1]->args[2], 200);
    EXPECT_EQ(sends[0]->args[1], 600);
}

TEST_F(VertexBatch, GridsBelowTwoByTwoAreRefused) {
    platform::TexturedVertex grid[4] = {};
    EXPECT_EQ(layer::DrawGridStrips(0, 1, grid, 4), -1);
    EXPECT_EQ(layer::DrawGridStrips(0, 4, grid, 1), -1);
    EXPECT_EQ(test::Recording().Count("DrawIndexedPrimitive"), 0);
}

TEST_F(VertexBatch, AParallelogramIsTwoTrianglesAndOtherQuadsAGrid) {
    const int graph = Graph(16, 16, 0x808080);
    const layer::GraphRecord* record = layer::GetGraphRecord(graph);
    const float parallelogram[8] = {10.0f, 10.0f, 40.0f, 10.3f, 12.0f, 40.0f, 42.0f, 40.3f};
    layer::DrawTileQuad3D(record->Tiles[0], parallelogram);
    EXPECT_EQ(Device().BatchCount, 6);
    layer::FlushVertexBatch();
    test::Recording().calls.clear();
    const float kite[8] = {10.0f, 10.0f, 60.0f, 0.0f, 0.0f, 60.0f, 80.0f, 80.0f};
    layer::DrawTileQuad3D(record->Tiles[0], kite);
    const auto grids = test::Recording().Calls("DrawIndexedPrimitive");
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0]->args[1], 64);
}

TEST_F(VertexBatch, AMirroredParallelogramHasItsWindingSwapped) {
    const int graph = Graph(16, 16, 0x808080);
    const layer::GraphRecord* record = layer::GetGraphRecord(graph);
    // Right and left exchanged: both signed areas are negative.
    const float mirrored[8] = {40.0f, 10.0f, 10.0f, 10.0f, 40.0f, 40.0f, 10.0f, 40.0f};
    layer::DrawTileQuad3D(record->Tiles[0], mirrored);
    layer::FlushVertexBatch();
    const auto draws = test::Recording().Calls("DrawPrimitive");
    ASSERT_EQ(draws.size(), 1u);
    using V = platform::TexturedVertex;
    // Top-left, bottom-left, top-right; bottom-right, top-right, bottom-left.
    EXPECT_EQ(draws[0]->VertexAt<V>(1).x, 40.0f);
    EXPECT_EQ(draws[0]->VertexAt<V>(1).y, 40.0f);
    EXPECT_EQ(draws[0]->VertexAt<V>(2).x, 10.0f);
    EXPECT_EQ(draws[0]->VertexAt<V>(2).y, 10.0f);
    EXPECT_EQ(draws[0]->VertexAt<V>(0).diffuse, layer::draw_settings.draw_colour);
}

// Border 255 hides what the blend image covers: a send forced by a full batch draws nothing
// either.
TEST_F(VertexBatch, BorderTwoFiftyFiveDrawsNothingEvenFromAFullBatch) {
    const int blend = Graph(16, 16, 0x808080);
    const int graph = Graph(16, 16, 0xFF0000);
    layer::SetBlendImage(blend, 255, 1);
    for (int i = 0; i < 300; ++i) {
        layer::PutGraph(i % 600, 10, graph, 0);
    }
    layer::FlushVertexBatch();
    EXPECT_EQ(test::Recording().Count("DrawPrimitive"), 0);
    layer::SetBlendImage(-1, 0, 0);
    layer::PutGraph(0, 10, graph, 0);
    layer::FlushVertexBatch();
    EXPECT_EQ(test::Recording().Count("DrawPrimitive"), 1);
}

// A graph's draw waits in the batch while the graph is filled or freed: the batch is sent first,
// and a freed graph's texture is bound nowhere afterwards. Freeing a graph the batch does not
// read leaves it waiting.
TEST_F(VertexBatch, AWaitingDrawIsSentBeforeItsGraphIsFilledOrFreed) {
    for (const bool freed : {false, true}) {
        SCOPED_TRACE(freed ? "freed" : "filled");
        const int drawn = Graph(16, 16, 0x808080);
        const int other = Graph(16, 16, 0x404040);
        const layer::GraphRecord* record = layer::GetGraphRecord(drawn);
        const platform::DisplaySurface* texture =
            layer::GetTileTexture(*layer::GetSurface3DData(record->Tiles[0]));
        layer::PutGraph(10, 10, drawn, 0);
        test::Recording().calls.clear();
        layer::DisposeGraph(other, 0);
        EXPECT_EQ(Device().BatchCount, 6);
        EXPECT_EQ(test::Recording().Count("DrawPrimitive"), 0);
        if (freed) {
            layer::DisposeGraph(drawn, 0);
        } else {
            layer::FillGraphColour(drawn, 255, 0, 0, 255);
        }
        ASSERT_EQ(test::Recording().Count("DrawPrimitive"), 1);
        EXPECT_EQ(Device().BatchCount, 0);
        if (freed) {
            const auto unbound = test::Recording().Calls("SetTexture");
            ASSERT_EQ(unbound.size(), 1u);
            EXPECT_EQ(unbound[0]->surface, nullptr);
            EXPECT_EQ(Device().DrawTexture, nullptr);
            for (const layer::CachedStage& stage : Device().Stages)
                EXPECT_NE(stage.texture, texture);
        } else {
            EXPECT_EQ(Device().DrawTexture, texture);
            layer::DisposeGraph(drawn, 0);
        }
    }
}

}  // namespace
