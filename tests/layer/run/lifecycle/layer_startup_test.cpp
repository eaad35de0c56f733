/*
 * Drives the layer's start and shutdown through InitializeLayer, BeginLayerStart and ShutdownLayer
 * on a LayerTest fixture. Each test is judged by Shift-JIS log lines, the SDL window, the fake
 * services' recorded calls and the layer's globals. A start writes the system report and opens a
 * 640×480 window whose title and class come from the caption. A repeated start changes nothing,
 * and shutdown ends services in order, frees key-input strings and graphs, closes the window and
 * returns to the start folder. Refused starts, from another copy holding the instance lock or a
 * 24-bit screen, return -1 and leave no window and starting cleared.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "layer/core/core_settings.h"
#include "layer/core/layer_api.h"
#include "layer/core/lifecycle/api_lock.h"
#include "layer/core/lifecycle/fatal_stop.h"
#include "layer/core/log/layer_log.h"
#include "layer/core/system/system_info.h"
#include "layer/core/window/window_state.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "layer/graphics/screen/graphics_services.h"
#include "platform/display/presenter.h"
#include "platform/files/file_hooks.h"
#include "platform/files/file_system.h"
#include "platform/files/game_path.h"
#include "platform/system/instance_lock.h"
#include "platform/window/input_events.h"
#include "platform/window/sdl_main_window.h"
#include "tests/layer/core/fake_services.h"
#include "tests/layer/core/layer_fixture.h"
#include "tests/support/input_events.h"
#include "tests/support/sjis.h"

namespace {

using test::FakeCallsNamed;
using test::Sjis;

class LayerStartup : public test::LayerTest {};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(LayerStartup, StartsWithTheSystemReportAndAWindowOfTheScreenSize) {
    ASSERT_EQ(layer::InitializeLayer(), 0);
    const std::string log = ReadLog();
    // Each line is converted with Sjis because the log is written in Shift-JIS. The OS, CPU speed
    // and memory lines are matched only up to their values, which differ from machine to machine.
    for (const char8_t* line :
         {u8"\tＱｖａｒｎ Ver2.25c\r\n", u8"\tＯＳ  Linux ", u8"\tＣＰＵ動作速度：大体",
          u8"メモリ総量:", u8"タイマーの精度を検査します\r\n",
          u8" パフォーマンスカウンターを使用します タイマー分解能 : ",
          u8"二重起動はされていませんでした\r\n"}) {
        EXPECT_TRUE(Contains(log, Sjis(line))) << reinterpret_cast<const char*>(line);
    }
    SDL_Window* window = platform::CurrentSdlWindow();
    ASSERT_NE(window, nullptr);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Qvarn");
    // The default class name is also the name the instance lock is taken under in the tests below.
    EXPECT_EQ(layer::window_state.class_name, "D123987X");
    EXPECT_EQ(layer::IsWindowActive(), 1);
}

TEST_F(LayerStartup, CaptionNamesTheWindowAndItsClass) {
    // Set before the start, the caption names both the window and its class. The title reads back
    // in UTF-8, while the class name stays in Shift-JIS.
    layer::SetWindowCaption(Sjis(u8"テスト").c_str());
    ASSERT_EQ(layer::InitializeLayer(), 0);
    EXPECT_STREQ(SDL_GetWindowTitle(platform::CurrentSdlWindow()), "テスト");
    EXPECT_EQ(layer::window_state.class_name, Sjis(u8"テスト"));
}

// The card's details are read only while Shift is held; the display stand-in without GL names
// itself and its assumed 16 MB.
TEST_F(LayerStartup, AHeldShiftReportsTheVideoCard) {
    platform::StartInputEvents();
    // Right Shift is pushed down before the start so the start sees it held, and it is released
    // afterwards.
    test::PushKey(SDL_SCANCODE_RSHIFT, true);
    ASSERT_EQ(layer::InitializeLayer(), 0);
    test::PushKey(SDL_SCANCODE_RSHIFT, false);
    const std::string log = ReadLog();
    EXPECT_TRUE(Contains(log, Sjis(u8"\tビデオカードの情報\r\n")));
    EXPECT_TRUE(
        Contains(log, Sjis(u8"\t\tビデオカードドライバ:qvarn-display バージョン:1.0.0.0 ")));
    EXPECT_TRUE(Contains(log, Sjis(u8"ドライバ記述:Software display \r\n")));
    EXPECT_TRUE(
        Contains(log, Sjis(u8"\t\tビデオメモリ総量:16.00MB ビデオメモリ空き容量:16.00MB\r\n")));
    EXPECT_EQ(layer::system_info.video_driver_name, "qvarn-display");
    EXPECT_EQ(layer::system_info.video_driver_description, "Software display");
    // 0x1000000 bytes is the 16 MB the log line reports.
    EXPECT_EQ(layer::system_info.free_video_memory, 0x1000000u);
}

TEST_F(LayerStartup, WithoutShiftTheVideoCardKeepsTheAssumedValues) {
    ASSERT_EQ(layer::InitializeLayer(), 0);
    EXPECT_FALSE(Contains(ReadLog(), Sjis(u8"ビデオカードドライバ:")));
    EXPECT_EQ(layer::system_info.video_driver_name, "");
    EXPECT_EQ(layer::system_info.free_video_memory, 0u);
    // Without Shift, free memory stays 0 while the total keeps the assumed 16 MB.
    EXPECT_EQ(layer::system_info.total_video_memory, 0x1000000u);
}

TEST_F(LayerStartup, SecondStartChangesNothing) {
    ASSERT_EQ(layer::InitializeLayer(), 0);
    const std::string log = ReadLog();
    SDL_Window* window = platform::CurrentSdlWindow();
    const int graph = layer::CreateBlankGraph(8, 8, 0);
    ASSERT_GE(graph, 0);
    // With the record emptied, a repeated start must call no service at all. The unchanged log,
    // window and live graph show that nothing was torn down or rebuilt.
    test::FakeCalls().clear();
    EXPECT_EQ(layer::InitializeLayer(), 0);
    EXPECT_TRUE(test::FakeCalls().empty());
    EXPECT_EQ(ReadLog(), log);
    EXPECT_EQ(platform::CurrentSdlWindow(), window);
    EXPECT_EQ(layer::IsGraphHandleLive(graph), 1);
}

// The pending services are seen by their calls, the key-input strings by their log texts and
// what the shutdown leaves of them, the graphics by what its start and end leave. The network
// is never started and says nothing.
TEST_F(LayerStartup, StartsAndEndsTheServicesInOrder) {
    ASSERT_EQ(layer::InitializeLayer(), 0);
    // The comparison pins both services and the order in which they start.
    EXPECT_EQ(FakeCallsNamed({"BuildYuvTables", "StartSoundSystem"}),
              (std::vector<std::string>{"BuildYuvTables", "StartSoundSystem"}));
    const std::string log = ReadLog();
    EXPECT_TRUE(Contains(log, Sjis(u8"文字コードバッファの初期化を行います... 完了しました\r\n")));
    EXPECT_FALSE(Contains(log, Sjis(u8"ネットワーク")));
    EXPECT_EQ(layer::IsGraphicsStarted(), 1);
    EXPECT_EQ(layer::HasGraphRestoreHandler(), 1);
    EXPECT_EQ(layer::GetVsyncWait(), 1);
    EXPECT_EQ(layer::GetDrawTarget(), layer::kDrawTargetFront);
    // The first frames leave no graph behind and the screen black.
    EXPECT_EQ(layer::GetGraphCount(), 0);
    // The pixels start as all ones so a read that wrote nothing cannot pass as black. The two
    // rectangles pick the top-left and bottom-right pixels, 4 bytes each, and the mask ignores the
    // top byte.
    std::uint32_t corners[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    ASSERT_EQ(platform::ReadRetainedFrame({0, 0, 1, 1}, corners, 4), 0);
    ASSERT_EQ(platform::ReadRetainedFrame({639, 479, 640, 480}, corners + 1, 4), 0);
    EXPECT_EQ(corners[0] & 0xFFFFFF, 0u);
    EXPECT_EQ(corners[1] & 0xFFFFFF, 0u);

    // A graph and a key-input string are made so that shutdown has something of each to free.
    layer::CreateBlankGraph(8, 8, 0);
    const int input = layer::CreateTextInput(8, 0, 0, 0);
    ASSERT_GE(input, 0);
    // Emptied so that only shutdown's calls are compared.
    test::FakeCalls().clear();
    EXPECT_EQ(layer::ShutdownLayer(), 0);
    EXPECT_EQ(FakeCallsNamed({"EndMusicFilePlayback", "EndSoundSystem"}),
              (std::vector<std::string>{"EndMusicFilePlayback", "EndSoundSystem"}));
    EXPECT_EQ(layer::GetTextInputState(input), -1);
    EXPECT_FALSE(Contains(ReadLog(), Sjis(u8"ネットワーク")));
    EXPECT_EQ(layer::IsGraphicsStarted(), 0);
    EXPECT_EQ(layer::GetGraphCount(), 0);
}

TEST_F(LayerStartup, ShutdownLeavesNoWindowAndReturnsToTheStartFolder) {
    ASSERT_EQ(layer::InitializeLayer(), 0);
    const std::string start_folder = platform::GetCurrentFolder();
    // The folder is made on disk first so the layer can enter it as a game path, and shutdown must
    // then change back.
    tree.write("elsewhere/x", "");
    ASSERT_TRUE(
        platform::SetCurrentFolder(platform::DiskPathToGamePath(tree.path("elsewhere").string())));
    EXPECT_EQ(layer::ShutdownLayer(), 0);
    EXPECT_EQ(platform::CurrentSdlWindow(), nullptr);
    EXPECT_EQ(layer::core_settings.started, 0);
    EXPECT_EQ(platform::GetCurrentFolder(), start_folder);
    EXPECT_TRUE(Contains(ReadLog(), Sjis(u8"ソフトを終了する準備が整いました\r\n")));

    // A start after a full shutdown makes a new window.
    EXPECT_EQ(layer::InitializeLayer(), 0);
    EXPECT_NE(platform::CurrentSdlWindow(), nullptr);
}

TEST_F(LayerStartup, ShutdownBeforeStartDoesNothing) {
    // Pumping messages before any start creates the API lock. A shutdown that follows keeps it and
    // calls no service.
    layer::PumpMessages();
    ASSERT_TRUE(layer::api_lock.created());
    EXPECT_EQ(layer::ShutdownLayer(), 0);
    EXPECT_TRUE(test::FakeCalls().empty());
    EXPECT_TRUE(layer::api_lock.created());
}

TEST_F(LayerStartup, ShutdownDestroysTheLockAndAFreshStartCreatesItAgain) {
    ASSERT_EQ(layer::InitializeLayer(), 0);
    EXPECT_TRUE(layer::api_lock.created());
    EXPECT_EQ(layer::ShutdownLayer(), 0);
    EXPECT_FALSE(layer::api_lock.created());
    EXPECT_EQ(layer::InitializeLayer(), 0);
    EXPECT_TRUE(layer::api_lock.created());
}

TEST_F(LayerStartup, SecondCopyIsRefusedAndALaterStartWorks) {
    platform::InstanceLock other_copy;
    // Holding the default class name's lock stands for another running copy.
    ASSERT_TRUE(other_copy.Acquire("D123987X"));
    EXPECT_EQ(layer::InitializeLayer(), -1);
    EXPECT_TRUE(Contains(ReadLog(), Sjis(u8"二重起動されています、ソフトを終了します\r\n")));
    EXPECT_EQ(platform::CurrentSdlWindow(), nullptr);
    // Starting is cleared on refusal, which is what lets the start after the release succeed.
    EXPECT_EQ(layer::core_settings.starting, 0);

    other_copy.Release();
    EXPECT_EQ(layer::InitializeLayer(), 0);
}

// The start's first steps take the lock that lets one game run at a time and make no window, so
// that a game can write its start's mark between them and the rest of the start.
TEST_F(LayerStartup, TheFirstStepsHoldTheLockBeforeTheWindowIsMade) {
    // The first steps take the instance lock without making a window, and InitializeLayer then
    // carries the start on from there.
    ASSERT_EQ(layer::BeginLayerStart(), 0);
    EXPECT_EQ(platform::CurrentSdlWindow(), nullptr);
    platform::InstanceLock other_copy;
    EXPECT_FALSE(other_copy.Acquire("D123987X"));
    ASSERT_EQ(layer::InitializeLayer(), 0);
    EXPECT_NE(platform::CurrentSdlWindow(), nullptr);
    const std::string log = ReadLog();
    const std::string checked = Sjis(u8"二重起動はされていませんでした\r\n");
    // find and rfind agree only when the line appears at most once, so the duplicate check is not
    // repeated by InitializeLayer.
    EXPECT_EQ(log.find(checked), log.rfind(checked)) << "the first steps taken once";
}

// A copy started as soon as the lock is free finds the writes handed over landed, none of them
// still on its way to overwrite its own.
TEST_F(LayerStartup, TheLockIsFreedOnceTheWritesHandedOverHaveLanded) {
    ASSERT_EQ(layer::InitializeLayer(), 0);
    tree.write("Game.ini", "FrameSkip=0");
    // A 300 ms flush delay keeps the background write pending when shutdown begins. The other copy
    // then gets the lock and reads the new contents only if shutdown waited for the write to land.
    platform::SetFlushDelayMilliseconds(300);
    ASSERT_EQ(layer::WriteWholeFileInBackground("Game.ini", "FrameSkip=1", 11), 0);
    EXPECT_EQ(layer::ShutdownLayer(), 0);
    platform::SetFlushDelayMilliseconds(0);
    platform::InstanceLock other_copy;
    EXPECT_TRUE(other_copy.Acquire("D123987X"));
    EXPECT_EQ(tree.read("Game.ini"), "FrameSkip=1");
}

TEST_F(LayerStartup, TwentyFourBitScreenIsRefusedWithoutLeavingAStartBehind) {
    // No entry asks for 24 bits; the screen answers them as on a 24-bit display.
    layer::direct_draw.requested_bits = 24;
    EXPECT_EQ(layer::InitializeLayer(), -1);
    EXPECT_TRUE(
        Contains(ReadLog(), Sjis(u8"Ｑｖａｒｎは２４ビットカラーモードに対応していません")));
    // The missing heading shows the start was refused before the system report was written.
    EXPECT_FALSE(Contains(ReadLog(), Sjis(u8"システムの情報")));
    EXPECT_EQ(layer::core_settings.starting, 0);
    EXPECT_EQ(platform::CurrentSdlWindow(), nullptr);
}

TEST_F(LayerStartup, FullScreenStartCoversTheDesktop) {
    // Window mode 0 selects full screen. The client area still measures 640×480, and the mouse
    // cursor is hidden.
    layer::window_state.window_mode = 0;
    ASSERT_EQ(layer::InitializeLayer(), 0);
    EXPECT_NE(SDL_GetWindowFlags(platform::CurrentSdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_EQ(layer::window_state.client_rect.right, 640);
    EXPECT_EQ(layer::window_state.client_rect.bottom, 480);
    EXPECT_EQ(layer::IsMouseCursorShown(), 0);
}

// The log's copy on stderr shows what was logged before the process ended.
TEST_F(LayerStartup, AbortEndsTheProcessWith255AfterLogging) {
    // The environment variable turns on the log's copy on standard error, which EXPECT_EXIT
    // searches for the message. The message goes in as Shift-JIS, while the expected text is
    // UTF-8.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("QVARN_DEBUG_OUTPUT", "1", 1);
    layer::SetLogFolder(platform::DiskPathToGamePath(tree.root().string()));
    layer::InitLog();
    EXPECT_EXIT(layer::AbortWithError(Sjis(u8"致命的").c_str()), testing::ExitedWithCode(255),
                "致命的");
    // Unset again so later tests in this process do not copy their log to standard error.
    unsetenv("QVARN_DEBUG_OUTPUT");
}

}  // namespace
