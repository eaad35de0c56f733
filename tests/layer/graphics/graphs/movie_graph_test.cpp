// Graphs that show movies: opened from image paths, drawn at the frame due, on the software
// screens and on the display surfaces, 32- and 16-bit. What a movie graph draws is compared
// with what a picture graph of the frame's colour draws by the same route.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "layer/core/core_settings.h"
#include "layer/core/files/file_lifecycle.h"
#include "layer/core/system/system_info.h"
#include "layer/graphics/graphs/graph_record.h"
#include "layer/graphics/screen/display_side.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/media/media_services.h"
#include "layer/media/movies/movie_handles.h"
#include "layer/softrender/blits/blend_tables.h"
#include "platform/display/display_hooks.h"
#include "platform/files/file_system.h"
#include "tests/layer/core/archives/qva_fixture.h"
#include "tests/layer/core/log_capture.h"
#include "tests/layer/graphics/graphics_fixture.h"
#include "tests/layer/media/theora/theora_clip_files.h"
#include "tests/support/movie_clip_kinds.h"
#include "tests/support/sjis.h"
#include "tools/lib/media_writers/movie_clip_writer.h"
#include "tools/lib/media_writers/sound_tones.h"
#include "tools/lib/media_writers/wav_writer.h"

namespace {

// The test clock counts nanoseconds (kMillisecond below is 1,000,000), so one period is 100 ms:
// one frame of the 10 fps clip written in SetUp.
constexpr std::uint64_t kFramePeriod = 100'000'000;
// References are drawn 200 pixels to the right, clear of the graph at x 0, which is at most 96
// wide here.
constexpr int kReferenceX = 200;

enum class Route { kSoftware32, kSoftware16, kDisplay32, kDisplay16 };

const char* RouteName(Route route) {
    // The names follow the enum's order, since the enum value indexes the array.
    constexpr const char* kNames[] = {"Software32", "Software16", "Display32", "Display16"};
    return kNames[static_cast<int>(route)];
}

std::uint32_t Rgb(const tools::YuvColour& colour) {
    // Only the 24 colour bits are kept, as ColourGraph writes them into a 24-bit BMP.
    return test::TableXrgb(colour) & 0xFFFFFF;
}

class MovieGraphs : public test::LogCapture {
  protected:
    void SetUp() override {
        LogCapture::SetUp();
        previous_folder_ = platform::GetCurrentFolder();
        // Relative clip names resolve inside the temporary tree while the test runs.
        platform::SetCurrentFolder(platform::DiskPathToGamePath(tree.root().string()));
        layer::BuildYuvTables();
        // A started, windowed 640 by 480 client on a 1920 by 1080 desktop is set up before any
        // route starts graphics.
        layer::core_settings.started = 1;
        layer::window_state.window_mode = 1;
        layer::window_state.client_rect = {0, 0, 640, 480};
        layer::system_info.desktop_width = 1920;
        layer::system_info.desktop_height = 1080;
        // A 32 by 16 clip, 12 frames long at 10 frames a second with a keyframe every 5 frames, so
        // frames 0 to 11 can be reached by advancing whole periods.
        tools::TheoraClipOptions options;
        options.coded_width = 32;
        options.coded_height = 16;
        options.frame_count = 12;
        options.fps_numerator = 10;
        options.keyframe_interval = 5;
        clip_ = tools::WriteTheoraClip(options).bytes;
        test::WriteClipFile(tree, "movie.ogv", clip_);
    }
    void TearDown() override {
        // The alpha-beside option is global, so it is cleared here for the tests that follow the
        // one that sets it.
        layer::movie_alpha_beside_option = 0;
        // Main surfaces are released before graphics stop, undoing Start.
        layer::ReleaseMainSurfaces();
        test::StopGraphics();
        layer::core_settings.started = 0;
        layer::window_state.window_mode = 0;
        layer::ResetFileSystem();
        platform::SetCurrentFolder(previous_folder_);
        LogCapture::TearDown();
    }

    void Start(Route route) {
        route_ = route;
        // Software routes build the blend tables and main surfaces and draw to the back screen
        // clipped to 640 by 480; display routes start the display screens, forced to R5G6B5 only
        // for 16 bits.
        if (route == Route::kSoftware32 || route == Route::kSoftware16) {
            test::StartSoftwareGraphics(route == Route::kSoftware16 ? 16 : 32);
            layer::BuildBlendTables();
            layer::CreateMainSurfaces();
            layer::SelectDrawTarget(layer::kDrawTargetBack);
            layer::SetDrawClipRect(0, 0, 640, 480);
        } else {
            test::StartDisplayScreens(route == Route::kDisplay16
                                          ? platform::ForcedDisplayFormat::kR5G6B5
                                          : platform::ForcedDisplayFormat::kNone,
                                      1);
        }
    }

    bool Software() const { return route_ == Route::kSoftware32 || route_ == Route::kSoftware16; }

    // The raw pixels of a rectangle of the back screen, row after row.
    std::vector<std::uint32_t> BackPixels(int left, int top, int width, int height) const {
        std::vector<std::uint32_t> pixels;
        const std::uint8_t* rows = nullptr;
        int pitch = 0;
        int bytes = 0;
        platform::SurfaceDescription locked;
        if (Software()) {
            // The software back screen is read straight from its image; the display back surface
            // must be locked read-only, then unlocked after copying.
            const layer::MEMIMG& image = layer::direct_draw.back_image;
            rows = image.Pixels;
            pitch = image.Body->Pitch;
            bytes = layer::MemImgBytesPerPixel(image);
        } else {
            platform::LockSurface(layer::direct_draw.back, nullptr, &locked,
                                  platform::kLockReadOnly);
            rows = locked.pixels;
            pitch = locked.pitch;
            // Bytes per pixel come from the format's bit count, so 16 bits gives 2.
            bytes = static_cast<int>(locked.format.rgb_bit_count / 8);
        }
        for (int y = top; y < top + height; ++y) {
            for (int x = left; x < left + width; ++x) {
                std::uint32_t pixel = 0;
                // Only that many bytes are copied into a zeroed word, so 16-bit pixels compare
                // with the rest of the word zero.
                std::memcpy(&pixel, rows + y * pitch + x * bytes, static_cast<std::size_t>(bytes));
                pixels.push_back(pixel);
            }
        }
        if (!Software()) {
            platform::UnlockSurface(layer::direct_draw.back);
        }
        return pixels;
    }

    // A picture graph of one colour, with an alpha picture of another when given.
    static int ColourGraph(int width, int height, std::uint32_t colour, int alpha = -1) {
        // The alpha picture is always built but only passed when alpha is 0 or more; its red
        // channel carries the alpha.
        const std::string file = test::Bmp24(width, height, [colour](int, int) { return colour; });
        const std::string alpha_file = test::Bmp24(
            width, height, [alpha](int, int) { return static_cast<std::uint32_t>(alpha) << 16; });
        return layer::CreateGraphFromMemory(
            file.data(), static_cast<int>(file.size()), alpha >= 0 ? alpha_file.data() : nullptr,
            alpha >= 0 ? static_cast<int>(alpha_file.size()) : 0, 0, 0);
    }

    // Draws the graph at (0, 0) and the reference at (kReferenceX, 0) onto black and expects
    // the same pixels.
    void ExpectSameDrawing(int graph, int reference, int transparent = 0) {
        int width = 0;
        int height = 0;
        // The size comes from the reference, so the comparison covers exactly the area the
        // reference covers.
        layer::GetGraphDimensions(reference, &width, &height);
        // Clearing a 640 by 64 band to black first means both drawings land on the same
        // background.
        layer::PutBox(0, 0, 640, 64, 0, 1);
        ASSERT_EQ(layer::PutGraph(0, 0, graph, transparent), 0);
        ASSERT_EQ(layer::PutGraph(kReferenceX, 0, reference, transparent), 0);
        // Comparing raw pixels drawn by the same route keeps the check independent of the screen
        // format.
        EXPECT_EQ(BackPixels(0, 0, width, height), BackPixels(kReferenceX, 0, width, height));
    }

    int MovieOf(int graph) const { return layer::GetGraphRecord(graph)->Movie; }

    // The graph of the clip plays from its first frame; `frames` periods later.
    void PlayFor(int graph, int frames) {
        // Play starts from the first frame, and advancing the clock by n periods brings frame n
        // due: 4 periods is 400 ms.
        layer::PlayMovie(MovieOf(graph), 1);
        clock.Advance(frames * kFramePeriod);
    }

    Route route_ = Route::kSoftware32;
    std::string previous_folder_;
    std::vector<std::uint8_t> clip_;
};

class MovieGraphRoutes : public MovieGraphs, public testing::WithParamInterface<Route> {
  protected:
    void SetUp() override {
        MovieGraphs::SetUp();
        Start(GetParam());
    }
};

TEST_P(MovieGraphRoutes, AMovieGraphShowsFrameZeroThenTheFrameDue) {
    const int graph = layer::OpenGraphFile("movie.ogv", 1, 0, 0);
    ASSERT_GE(graph, 0);
    int width = 0;
    int height = 0;
    layer::GetGraphDimensions(graph, &width, &height);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 16);
    ExpectSameDrawing(graph, ColourGraph(32, 16, Rgb(tools::ClipFrameColour(0))));
    PlayFor(graph, 4);
    ExpectSameDrawing(graph, ColourGraph(32, 16, Rgb(tools::ClipFrameColour(4))));
    // Five more periods without replaying reach frame 9, so the playing movie keeps following the
    // clock.
    clock.Advance(5 * kFramePeriod);
    ExpectSameDrawing(graph, ColourGraph(32, 16, Rgb(tools::ClipFrameColour(9))));
}

// Each kind shows its first frame before it plays, then the frame due, and keeps the frame
// it stands on across a display change. Frame n of these clips shows n + 7.
TEST_P(MovieGraphRoutes, MoviesOfTheOtherFormatsShowTheFrameDue) {
    // The frame number our counting pattern shows where the graph was drawn at (0, 0).
    const auto drawn_frame = [&](int graph) {
        layer::PutBox(0, 0, 640, 64, 0, 1);
        EXPECT_EQ(layer::PutGraph(0, 0, graph, 0), 0);
        // Row 8 across the first 96 columns is read, and the counting pattern is decoded from its
        // green channel.
        const std::vector<std::uint32_t> row = BackPixels(0, 8, 96, 1);
        const bool wide = GetParam() == Route::kSoftware32 || GetParam() == Route::kDisplay32;
        return tools::ReadCountingPattern(96, [&](int x, int) {
            // 32-bit routes take green from bits 8 to 15; 16-bit routes take the six green bits at
            // 5 to 10 and scale them to 0 to 255, so 63 becomes 255 and 32 becomes 129.
            return static_cast<int>(wide ? row[x] >> 8 & 0xFF : (row[x] >> 5 & 0x3F) * 255 / 63);
        });
    };
    // What a display change does to the movies: their streams released and opened again,
    // and their graphs given the frame anew.
    const auto rebuild_display = [] {
        // Every stream is released and reopened, then delivered frames are forgotten, so each
        // graph must be given its frame again.
        layer::ReleaseAllMovieStreams();
        ASSERT_EQ(layer::ReopenAllMovieStreams(), 0);
        layer::ForgetDeliveredMovieFrames();
    };
    constexpr std::uint64_t kMillisecond = 1'000'000;
    for (const test::MovieClipCase& kind : test::kMovieClipCases) {
        SCOPED_TRACE(kind.name);
        tools::MovieClipOptions options;
        options.kind = kind.kind;
        options.first_number = 7;
        const std::vector<std::uint8_t> clip = tools::WriteMovieClip(options);
        tree.write(kind.name, std::string(clip.begin(), clip.end()));
        const int graph = layer::OpenGraphFile(kind.name, 1, 0, 0);
        ASSERT_GE(graph, 0) << ReadLog();
        int width = 0;
        int height = 0;
        layer::GetGraphDimensions(graph, &width, &height);
        // These clips are 96 by 64, unlike the 32 by 16 Theora clip.
        EXPECT_EQ(width, 96);
        EXPECT_EQ(height, 64);
        EXPECT_EQ(drawn_frame(graph), 7) << "before it plays";
        layer::PlayMovie(MovieOf(graph), 1);
        // The first draw after play starts has its result ignored; checks resume only once the
        // clock has moved.
        drawn_frame(graph);
        clock.Advance(20 * kMillisecond);
        // 20 ms in, the first frame, showing 7, is still due.
        EXPECT_EQ(drawn_frame(graph), 7);
        clock.Advance(400 * kMillisecond);
        // At 420 ms in total, the frame showing 17 (frame 10) is due.
        EXPECT_EQ(drawn_frame(graph), 17);
        // The movie is suspended before the rebuild, so the check shows that the frame it stands
        // on, 17, comes back after the display change.
        layer::SuspendMovie(MovieOf(graph), 0);
        rebuild_display();
        EXPECT_EQ(drawn_frame(graph), 17) << "after a display change";
        // Each kind's graph is disposed before the next kind is written and opened.
        layer::DisposeGraph(graph, 0);
    }
}

TEST_P(MovieGraphRoutes, WithItsAlphaBesideAMovieGraphIsTheColourHalf) {
    // With the option on, the 32-wide clip opens as a 16-wide graph with an alpha channel.
    layer::movie_alpha_beside_option = 1;
    const int graph = layer::OpenGraphFile("movie.ogv", 1, 0, 0);
    ASSERT_GE(graph, 0);
    int width = 0;
    int height = 0;
    layer::GetGraphDimensions(graph, &width, &height);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(layer::GetGraphRecord(graph)->Key.AlphaChFlag, 1);
    PlayFor(graph, 6);
    const std::uint32_t colour = Rgb(tools::ClipFrameColour(6));
    // The reference takes the frame's red value as its alpha, and both are drawn with transparency
    // flag 1.
    ExpectSameDrawing(graph, ColourGraph(16, 16, colour, static_cast<int>(colour >> 16)), 1);
}

TEST_P(MovieGraphRoutes, AGraphDerivedFromAMovieGraphShowsTheFrameDue) {
    const int graph = layer::OpenGraphFile("movie.ogv", 1, 0, 0);
    // The 12 by 10 part at (4, 2) lies inside the 32 by 16 movie, so it is not clipped, and it
    // must follow its parent's frames.
    const int part = layer::DeriveSubGraph(4, 2, 12, 10, graph);
    ASSERT_GE(part, 0);
    PlayFor(graph, 3);
    ExpectSameDrawing(part, ColourGraph(12, 10, Rgb(tools::ClipFrameColour(3))));
}

INSTANTIATE_TEST_SUITE_P(Routes, MovieGraphRoutes,
                         testing::Values(Route::kSoftware32, Route::kSoftware16, Route::kDisplay32,
                                         Route::kDisplay16),
                         [](const testing::TestParamInfo<Route>& info) {
                             return std::string(RouteName(info.param));
                         });

TEST_F(MovieGraphs, AMovieInsideAnArchivePlays) {
    // The archive is written once stored and once compressed; graphics and the file system start
    // and reset inside the loop, so each pass opens its own archive.
    for (const bool store : {false, true}) {
        SCOPED_TRACE(store ? "stored" : "compressed");
        tools::QvaWriteOptions options;
        options.store = store;
        const std::string bytes(clip_.begin(), clip_.end());
        tree.write("Movies.qva",
                   tools::WriteQvaArchive(test::QvaFolder("", {test::QvaFile("clip.ogv", bytes)}),
                                          options));
        Start(Route::kSoftware32);
        // Choosing the current folder as the archive folder lets Movies\\clip.ogv be read from
        // Movies.qva.
        layer::ChooseArchiveFolder(".");
        const int graph = layer::OpenGraphFile("Movies\\clip.ogv", 1, 0, 0);
        ASSERT_GE(graph, 0);
        ExpectSameDrawing(graph, ColourGraph(32, 16, Rgb(tools::ClipFrameColour(0))));
        PlayFor(graph, 7);
        ExpectSameDrawing(graph, ColourGraph(32, 16, Rgb(tools::ClipFrameColour(7))));
        // Graphics stop and the file system resets at the end of each pass, so the next pass can
        // start them again.
        layer::ReleaseMainSurfaces();
        test::StopGraphics();
        layer::ResetFileSystem();
    }
}

TEST_F(MovieGraphs, AFileThatIsNeitherPictureNorTheoraLogsThreeLines) {
    Start(Route::kSoftware32);
    // Bytes that begin like an AVI header but hold no playable streams.
    tree.write("movie.avi", "RIFF....AVI LIST");
    EXPECT_EQ(layer::OpenGraphFile("movie.avi", 1, 0, 0), -1);
    const std::string log = ReadLog();
    std::size_t at = 0;
    for (const char8_t* line : {u8"ファイル:movie.avi が開けませんでした",
                                u8"ムービーファイルオープン処理時にエラーが発生しました",
                                u8"右記のグラフィックファイルのロードに失敗しました：movie.avi"}) {
        // Each search starts where the previous line was found, so the three lines must appear in
        // this order.
        at = log.find(test::Sjis(line), at);
        ASSERT_NE(at, std::string::npos) << reinterpret_cast<const char*>(line);
    }
    EXPECT_EQ(layer::GetGraphCount(), 0);
}

// A file that is there but opens neither as a picture nor as a movie is named on standard
// error with what is wrong; a missing one is only logged.
TEST_F(MovieGraphs, AFileThatOpensAsNeitherIsNamed) {
    Start(Route::kSoftware32);
    // The first 200 bytes of the valid clip make a Theora file that is cut short.
    const std::vector<std::uint8_t> cut_clip(clip_.begin(), clip_.begin() + 200);
    test::WriteClipFile(tree, "cut.ogv", cut_clip);
    tree.write("movie.avi", "RIFF....AVI LIST");
    // The explicit length keeps the embedded zero bytes, which a plain literal would end at.
    tree.write("cut.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16));
    tree.write("empty.avi", "");
    const std::vector<std::uint8_t> wav = tools::WriteWav(tools::SineTone(1, 22050, 440, 0.5, 0.3));
    tree.write("tone.avi", std::string(wav.begin(), wav.end()));
    tools::MovieClipOptions sound_only;
    sound_only.kind = tools::MovieClipKind::kAvi;
    sound_only.picture = false;
    // A clip with sound only, which brings the no-picture-stream message.
    const std::vector<std::uint8_t> sound = tools::WriteMovieClip(sound_only);
    ASSERT_FALSE(sound.empty());
    tree.write("sound.avi", std::string(sound.begin(), sound.end()));
    tools::MovieClipOptions h264;
    h264.kind = tools::MovieClipKind::kMp4H264;
    const std::vector<std::uint8_t> mp4 = tools::WriteMovieClip(h264);
    // Only the first half of an MP4 file is written.
    tree.write("half.mp4", std::string(mp4.begin(), mp4.begin() + mp4.size() / 2));
    // Each file is paired with the exact standard-error text expected; the missing file expects
    // none, as it is only logged.
    const struct {
        const char* file;
        const char* line;
    } cases[] = {
        {"cut.ogv", "cut.ogv: a damaged or unsupported Ogg Theora movie\n"},
        {"movie.avi",
         "movie.avi: not a PNG, JPEG, BMP, TGA or DDS image, nor a movie this player plays: "
         "Invalid data found when processing input\n"},
        {"empty.avi",
         "empty.avi: not a PNG, JPEG, BMP, TGA or DDS image, nor a movie this player plays: "
         "Invalid data found when processing input\n"},
        {"tone.avi",
         "tone.avi: not a PNG, JPEG, BMP, TGA or DDS image, nor a movie this player plays: "
         "WAV / WAVE (Waveform Audio) is no movie container\n"},
        {"sound.avi",
         "sound.avi: not a PNG, JPEG, BMP, TGA or DDS image, nor a movie this player plays: "
         "no picture stream that decodes\n"},
        {"half.mp4",
         "half.mp4: not a PNG, JPEG, BMP, TGA or DDS image, nor a movie this player plays: "
         "Invalid data found when processing input\n"},
        {"cut.png", "cut.png: a damaged or unsupported PNG image\n"},
        {"missing.ogv", ""},
    };
    for (const auto& [file, line] : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(layer::OpenGraphFile(file, 1, 0, 0), -1) << file;
        // The whole captured text is compared, so any extra output on standard error fails the
        // case.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), line) << file;
    }
    EXPECT_EQ(layer::GetGraphCount(), 0);
}

TEST_F(MovieGraphs, AMovieWhoseGraphCannotBeMadeIsClosed) {
    Start(Route::kSoftware32);
    // A display side without its display object makes no surfaces.
    layer::direct_draw.flags.direct_draw_less = 0;
    EXPECT_EQ(layer::OpenGraphFile("movie.ogv", 1, 0, 0), -1);
    // The flag is restored at once, so the rest of the test and TearDown run with the usual
    // display side.
    layer::direct_draw.flags.direct_draw_less = 1;
    // No movie is left open, so a movie whose graph cannot be made is closed again.
    EXPECT_EQ(layer::Movies().count(), 0);
    EXPECT_NE(
        ReadLog().find(test::Sjis(
            u8"右記のグラフィックファイルの格納用グラフィック領域の作成に失敗しました：movie.ogv")),
        std::string::npos);
}

}  // namespace
