/*
 * Exercises the display emulation through its public calls on SDL's dummy video driver. Each test
 * starts from a display object at the normal cooperative level, with a client area fixed at 64 x
 * 48 pixels placed at (100, 50) on the desktop. The fixture's helpers build off-screen and primary
 * surfaces, and read or write single pixels through locks and colour-fill blits, so most checks go
 * through the same calls the code under test serves. Hooks are reset around every test and queued
 * window messages are discarded at teardown, so a forced format, stepping clock, simulated loss,
 * armed failure or call recording does not carry into the next test.
 */
#include "platform/display/display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display/display_hooks.h"
#include "platform/display/presenter.h"
#include "platform/gfx3d/device.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "tests/support/recording_device.h"

namespace {

using namespace platform;

// The client area in desktop coordinates, right and bottom exclusive: 164 - 100 = 64 wide and 98 -
// 50 = 48 high, the size the retained frame takes in the primary tests.
constexpr DisplayRect kClient{100, 50, 164, 98};

// Handed to SetClientAreaReader so every primary surface in these tests sees the same client area
// kClient.
DisplayRect TestClientArea() {
    return kClient;
}

class DisplayTest : public testing::Test {
  protected:
    void SetUp() override {
        // The dummy driver lets SDL start without a real screen; the 1 overwrites any value
        // already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ResetDisplayHooks();
        SetClientAreaReader(TestClientArea);
        // ASSERT in SetUp stops a test before its body if the object or its level cannot be made;
        // the normal level set here is the one under which display mode changes are refused.
        ASSERT_EQ(CreateDisplayObject(&object), kDisplayOk);
        ASSERT_EQ(SetCooperativeLevel(object, nullptr, kCoopNormal), kDisplayOk);
    }

    // Undoes SetUp in reverse order; discarding messages keeps display-change notices posted by
    // one test out of the next.
    void TearDown() override {
        ReleaseDisplayObject(object);
        SetClientAreaReader(nullptr);
        ResetDisplayHooks();
        DiscardWindowMessages();
    }

    // Only the fields named in description.fields are set, so pixel format and memory placement
    // fall to the display's defaults. EXPECT_EQ is used because gtest's ASSERT macros cannot
    // appear in a function returning a value; a failed create returns a null surface.
    DisplaySurface* Plain(int width, int height, std::uint32_t caps = kCapsOffscreenPlain) {
        SurfaceDescription description;
        description.fields = kDescCaps | kDescWidth | kDescHeight;
        description.caps = caps;
        description.width = width;
        description.height = height;
        DisplaySurface* surface = nullptr;
        EXPECT_EQ(CreateSurface(object, description, &surface), kDisplayOk);
        return surface;
    }

    // The primary gets no size; flip and complex caps are added only when back buffers are asked
    // for, as the flip tests need.
    DisplaySurface* Primary(int back_buffers = 0) {
        SurfaceDescription description;
        description.fields = kDescCaps | kDescBackBufferCount;
        description.caps = kCapsPrimary | (back_buffers > 0 ? kCapsFlip | kCapsComplex : 0);
        description.back_buffer_count = back_buffers;
        DisplaySurface* surface = nullptr;
        EXPECT_EQ(CreateSurface(object, description, &surface), kDisplayOk);
        return surface;
    }

    // Locks a 1 x 1 rect read-only and copies only rgb_bit_count / 8 bytes into a zeroed value, so
    // a 16-bit pixel fills just two of its bytes. A failed lock returns a fixed marker instead of
    // a pixel, which makes the caller's comparison fail.
    static std::uint32_t Pixel(DisplaySurface* surface, int x, int y) {
        SurfaceDescription locked;
        const DisplayRect one{x, y, x + 1, y + 1};
        if (LockSurface(surface, &one, &locked, kLockReadOnly) != kDisplayOk) {
            return 0xDEADBEEF;
        }
        std::uint32_t value = 0;
        std::memcpy(&value, locked.pixels, locked.format.rgb_bit_count / 8);
        UnlockSurface(surface);
        return value;
    }

    // A colour fill of a 1 x 1 rect writes the value raw, with no format conversion; the blit's
    // result is not checked.
    static void Put(DisplaySurface* surface, int x, int y, std::uint32_t value) {
        const DisplayRect one{x, y, x + 1, y + 1};
        BltSurface(surface, &one, nullptr, nullptr, kBltColourFill, value);
    }

    // Made in SetUp and released in TearDown; a test that releases it itself sets it to null.
    DisplayObject* object = nullptr;
};

TEST_F(DisplayTest, WindowModeReportsTheDesktopAs32BitXrgb) {
    DisplayMode mode;
    GetDisplayMode(object, &mode);
    // At the normal level the mode read is the desktop's, reported as 32-bit with red, green and
    // blue in the low three bytes.
    EXPECT_EQ(mode.bits, 32);
    EXPECT_EQ(mode.format.flags, platform::kPixelFormatRgb);
    EXPECT_EQ(mode.format.red_mask, 0xFF0000u);
    EXPECT_EQ(mode.format.green_mask, 0x00FF00u);
    EXPECT_EQ(mode.format.blue_mask, 0x0000FFu);
    EXPECT_GT(mode.width, 0);
}

TEST_F(DisplayTest, SurfacesTakeTheDisplayFormatAndMemoryDefaults) {
    DisplaySurface* plain = Plain(8, 8);
    DisplaySurface* device = Plain(8, 8, kCapsOffscreenPlain | kCaps3DDevice);
    DisplaySurface* texture = Plain(8, 8, kCapsTexture);
    // With no memory caps asked, a plain surface lands in system memory, while 3D-device and
    // texture surfaces land in video memory; the loss test relies on this split.
    EXPECT_NE(GetSurfaceCaps(plain) & kCapsSystemMemory, 0u);
    EXPECT_NE(GetSurfaceCaps(device) & kCapsVideoMemory, 0u);
    EXPECT_NE(GetSurfaceCaps(texture) & kCapsVideoMemory, 0u);
    DdPixelFormat format;
    GetSurfacePixelFormat(plain, &format);
    // The default surface format follows the 32-bit display mode.
    EXPECT_EQ(format.rgb_bit_count, 32u);
}

TEST_F(DisplayTest, OverlaysAndFourCcFormatsAreRefused) {
    SurfaceDescription description;
    description.fields = kDescCaps | kDescWidth | kDescHeight | kDescPixelFormat;
    description.caps = kCapsOffscreenPlain;
    description.width = 16;
    description.height = 16;
    description.format = {32, kPixelFormatFourCc, 0x59565955, 0, 0, 0, 0, 0};
    DisplaySurface* surface = nullptr;
    // A FourCC format is refused even for a plain off-screen surface.
    EXPECT_NE(CreateSurface(object, description, &surface), kDisplayOk);
    description.caps = kCapsOverlay | kCapsVideoMemory;
    description.format =
        DdPixelFormat{32, platform::kPixelFormatRgb, 0, 16, 0x7C00, 0x3E0, 0x1F, 0};
    // An overlay is refused even with an ordinary 16-bit RGB format, and the refused create leaves
    // the output pointer null.
    EXPECT_NE(CreateSurface(object, description, &surface), kDisplayOk);
    EXPECT_EQ(surface, nullptr);
}

TEST_F(DisplayTest, ColourFillWritesTheRawValueInsideTheRect) {
    DisplaySurface* surface = Plain(4, 4);
    const DisplayRect rect{1, 1, 3, 2};
    // Rects are right- and bottom-exclusive: {1, 1, 3, 2} covers columns 1 and 2 of row 1 only, so
    // (3, 1) and (1, 2) keep the zero a new surface starts with; the top byte is written too.
    ASSERT_EQ(BltSurface(surface, &rect, nullptr, nullptr, kBltColourFill, 0x12345678), kDisplayOk);
    EXPECT_EQ(Pixel(surface, 1, 1), 0x12345678u);
    EXPECT_EQ(Pixel(surface, 2, 1), 0x12345678u);
    EXPECT_EQ(Pixel(surface, 3, 1), 0u);
    EXPECT_EQ(Pixel(surface, 1, 2), 0u);
}

TEST_F(DisplayTest, AWholeFillIsWhatEveryLaterUseSees) {
    DisplaySurface* surface = Plain(8, 4);
    DisplaySurface* copy = Plain(8, 4);
    // A new surface reads as zero before any fill.
    EXPECT_EQ(Pixel(surface, 7, 3), 0u);
    BltSurface(surface, nullptr, nullptr, nullptr, kBltColourFill, 0x00112233);
    Put(surface, 1, 1, 0x00445566);
    EXPECT_EQ(Pixel(surface, 0, 0), 0x00112233u);
    EXPECT_EQ(Pixel(surface, 1, 1), 0x00445566u);
    BltSurface(surface, nullptr, nullptr, nullptr, kBltColourFill, 0x00778899);
    // A null rect means the whole surface, for fills and copies alike; the copy taken after the
    // second whole fill shows that fill at the far corner (7, 3).
    ASSERT_EQ(BltSurface(copy, nullptr, surface, nullptr, 0, 0), kDisplayOk);
    EXPECT_EQ(Pixel(copy, 7, 3), 0x00778899u);
    // A whole fill with zero is read back as zero.
    BltSurface(surface, nullptr, nullptr, nullptr, kBltColourFill, 0);
    EXPECT_EQ(Pixel(surface, 7, 3), 0u);
}

TEST_F(DisplayTest, RectanglesOutsideASurfaceFail) {
    DisplaySurface* surface = Plain(4, 4);
    // Right edge 5 is past the width of 4, so blit and lock both refuse the rect with
    // kDisplayInvalidRect rather than clipping it.
    const DisplayRect outside{2, 2, 5, 3};
    SurfaceDescription locked;
    EXPECT_EQ(BltSurface(surface, &outside, nullptr, nullptr, kBltColourFill, 1),
              kDisplayInvalidRect);
    EXPECT_EQ(LockSurface(surface, &outside, &locked, 0), kDisplayInvalidRect);
    // A 2 x 2 source placed at x = 3 would end at column 5, also past the edge.
    EXPECT_EQ(BltFastSurface(surface, 3, 0, Plain(2, 2), nullptr, 0), kDisplayInvalidRect);
}

TEST_F(DisplayTest, DepthFillNeedsADepthSurface) {
    DisplaySurface* depth = Plain(4, 4, kCapsZBuffer | kCapsVideoMemory);
    DisplaySurface* plain = Plain(4, 4);
    // Depth fill is accepted on a z-buffer surface, and its value reads back through the same lock
    // path as colour pixels.
    EXPECT_EQ(BltSurface(depth, nullptr, nullptr, nullptr, kBltDepthFill, 0xFFFF), kDisplayOk);
    EXPECT_EQ(Pixel(depth, 3, 3), 0xFFFFu);
    // The same fill on a surface without z-buffer caps fails.
    EXPECT_NE(BltSurface(plain, nullptr, nullptr, nullptr, kBltDepthFill, 0xFFFF), kDisplayOk);
}

TEST_F(DisplayTest, KeyedBltFastSkipsKeyPixels) {
    DisplaySurface* source = Plain(2, 1);
    DisplaySurface* target = Plain(2, 1);
    Put(source, 0, 0, 0x00FF00FF);
    Put(source, 1, 0, 0x00112233);
    BltSurface(target, nullptr, nullptr, nullptr, kBltColourFill, 0x00777777);
    // The source key range is the single value 0x00FF00FF, which pixel (0, 0) holds.
    const ColourKey key{0x00FF00FF, 0x00FF00FF};
    SetSurfaceColourKey(source, kColourKeySourceBlt, &key);
    // With the key flag the keyed pixel is skipped, so the target keeps its fill at (0, 0) while
    // (1, 0) is copied.
    ASSERT_EQ(BltFastSurface(target, 0, 0, source, nullptr, kBltFastSourceColourKey), kDisplayOk);
    EXPECT_EQ(Pixel(target, 0, 0), 0x00777777u);
    EXPECT_EQ(Pixel(target, 1, 0), 0x00112233u);
    // kBltFastNoColourKey copies the key pixel too, though the key is still set on the source.
    ASSERT_EQ(BltFastSurface(target, 0, 0, source, nullptr, kBltFastNoColourKey), kDisplayOk);
    EXPECT_EQ(Pixel(target, 0, 0), 0x00FF00FFu);
}

TEST_F(DisplayTest, StretchIsNearestNeighbour) {
    DisplaySurface* source = Plain(2, 1);
    DisplaySurface* target = Plain(4, 2);
    Put(source, 0, 0, 1);
    Put(source, 1, 0, 2);
    // Stretching 2 x 1 to 4 x 2: each source column fills two target columns and the single source
    // row fills both target rows.
    ASSERT_EQ(BltSurface(target, nullptr, source, nullptr, 0, 0), kDisplayOk);
    const std::uint32_t expected[2][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(Pixel(target, x, y), expected[y][x]) << x << "," << y;
        }
    }
}

TEST_F(DisplayTest, CopiesNeedOneFormat) {
    SurfaceDescription description;
    description.fields = kDescCaps | kDescWidth | kDescHeight | kDescPixelFormat;
    description.caps = kCapsOffscreenPlain;
    description.width = 2;
    description.height = 2;
    // 16-bit 565 masks, so this surface's format differs from the 32-bit default that Plain takes.
    description.format = {32, platform::kPixelFormatRgb, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
    DisplaySurface* sixteen = nullptr;
    ASSERT_EQ(CreateSurface(object, description, &sixteen), kDisplayOk);
    // A blit between the two formats is refused as unsupported rather than converted.
    EXPECT_EQ(BltSurface(Plain(2, 2), nullptr, sixteen, nullptr, 0, 0), kDisplayUnsupported);
}

TEST_F(DisplayTest, FlipCopiesBackToFrontAndKeepsTheBack) {
    // The forced R5G6B5 format makes the primary 16 bits per pixel, hence the two-byte reads
    // below.
    ForceDisplayFormat(ForcedDisplayFormat::kR5G6B5);
    DisplaySurface* front = Primary(1);
    DisplaySurface* back = nullptr;
    ASSERT_EQ(GetAttachedSurface(front, kCapsBackBuffer, &back), kDisplayOk);
    // Desktop (110, 60) is (10, 10) inside the client area that starts at (100, 50).
    const DisplayRect spot{110, 60, 111, 61};
    BltSurface(back, &spot, nullptr, nullptr, kBltColourFill, 0xF800);
    ASSERT_EQ(FlipSurface(front, kFlipNoVsync), kDisplayOk);
    // After the flip the front shows the back's pixel, and the next line shows the back still
    // holds it.
    EXPECT_EQ(Pixel(front, 110, 60), 0xF800u);
    EXPECT_EQ(Pixel(back, 110, 60), 0xF800u);
    const RetainedFrame& frame = GetRetainedFrame();
    std::uint16_t shown = 0;
    // The frame is in client coordinates at two bytes a pixel: row 10 starts 10 * pitch bytes in
    // and column 10 is 20 bytes further.
    std::memcpy(&shown, frame.pixels.data() + 10 * frame.pitch + 10 * 2, 2);
    EXPECT_EQ(shown, 0xF800);
}

TEST_F(DisplayTest, FlipWaitsForTheNextBlank) {
    // A flip without kFlipNoVsync waits for a blank, so right after it the status reports being
    // inside the blank.
    InstallSteppingDisplayClock(0, 1000);
    DisplaySurface* front = Primary(1);
    ASSERT_EQ(FlipSurface(front, 0), kDisplayOk);
    int in_blank = 0;
    GetVerticalBlankStatus(object, &in_blank);
    EXPECT_EQ(in_blank, 1);
}

TEST_F(DisplayTest, PrimaryUsesDesktopCoordinatesClippedToTheClientArea) {
    DisplaySurface* primary = Primary();
    const DisplayRect across{90, 40, 110, 60};
    // The rect reaches past the client area's top-left corner; clipped, it covers desktop (100,
    // 50) to (110, 60), which is frame (0, 0) to (10, 10), so column 9 of row 9 is filled and
    // column 10 is not.
    ASSERT_EQ(BltSurface(primary, &across, nullptr, nullptr, kBltColourFill, 0x00ABCDEF),
              kDisplayOk);
    const RetainedFrame& frame = GetRetainedFrame();
    // The frame takes the client area's 64 x 48 size.
    ASSERT_EQ(frame.width, 64);
    ASSERT_EQ(frame.height, 48);
    const auto* row0 = reinterpret_cast<const std::uint32_t*>(frame.pixels.data());
    const auto* row9 =
        reinterpret_cast<const std::uint32_t*>(frame.pixels.data() + 9 * frame.pitch);
    EXPECT_EQ(row0[0], 0x00ABCDEFu);
    EXPECT_EQ(row9[9], 0x00ABCDEFu);
    EXPECT_EQ(row9[10], 0u);
    // Reads through the surface use desktop coordinates: (109, 59) is frame (9, 9).
    EXPECT_EQ(Pixel(primary, 109, 59), 0x00ABCDEFu);
}

TEST_F(DisplayTest, PrimaryLocksOnlyInsideTheClientArea) {
    DisplaySurface* primary = Primary();
    SurfaceDescription locked;
    const DisplayRect inside{100, 50, 164, 98};
    const DisplayRect outside{99, 50, 120, 60};
    // A lock of exactly the client area succeeds, and its pointer is the frame's first byte, so
    // the client's top-left corner is the frame origin.
    ASSERT_EQ(LockSurface(primary, &inside, &locked, kLockWriteOnly), kDisplayOk);
    EXPECT_EQ(locked.pixels, GetRetainedFrame().pixels.data());
    UnlockSurface(primary);
    // A rect starting one column left of the client area is refused rather than clipped, unlike
    // the blit in the test above.
    EXPECT_EQ(LockSurface(primary, &outside, &locked, 0), kDisplayInvalidRect);
}

TEST_F(DisplayTest, LockPointsAtTheRectOrigin) {
    DisplaySurface* surface = Plain(8, 4);
    SurfaceDescription whole;
    SurfaceDescription part;
    LockSurface(surface, nullptr, &whole, 0);
    const DisplayRect rect{3, 2, 5, 4};
    LockSurface(surface, &rect, &part, 0);
    // For 32-bit pixels the rect origin (3, 2) sits 2 * pitch + 3 * 4 bytes after the
    // whole-surface pointer.
    EXPECT_EQ(part.pixels, whole.pixels + 2 * whole.pitch + 3 * 4);
    UnlockSurface(surface);
    UnlockSurface(surface);
}

TEST_F(DisplayTest, LossFailsBlitsAndLocksUntilRestore) {
    // Explicit video memory makes this surface subject to the simulated loss; the default
    // system-memory one is not.
    DisplaySurface* video = Plain(4, 4, kCapsOffscreenPlain | kCapsVideoMemory);
    DisplaySurface* system = Plain(4, 4);
    Put(video, 0, 0, 0x00010203);
    SimulateDisplayLoss();
    SurfaceDescription locked;
    EXPECT_EQ(IsSurfaceLost(video), kDisplaySurfaceLost);
    EXPECT_EQ(IsSurfaceLost(system), kDisplayOk);
    EXPECT_EQ(LockSurface(video, nullptr, &locked, 0), kDisplaySurfaceLost);
    // A blit reading from a lost surface fails too, even into a surface that is not lost.
    EXPECT_EQ(BltFastSurface(system, 0, 0, video, nullptr, 0), kDisplaySurfaceLost);
    EXPECT_EQ(RestoreSurface(video), kDisplayOk);
    EXPECT_EQ(IsSurfaceLost(video), kDisplayOk);
    // Restore makes the surface usable again but does not bring back its pixels.
    EXPECT_NE(Pixel(video, 0, 0), 0x00010203u);
}

TEST_F(DisplayTest, FailNextRefusesOnceByCaps) {
    // Arms one failure for the next surface creation whose caps include video memory.
    FailNextDisplayOperation(DisplayOperation::kCreateSurface, kCapsVideoMemory);
    SurfaceDescription description;
    description.fields = kDescCaps | kDescWidth | kDescHeight;
    description.caps = kCapsOffscreenPlain | kCapsSystemMemory;
    description.width = 2;
    description.height = 2;
    DisplaySurface* surface = nullptr;
    // System-memory caps do not match, so this create succeeds and the failure stays armed.
    EXPECT_EQ(CreateSurface(object, description, &surface), kDisplayOk);
    description.caps = kCapsOffscreenPlain | kCapsVideoMemory;
    EXPECT_NE(CreateSurface(object, description, &surface), kDisplayOk);
    // The armed failure was used up by the previous call.
    EXPECT_EQ(CreateSurface(object, description, &surface), kDisplayOk);
}

TEST_F(DisplayTest, DisplayModeNeedsExclusiveLevelAndPostsTheChange) {
    // Under the normal level set in SetUp the mode change is refused.
    EXPECT_NE(SetDisplayMode(object, 640, 480, 16, 60), kDisplayOk);
    // Clears messages so the one taken below can only come from the successful mode change.
    DiscardWindowMessages();
    SetCooperativeLevel(object, nullptr, kCoopFullScreen | kCoopExclusive);
    ASSERT_EQ(SetDisplayMode(object, 640, 480, 16, 60), kDisplayOk);
    const DisplayMode mode = ReadDisplayModeInForce();
    EXPECT_EQ(mode.width, 640);
    EXPECT_EQ(mode.bits, 16);
    // A 16-bit mode reports the 565 red mask.
    EXPECT_EQ(mode.format.red_mask, 0xF800u);
    Message message;
    ASSERT_TRUE(TakeWindowMessage(&message));
    EXPECT_EQ(message.kind, MessageKind::kDisplayChange);
    EXPECT_EQ(message.depth, 16);
    // Restoring brings back the 32-bit desktop mode.
    RestoreDisplayMode(object);
    EXPECT_EQ(ReadDisplayModeInForce().bits, 32);
}

TEST_F(DisplayTest, TheDesktopReportsTheDisplayModeWhileItIsSet) {
    SetCooperativeLevel(object, nullptr, kCoopFullScreen | kCoopExclusive);
    ASSERT_EQ(SetDisplayMode(object, 800, 600, 16, 60), kDisplayOk);
    const DesktopMode set = ReadDesktopMode();
    EXPECT_EQ(set.width, 800);
    EXPECT_EQ(set.height, 600);
    EXPECT_EQ(set.bits, 16);
    RestoreDisplayMode(object);
    const DesktopMode restored = ReadDesktopMode();
    // After restore the desktop reads its own size and depth again rather than the mode's.
    EXPECT_EQ(restored.width, 1024);
    EXPECT_EQ(restored.height, 768);
    EXPECT_EQ(restored.bits, 32);
}

// The mode in force asked for again changes nothing and tells the window nothing; another mode,
// or the same one once the desktop came back, is a change told to it.
TEST_F(DisplayTest, TheModeInForceAskedForAgainIsKeptUntold) {
    // Mode changes need the exclusive full-screen level.
    SetCooperativeLevel(object, nullptr, kCoopFullScreen | kCoopExclusive);
    // Each case first sets 640 x 480 x 16 at 60 Hz, optionally restores the desktop, then asks for
    // its own mode; told says whether a display-change message must follow.
    const struct {
        const char* name;
        bool desktop_back_first;
        int width;
        int height;
        int bits;
        int refresh;
        bool told;
    } cases[] = {
        {"the mode in force", false, 640, 480, 16, 60, false},
        {"the mode in force, its refresh rate left to the system", false, 640, 480, 16, 0, false},
        {"another depth", false, 640, 480, 32, 60, true},
        {"another size", false, 800, 600, 16, 60, true},
        {"the mode in force once the desktop came back", true, 640, 480, 16, 60, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SetDisplayMode(object, 640, 480, 16, 60), kDisplayOk);
        if (c.desktop_back_first)
            RestoreDisplayMode(object);
        // Messages from the first change are discarded so only those of the case's own request are
        // counted.
        DiscardWindowMessages();
        ASSERT_EQ(SetDisplayMode(object, c.width, c.height, c.bits, c.refresh), kDisplayOk);
        bool told = false;
        Message message;
        while (TakeWindowMessage(&message))
            told = told || message.kind == MessageKind::kDisplayChange;
        EXPECT_EQ(told, c.told);
        const DisplayMode mode = ReadDisplayModeInForce();
        EXPECT_EQ(mode.width, c.width);
        EXPECT_EQ(mode.height, c.height);
        EXPECT_EQ(mode.bits, c.bits);
    }
    RestoreDisplayMode(object);
}

TEST_F(DisplayTest, ScanLineAndBlankFollowTheClock) {
    InstallSteppingDisplayClock(0, 0);
    // One 60 Hz period in nanoseconds: 16,666,666.
    const std::uint64_t period = 1'000'000'000 / 60;
    SleepOnDisplayClock(period / 2);
    int line = 0;
    int in_blank = 1;
    GetScanLine(object, &line);
    GetVerticalBlankStatus(object, &in_blank);
    // Halfway through the period the scan line is about half the mode's height, and the blank has
    // not begun.
    EXPECT_NEAR(line, ReadDisplayModeInForce().height / 2, 1);
    EXPECT_EQ(in_blank, 0);
    WaitForVerticalBlank(object);
    GetVerticalBlankStatus(object, &in_blank);
    EXPECT_EQ(in_blank, 1);
    // The wait stops where the blank begins, the last twentieth of the period: 16,666,666 -
    // 833,333 = 15,833,333 past a period boundary.
    EXPECT_EQ(ReadDisplayClock() % period, period - period / 20);
}

// A wait for a change of the blank ends where the blank begins, or, from inside it, where it
// ends with the period.
TEST_F(DisplayTest, AWaitForABlankChangeEndsWhereTheBlankBeginsOrEnds) {
    const std::uint64_t period = 1'000'000'000 / 60;
    const std::uint64_t blank_start = period - period / 20;
    // From 0 or mid-period, outside the blank, the wait stops at the blank's start; from the
    // blank's start or the period's last nanosecond, inside it, it stops at the period's end.
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {
        {0, blank_start}, {period / 2, blank_start}, {blank_start, period}, {period - 1, period}};
    for (const auto& [from, to] : cases) {
        // Each case restarts the clock at its own starting point.
        InstallSteppingDisplayClock(from, 0);
        WaitForBlankChange(object);
        EXPECT_EQ(ReadDisplayClock(), to) << from;
    }
}

TEST_F(DisplayTest, DrawContextCopyIsASameFormatCopy) {
    DisplaySurface* source = Plain(2, 2);
    DisplaySurface* target = Plain(2, 2);
    Put(source, 1, 1, 0x00445566);
    // Before either surface has handed out its draw context, the copy fails.
    EXPECT_NE(CopyBetweenDrawContexts(target, 0, 0, 2, 2, source, 0, 0), kDisplayOk);
    GetSurfaceDrawContext(source);
    GetSurfaceDrawContext(target);
    // With both contexts taken it succeeds; the pixel is checked only after both are released.
    EXPECT_EQ(CopyBetweenDrawContexts(target, 0, 0, 2, 2, source, 0, 0), kDisplayOk);
    ReleaseSurfaceDrawContext(source);
    ReleaseSurfaceDrawContext(target);
    EXPECT_EQ(Pixel(target, 1, 1), 0x00445566u);
}

// The dummy driver has no GL: there is no 3D interface to hand out.
TEST_F(DisplayTest, Direct3DNeedsGl) {
    Direct3D* direct3d = nullptr;
    EXPECT_NE(QueryDirect3D(object, &direct3d), kDisplayOk);
    // A refused query leaves the output null.
    EXPECT_EQ(direct3d, nullptr);
}

// The object's release releases, once each, the 3D interfaces made from it that were not released
// before, through the release the 3D side handed over with each.
TEST_F(DisplayTest, TheObjectReleasesOnlyThe3DInterfacesNotReleasedBefore) {
    const test::RecordingDeviceScope recording;
    Direct3D* released = nullptr;
    Direct3D* kept = nullptr;
    Direct3D* also_kept = nullptr;
    ASSERT_EQ(QueryDirect3D(object, &released), kDisplayOk);
    ASSERT_EQ(QueryDirect3D(object, &kept), kDisplayOk);
    ASSERT_EQ(QueryDirect3D(object, &also_kept), kDisplayOk);
    // One of the three interfaces is released here, leaving two for the object to release.
    ReleaseDirect3D(released);
    // Recording starts only now, so the release above is not in the log.
    RecordDisplayCalls(true);
    ReleaseDisplayObject(object);
    // Nulled so TearDown does not pass the released object again.
    object = nullptr;
    // The object's own release is logged first, then one release for each interface still held.
    EXPECT_EQ(DisplayCallLog(), (std::vector<std::string>{"ReleaseDisplayObject", "ReleaseDirect3D",
                                                          "ReleaseDirect3D"}));
}

}  // namespace
