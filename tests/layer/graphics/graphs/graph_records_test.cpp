/*
 * Creates, derives and disposes graphs under 32-bit software graphics, then checks the records,
 * handles, counts and shared surface data this leaves. The fixture starts and stops graphics
 * around each test, so handles and counts begin afresh. GraphFlags sets the new-graph defaults and
 * creates one graph per FlagCase. It then compares that graph's key flags, mode word and software
 * image colour type with the case. DataOf follows a record's first tile to its surface data and
 * returns null when that tile is gone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "layer/graphics/drawing/draw_setters.h"
#include "layer/graphics/graphs/graph_lifecycle.h"
#include "layer/graphics/graphs/surface_data.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/software/surface_2d.h"
#include "tests/layer/graphics/graphics_fixture.h"

namespace {

using layer::FormatKey;
using layer::GraphRecord;

const layer::SurfaceData* DataOf(const GraphRecord* graph) {
    const layer::Surface2D* tile = layer::GetSurface2D(graph->Tiles[0]);
    return tile != nullptr ? layer::GetSurfaceData(tile->SurfaceDataHandle) : nullptr;
}

class SoftwareGraphs : public testing::Test {
  protected:
    void SetUp() override { test::StartSoftwareGraphics(32); }
    void TearDown() override { test::StopGraphics(); }
};

// One table row: four inputs for the new-graph settings and CreateGraphSurfaces, then the five
// values expected back.
struct FlagCase {
    const char* name;
    int draw_valid_option;
    int mode_word;
    int alpha_default;
    int alpha_channel;
    // Expected AlphaChFlag, DrawValid, AlphaTestFlag, BlendGraphFlag, MEMIMG colour type.
    int alpha;
    int draw_valid;
    int alpha_test;
    int blend;
    int colour_type;

    // Lets gtest print the case name, instead of raw bytes, when a case fails.
    friend void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }
};

class GraphFlags : public SoftwareGraphs, public testing::WithParamInterface<FlagCase> {};

TEST_P(GraphFlags, FollowTheDefaults) {
    const FlagCase& c = GetParam();
    // The settings are made before creation, since the record's key is checked against them
    // straight after CreateGraphSurfaces.
    layer::SetNewGraphDrawValidOption(c.draw_valid_option);
    layer::SetNewGraphModeWord(c.mode_word);
    layer::SetNewGraphAlphaTestFlag(c.alpha_default);
    const int graph = layer::CreateGraphSurfaces(8, 4, 1, c.alpha_channel, 0);
    const GraphRecord* record = layer::GetGraphRecord(graph);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Key.TextureFlag, 0);
    EXPECT_EQ(record->Key.AlphaChFlag, c.alpha);
    EXPECT_EQ(record->Key.DrawValid, c.draw_valid);
    EXPECT_EQ(record->Key.AlphaTestFlag, c.alpha_test);
    EXPECT_EQ(record->Key.BlendGraphFlag, c.blend);
    EXPECT_EQ(record->Mode, c.mode_word);
    const layer::SurfaceData* data = DataOf(record);
    ASSERT_NE(data, nullptr);
    // Every case expects a software image, whatever its flags.
    EXPECT_EQ(data->MemImgFlag, 1);
    EXPECT_EQ(data->Image.Body->ColorType, c.colour_type);
}

// A row reads: draw-valid option, mode word, alpha-test default, alpha channel request, then
// expected alpha, draw valid, alpha test, blend and colour type. DrawValidForcesNoAlpha asks for
// an alpha channel yet expects none, and a mode word of 1 alone brings the blend flag and colour
// type 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphFlags,
    testing::Values(FlagCase{"Plain", 0, 0, 1, 0, 0, 0, 1, 0, 1},
                    FlagCase{"WithAlpha", 0, 0, 1, 1, 1, 0, 1, 0, 1},
                    FlagCase{"NoAlphaTest", 0, 0, 0, 0, 0, 0, 0, 0, 1},
                    FlagCase{"DrawValidForcesNoAlpha", 1, 0, 1, 1, 0, 1, 0, 0, 1},
                    FlagCase{"FlaggedLoadIsABlendGraph", 0, 1, 1, 0, 0, 0, 1, 1, 2}),
    [](const testing::TestParamInfo<FlagCase>& info) { return info.param.name; });

TEST_F(SoftwareGraphs, NewGraphIsNeverTextureBasedWithoutA3DDevice) {
    // Both values of the no-texture argument give a non-texture 32-bit graph under software
    // graphics.
    for (const int no_texture : {0, 1}) {
        const GraphRecord* record = layer::GetGraphRecord(layer::NewGraph(4, 4, no_texture));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->Key.TextureFlag, 0);
        EXPECT_EQ(record->Key.ColorBitDepth, 32);
    }
    EXPECT_EQ(layer::IsTextureDrawingActive(), 0);
}

TEST_F(SoftwareGraphs, HandlesStartAfreshWithManagement) {
    // The exact handle values are checked, so any change to how handles are numbered, or to their
    // reset at the start of graphics, shows up here.
    EXPECT_EQ(layer::NewGraph(4, 4, 1), 0x08000000);
    EXPECT_EQ(layer::NewGraph(4, 4, 1), 0x08010001);
    EXPECT_EQ(layer::GetGraphCount(), 2);
}

TEST_F(SoftwareGraphs, DisposeRefusesScreensAndStaleHandles) {
    const int surfaces_before = layer::CountSurfaces2D();
    const int graph = layer::NewGraph(4, 4, 1);
    // The two screen targets are not disposable graphs, so both are refused.
    EXPECT_EQ(layer::DisposeGraph(layer::kDrawTargetBack, 0), -1);
    EXPECT_EQ(layer::DisposeGraph(layer::kDrawTargetFront, 0), -1);
    EXPECT_EQ(layer::DisposeGraph(graph, 0), 0);
    // A second dispose of the same handle fails, and the surface count returning to its start
    // shows that the first dispose freed the graph's 2D surface.
    EXPECT_EQ(layer::DisposeGraph(graph, 0), -1);
    EXPECT_EQ(layer::CountSurfaces2D(), surfaces_before);
}

TEST_F(SoftwareGraphs, NoticesAreWrittenByTheWholesaleDeletion) {
    // Starting at 7 shows both writes: registering sets each notice to 0, and the wholesale
    // deletion sets each to 1, for a sum of 3.
    int notices[3] = {7, 7, 7};
    for (int& notice : notices) {
        layer::SetGraphDeleteNotice(layer::NewGraph(2, 2, 1), &notice);
        EXPECT_EQ(notice, 0);
    }
    layer::DisposeAllGraphs(0);
    EXPECT_EQ(notices[0] + notices[1] + notices[2], 3);
    EXPECT_EQ(layer::GetGraphCount(), 0);
}

TEST_F(SoftwareGraphs, SizesOutsideSixteenBitsLeaveNoRecord) {
    for (const int width : {0, -3, 65536}) {
        EXPECT_EQ(layer::NewGraph(width, 4, 1), -1) << width;
    }
    EXPECT_EQ(layer::GetGraphCount(), 0);
    // Slot end staying 0 shows that a refused size does not take a table slot.
    EXPECT_EQ(layer::GetGraphSlotEnd(), 0);
}

TEST_F(SoftwareGraphs, DerivationLimitsAndClipping) {
    const int source = layer::NewGraph(10, 6, 1);
    // On a 10 by 6 source, a start at x 10 or y 6 (one past the edge), a negative start and a zero
    // width are all refused.
    EXPECT_EQ(layer::DeriveSubGraph(10, 0, 2, 2, source), -1);
    EXPECT_EQ(layer::DeriveSubGraph(-1, 0, 2, 2, source), -1);
    EXPECT_EQ(layer::DeriveSubGraph(0, 6, 2, 2, source), -1);
    EXPECT_EQ(layer::DeriveSubGraph(2, 2, 0, 2, source), -1);
    int width = 0;
    int height = 0;
    // An 8 by 8 request at (7, 4) is clipped to what remains of the source: 10 - 7 = 3 wide and 6
    // - 4 = 2 high, while SourceX keeps the start column.
    const int derived = layer::DeriveSubGraph(7, 4, 8, 8, source);
    ASSERT_GE(derived, 0);
    layer::GetGraphDimensions(derived, &width, &height);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(layer::GetGraphRecord(derived)->SourceX, 7);
}

TEST_F(SoftwareGraphs, DerivedGraphKeepsItsPixelsAfterTheParentGoes) {
    const int source = layer::NewGraph(4, 4, 1);
    layer::FillGraphColour(source, 10, 20, 30, 255);
    const int derived = layer::DeriveSubGraph(1, 1, 2, 2, source);
    ASSERT_GE(derived, 0);
    // After the parent is disposed, the derived graph's surface data stays valid with one
    // reference left.
    ASSERT_EQ(layer::DisposeGraph(source, 0), 0);
    const layer::SurfaceData* data = DataOf(layer::GetGraphRecord(derived));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->RefCount, 1);
    ASSERT_EQ(layer::TestMemImgValid(&data->Image), 1);
    std::uint32_t pixel = 0;
    // Reads the pixel at (1, 1) of that image; the fill 10, 20, 30 packs to 0x0A141E.
    std::memcpy(&pixel, data->Image.Pixels + data->Image.Body->Pitch + 4, 4);
    EXPECT_EQ(pixel & 0xFFFFFF, 0x0A141Eu);
}

TEST_F(SoftwareGraphs, AFailedDerivationLeavesNoRecord) {
    const int source = layer::NewGraph(4, 4, 1);
    // Deleting the source's tile behind its record makes the derivation fail, and the count of 1
    // shows that only the source record remains.
    layer::DeleteSurface2D(layer::GetGraphRecord(source)->Tiles[0]);
    EXPECT_EQ(layer::DeriveSubGraph(0, 0, 2, 2, source), -1);
    EXPECT_EQ(layer::GetGraphCount(), 1);
}

TEST_F(SoftwareGraphs, ManagementEndDeletesEverything) {
    layer::NewGraph(4, 4, 1);
    // A derived graph is included, so the end must free graphs, 2D surfaces and surface data
    // alike; all three counts return to zero.
    layer::DeriveSubGraph(0, 0, 2, 2, layer::NewGraph(4, 4, 1));
    layer::EndGraphicsManagement();
    EXPECT_EQ(layer::GetGraphCount(), 0);
    EXPECT_EQ(layer::CountSurfaces2D(), 0);
    EXPECT_EQ(layer::graphics_core.surface_data.count(), 0);
}

}  // namespace
