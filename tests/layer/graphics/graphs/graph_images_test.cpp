/*
 * Loads pictures into graphs from files and from memory, then checks the software pixels, the log
 * and standard-error messages, and the held-picture byte budget that results. A second fixture
 * writes an in-memory XRGB image into graphs at chosen placements. GraphFiles switches the current
 * folder to a temporary tree before any test runs, so relative paths such as Data\\pic.bmp resolve
 * there. That tree holds a picture, its same-sized alpha companion, a mismatched companion and a
 * text file, and the fixture then starts 32-bit software graphics. GraphPixel reads one pixel back
 * by following the record to its first tile and on to that tile's surface data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "layer/graphics/graphs/graph_lifecycle.h"
#include "layer/graphics/graphs/held_pictures.h"
#include "layer/graphics/graphs/surface_data.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/software/picture_writers_2d.h"
#include "layer/graphics/software/surface_2d.h"
#include "layer/media/images/image_creation.h"
#include "layer/media/images/image_pixels.h"
#include "platform/files/file_system.h"
#include "platform/files/game_path.h"
#include "tests/layer/core/log_capture.h"
#include "tests/layer/graphics/graphics_fixture.h"
#include "tests/support/sjis.h"

namespace {

using layer::GraphRecord;

// Red grows by 40 per column and green by 60 per row over a fixed blue of 0x11, so every pixel of
// a 4 by 3 picture differs; (3, 2) gives 0x787811.
std::uint32_t Colour(int x, int y) {
    return static_cast<std::uint32_t>(x * 40) << 16 | static_cast<std::uint32_t>(y * 60) << 8 |
           0x11;
}

// The alpha companion: its red channel is the alpha.
std::uint32_t Alpha(int x, int y) {
    // Red is 50 per column plus 10 per row, which over 4 by 3 gives twelve distinct values; (3, 2)
    // puts 170 in the red byte.
    return static_cast<std::uint32_t>(x * 50 + y * 10) << 16;
}

// The 32-bit pixel (x, y) of a graph's software picture.
std::uint32_t GraphPixel(int graph, int x, int y) {
    // Only the first tile is read, so x and y must lie inside it; rows are stepped by the image
    // pitch, and memcpy reads the four bytes without assuming the address is aligned for a 32-bit
    // load.
    const GraphRecord* record = layer::GetGraphRecord(graph);
    const layer::Surface2D* tile = layer::GetSurface2D(record->Tiles[0]);
    const layer::SurfaceData* data = layer::GetSurfaceData(tile->SurfaceDataHandle);
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, data->Image.Pixels + y * data->Image.Body->Pitch + x * 4, 4);
    return pixel;
}

class GraphFiles : public test::LogCapture {
  protected:
    void SetUp() override {
        LogCapture::SetUp();
        // The previous folder is saved before switching, so TearDown can put it back for the next
        // test.
        previous_ = platform::GetCurrentFolder();
        ASSERT_TRUE(
            platform::SetCurrentFolder(platform::DiskPathToGamePath(files_.root().string())));
        // The same Colour picture is written twice, once with a matching 4 by 3 _a companion and
        // once with a 5 by 3 one, so the two opens differ only in the companion's size.
        files_.write("Data/pic.bmp", test::Bmp24(4, 3, Colour));
        files_.write("Data/pic_a.bmp", test::Bmp24(4, 3, Alpha));
        files_.write("Data/odd.bmp", test::Bmp24(4, 3, Colour));
        files_.write("Data/odd_a.bmp", test::Bmp24(5, 3, Alpha));
        files_.write("Data/text.bmp", "not a picture at all");
        test::StartSoftwareGraphics(32);
    }
    void TearDown() override {
        // TearDown undoes SetUp in reverse: graphics stop before the folder is restored and the
        // log capture ends last.
        test::StopGraphics();
        platform::SetCurrentFolder(previous_);
        LogCapture::TearDown();
    }

    test::TempTree files_;
    std::string previous_;
};

TEST_F(GraphFiles, ImageWithItsCompanionGivesPixelsWithAlpha) {
    const int graph = layer::OpenGraphFile("Data\\pic.bmp", 1, 0, 0);
    ASSERT_GE(graph, 0);
    const GraphRecord* record = layer::GetGraphRecord(graph);
    EXPECT_EQ(record->Key.AlphaChFlag, 1);
    EXPECT_EQ(record->FileName, "Data\\pic.bmp");
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            // The companion's red byte becomes the top byte of each pixel: at (3, 2), alpha 170
            // and colour 0x787811 give 0xAA787811.
            EXPECT_EQ(GraphPixel(graph, x, y), (Alpha(x, y) << 8) | Colour(x, y)) << x << "," << y;
        }
    }
}

TEST_F(GraphFiles, ACompanionOfAnotherSizeIsRefused) {
    // A companion of another size fails the whole load, and the count check shows that no record
    // is left behind.
    EXPECT_EQ(layer::OpenGraphFile("Data\\odd.bmp", 1, 0, 0), -1);
    EXPECT_EQ(layer::GetGraphCount(), 0);
}

TEST_F(GraphFiles, AFileThatIsNoPictureIsLogged) {
    EXPECT_EQ(layer::OpenGraphFile("Data\\text.bmp", 1, 0, 0), -1);
    // The expected text goes through test::Sjis because the log holds its messages in that
    // encoding.
    EXPECT_NE(ReadLog().find(
                  test::Sjis(u8"右記のグラフィックファイルのロードに失敗しました：Data\\text.bmp")),
              std::string::npos);
}

TEST_F(GraphFiles, AMissingFileIsLogged) {
    // A missing file gets a different message from a file that exists but does not decode.
    EXPECT_EQ(layer::OpenGraphFile("Data\\none.bmp", 1, 0, 0), -1);
    EXPECT_NE(ReadLog().find(test::Sjis(u8"グラフィックファイル Data\\none.bmp がありません")),
              std::string::npos);
}

// The pictures held are counted at 4 bytes a pixel; one that would take them past 2 GiB is
// refused and named, and deleting graphs gives their part back.
TEST_F(GraphFiles, APictureTakingTheHeldPicturesPast2GiBIsRefusedAndNamed) {
    // The 4 by 3 picture at 4 bytes a pixel counts as 48 bytes.
    constexpr std::int64_t kPicture = 4 * 3 * 4;
    const std::int64_t before = layer::HeldPictureBytes();
    GraphRecord filler;
    // Holding up to the limit minus 47 leaves one byte too few for the 48-byte picture, so this
    // open must be refused.
    layer::HoldPicture(&filler, layer::kMaxHeldPictureBytes - before - kPicture + 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(layer::OpenGraphFile("Data\\pic.bmp", 1, 0, 0), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Data\\pic.bmp: refused"),
              std::string::npos);
    EXPECT_EQ(layer::GetGraphCount(), 0);
    layer::ReleasePicture(&filler);
    // Held again at exactly the limit minus 48, the same picture now fits and brings the total to
    // the limit itself, so reaching the limit is allowed.
    layer::HoldPicture(&filler, layer::kMaxHeldPictureBytes - before - kPicture);
    const int graph = layer::OpenGraphFile("Data\\pic.bmp", 1, 0, 0);
    ASSERT_GE(graph, 0);
    EXPECT_EQ(layer::HeldPictureBytes(), layer::kMaxHeldPictureBytes);
    // Releasing the filler and disposing the graph must bring the count back to its start, so
    // neither keeps bytes held.
    layer::ReleasePicture(&filler);
    EXPECT_EQ(layer::DisposeGraph(graph, 0), 0);
    EXPECT_EQ(layer::HeldPictureBytes(), before);
}

TEST_F(GraphFiles, MemoryImagesMirrorWhenAsked) {
    const std::string bmp = test::Bmp24(4, 3, Colour);
    // This call, ending in 1, 1, gives a picture mirrored left to right: on the 4-wide image,
    // pixel (0, 1) holds the source's (3, 1).
    const int graph =
        layer::CreateGraphFromMemory(bmp.data(), static_cast<int>(bmp.size()), nullptr, 0, 1, 1);
    ASSERT_GE(graph, 0);
    EXPECT_EQ(GraphPixel(graph, 0, 1) & 0xFFFFFF, Colour(3, 1));
    const std::string alpha = test::Bmp24(2, 2, Alpha);
    // A 2 by 2 alpha picture beside the 4 by 3 colour picture is refused, just as the mismatched
    // companion file was.
    EXPECT_EQ(layer::CreateGraphFromMemory(bmp.data(), static_cast<int>(bmp.size()), alpha.data(),
                                           static_cast<int>(alpha.size()), 1, 0),
              -1);
}

class PictureWriters : public testing::Test {
  protected:
    void SetUp() override {
        test::StartSoftwareGraphics(32);
        layer::CreateXrgb32Image(20, 4, &picture_);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 20; ++x) {
                // Each source pixel gets red x * 10 and green y, so any pixel read back shows the
                // column and row it came from: column 17, row 2 is red 170, green 2.
                layer::WriteImagePixel(&picture_, x, y, x * 10, y, 0, 255);
            }
        }
    }
    void TearDown() override {
        layer::FreeGraphImage(&picture_);
        test::StopGraphics();
    }
    layer::GraphImage picture_;
};

TEST_F(PictureWriters, PlacementLeftOfTheGraphWritesTheLaterColumns) {
    const int graph = layer::NewGraph(8, 4, 1);
    // Filling black first means any red read back was written by the picture.
    layer::FillGraphColour(graph, 0, 0, 0, 255);
    layer::PictureSource source;
    source.colour = &picture_;
    // Placed at x = -10, the first 10 source columns fall left of the graph, and graph column c
    // receives source column c + 10.
    ASSERT_EQ(layer::WriteImageToGraphSurfaces2D(source, {0, 0, 20, 4}, -10, 0,
                                                 layer::GetGraphRecord(graph)),
              0);
    // Column 0 takes source column 10, which is red 100; column 7, row 2 takes source column 17,
    // which is red 170 and green 2.
    EXPECT_EQ(GraphPixel(graph, 0, 0) >> 16 & 0xFF, 100u);
    EXPECT_EQ(GraphPixel(graph, 7, 2) >> 16 & 0xFF, 170u);
    EXPECT_EQ(GraphPixel(graph, 7, 2) >> 8 & 0xFF, 2u);
}

TEST_F(PictureWriters, PlacementOutsideWritesNothing) {
    const int graph = layer::NewGraph(8, 4, 1);
    layer::FillGraphColour(graph, 1, 2, 3, 255);
    layer::PictureSource source;
    source.colour = &picture_;
    // At x = 8 on an 8-wide graph every column lands past the right edge, yet the call still
    // returns 0.
    EXPECT_EQ(layer::WriteImageToGraphSurfaces2D(source, {0, 0, 20, 4}, 8, 0,
                                                 layer::GetGraphRecord(graph)),
              0);
    // The fill 1, 2, 3 survives in the last pixel, so nothing was written.
    EXPECT_EQ(GraphPixel(graph, 7, 3) & 0xFFFFFF, 0x010203u);
}

TEST_F(PictureWriters, GraphFromImageRecordHoldsTheImage) {
    const int graph = layer::GraphFromImageRecord(&picture_);
    ASSERT_GE(graph, 0);
    // The last pixel, (19, 3), has red 190 and green 3, giving 0xBE0300, so the graph holds the
    // whole 20 by 4 image.
    EXPECT_EQ(GraphPixel(graph, 19, 3) & 0xFFFFFF, 0xBE0300u);
    EXPECT_EQ(layer::GetGraphRecord(graph)->FileName, "");
}

}  // namespace
