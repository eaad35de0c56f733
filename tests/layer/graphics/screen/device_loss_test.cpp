// The full rebuild after a lost display on the software screens: every graph flagged lost and
// the restore handler asked to load the pictures again.
#include <gtest/gtest.h>

#include "layer/graphics/graphs/graph_record.h"
#include "layer/graphics/graphs/graph_restore.h"
#include "platform/display/display_hooks.h"
#include "platform/files/game_path.h"
#include "tests/layer/graphics/software_screen_fixture.h"
#include "tests/support/temp_tree.h"

namespace {

// Counts how many times CountingHandler has run. It is a global that lives across tests, so SetUp
// sets it back to zero.
int handler_calls = 0;
// Holds the count argument from the latest CountingHandler call. It is only meaningful once
// handler_calls is above zero.
int handler_count = 0;

// Stands in as a restore handler. The first test expects exactly one call, with 3: the number of
// graphs SetUp creates.
void CountingHandler(int count) {
    ++handler_calls;
    handler_count = count;
}

// Ignores its coordinates, so every pixel of the written picture is 0x008080. Any screen pixel
// covered by the reloaded picture must then read that value.
std::uint32_t Teal(int, int) {
    return 0x008080;
}

class DeviceLoss : public test::SoftwareScreens {
  protected:
    // The base screens come first, then the display object is made and linked and the layer is
    // marked as started. The built-in reload is chosen before any graph exists. After that come
    // three graphs: one read from a file, one derived from it, and one blank that has no file to
    // reload from.
    void SetUp() override {
        SoftwareScreens::SetUp();
        platform::CreateDisplayObject(&layer::direct_draw.object_storage.display);
        layer::direct_draw.object = &layer::direct_draw.object_storage;
        layer::direct_draw.flags.started = 1;
        // As the layer start does: the built-in reload.
        layer::SetGraphRestoreHandler(nullptr);
        tree_.write("pic.bmp", test::Bmp24(8, 4, Teal));
        // The graph is opened through the game-path form of the temp tree's disk path.
        path_ = platform::DiskPathToGamePath((tree_.root() / "pic.bmp").string());
        from_file_ = layer::OpenGraphFile(path_.c_str(), 0, 0, 0);
        sub_graph_ = layer::DeriveSubGraph(2, 1, 4, 2, from_file_);
        blank_ = layer::NewGraph(8, 8, 0);
        // No handler has run during setup, but this global may still hold a count from an earlier
        // test.
        handler_calls = 0;
    }
    void TearDown() override {
        // Clears the handler before the base teardown, so a CountingHandler set by a test never
        // outlives that test.
        layer::SetGraphRestoreHandler(nullptr);
        SoftwareScreens::TearDown();
    }

    // 1 means the graph is flagged lost; 0 means it has been restored or was never lost.
    static int Lost(int graph) { return layer::GetGraphRecord(graph)->LostFlag; }

    test::TempTree tree_;
    std::string path_;
    int from_file_ = -1;
    int sub_graph_ = -1;
    int blank_ = -1;
};

TEST_F(DeviceLoss, CustomHandlerIsAskedAndBuiltInReloadStillWorks) {
    ASSERT_GE(from_file_, 0);
    ASSERT_GE(sub_graph_, 0);
    layer::SetGraphRestoreHandler(CountingHandler);
    platform::SimulateDisplayLoss();
    // A custom handler takes over from the built-in reload: it is called, but the file graph stays
    // flagged.
    EXPECT_EQ(layer::RecreateGraphicsAfterLoss(), 0);
    EXPECT_EQ(handler_calls, 1);
    EXPECT_EQ(handler_count, 3);
    EXPECT_EQ(Lost(from_file_), 1);
    // Runs the built-in reload by hand. This clears the file graph and the graph derived from it,
    // but not the blank graph, which has nothing to load.
    EXPECT_EQ(layer::RestoreAllGraphs(), 0);
    EXPECT_EQ(Lost(from_file_), 0);
    EXPECT_EQ(Lost(sub_graph_), 0);
    EXPECT_EQ(Lost(blank_), 1);
    layer::PutGraph(0, 0, sub_graph_, 0);
    // The back screen pixel must be Teal's colour, which proves the derived graph draws real
    // picture data again.
    EXPECT_EQ(BackPixel(3, 1), 0x008080u);
}

TEST_F(DeviceLoss, NullHandlerBringsBackTheBuiltInReload) {
    layer::SetGraphRestoreHandler(CountingHandler);
    // Setting null after a custom handler puts the built-in reload back. The file graph is then
    // cleared without the counter ever moving.
    layer::SetGraphRestoreHandler(nullptr);
    EXPECT_EQ(layer::RecreateGraphicsAfterLoss(), 0);
    EXPECT_EQ(handler_calls, 0);
    EXPECT_EQ(Lost(from_file_), 0);
    EXPECT_EQ(Lost(blank_), 1);
}

TEST_F(DeviceLoss, MissingFileClearsTheFlagAndKeepsTheGraph) {
    // With its file gone, the reload cannot read the picture. The recreate still returns 0, clears
    // the flag and leaves the handle live.
    std::filesystem::remove(tree_.root() / "pic.bmp");
    EXPECT_EQ(layer::RecreateGraphicsAfterLoss(), 0);
    EXPECT_EQ(Lost(from_file_), 0);
    EXPECT_EQ(layer::IsGraphHandleLive(from_file_), 1);
}

}  // namespace
