// The picture, screen colour and transition commands run from command lines.
#include "game/interpreter/screen/screen_commands.h"

#include <gtest/gtest.h>

#include "game/core/databases/database.h"
#include "game/core/events/common_event.h"
#include "game/core/state/screen_state.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/interpreter/running/run_interpreter.h"
#include "game/presentation/pictures/picture_list.h"
#include "layer/graphics/screen/graphics_services.h"
#include "tests/game/presentation/picture_fixture.h"
#include "tools/lib/data_writers/command_list_builder.h"

namespace game {
namespace {

// Runs single picture (150), screen colour (151) and transition (160 to 162) command lines through
// a fresh interpreter over the picture screens fixture. It then checks the picture list, the main
// interpreter and the screen state they change. Each test builds one line into common event 0 with
// RunLine, which runs it for some frames and returns the interpreter, so a test can see whether it
// is still waiting. PictureLine gives a full show line whose fields tests overwrite by index, and
// kRange in the operation word makes the number and the last int a range of pictures.
constexpr std::int32_t kRange = 0x1000000;

class ScreenCommands : public test::PictureScreens {
  protected:
    void SetUp() override {
        test::PictureScreens::SetUp();
        WriteImage("a.png", 16, 8, 0xFF0000);
        TheScreenState.SceneNumber = 1;
        // V does no bounds check, so these sizes must cover every variable the tests index (up to
        // 3) and string variable 1, which 3000001 reads.
        TheVariableStore.variableSets[0].resize(10);
        TheVariableStore.stringVariables.resize(5);
    }
    void TearDown() override {
        // Transition tests leave a rule image handle in the screen state, so it is removed before
        // the fixture's own teardown.
        layer::RemoveGraph(TheScreenState.transitionImage, 0);
        test::PictureScreens::TearDown();
    }

    // A line run as common event 0 in a fresh interpreter, for a number of frames.
    static EventInterpreter RunLine(std::int32_t code, std::vector<std::int32_t> args,
                                    std::vector<std::string> strings = {}, int frames = 1) {
        tools::CommandListBuilder list;
        list.Add(code, std::move(args), std::move(strings));
        // Each call replaces common event 0's commands, so earlier lines never run again, but the
        // globals they changed stay changed.
        CommonEvents.events[0].commands = list.Build();
        EventInterpreter interpreter;
        interpreter.SetUpInterpreter(0, false);
        interpreter.StartInterpreter(CommandListRef::Common(0), -1, 0);
        // One frame finishes a command that completes at once, while a waiting command leaves the
        // interpreter running on the same line.
        for (int frame = 0; frame < frames; ++frame)
            RunInterpreter(interpreter);
        return interpreter;
    }

    // The picture command's ints after its code: operation word, number, duration, cells
    // across, cells down, pattern, opacity, x, y, zoom, angle, string variable, colour,
    // delay, range end; the first `count` of them.
    static std::vector<std::int32_t> PictureLine(std::int32_t operation, std::int32_t number,
                                                 std::size_t count = 15) {
        // The range end equals the number, so a plain show touches one picture. The resize drops
        // trailing fields: count 12 ends after the string variable field, leaving colour, delay
        // and range end out.
        std::vector<std::int32_t> ints = {
            operation, number, 0, 1, 1, 1, 255, 10, 20, 100, 0, 0, kNeutralColour, 0, number};
        ints.resize(count);
        return ints;
    }

    // System database type 11, record 0: the rule image's file.
    static void SetRuleImage(const std::string& name) {
        // Resizing to 12 types makes index 11 valid, and the record's first string is the file the
        // transition command loads.
        SysDataBase.types.resize(12);
        SysDataBase.types[11].records = {DataBaseRecord{{}, {name}}};
    }

    static std::int32_t& V(int index) {
        return TheVariableStore.variableSets[0][static_cast<std::size_t>(index)];
    }
};

// A 12-int line leaves a zero tint and no queue. A 13th int gives a colour, and a 14th int of 4
// puts one queued command with delay 4 on the picture.
TEST_F(ScreenCommands, AShowLineMayEndBeforeItsColourDelayAndRangeEnd) {
    RunLine(150, PictureLine(0, 3, 12), {"a.png"});
    game::Picture& short_line = PictureAt(3);
    EXPECT_EQ(short_line.TargetX, 10);
    EXPECT_EQ(short_line.TargetY, 20);
    EXPECT_EQ(short_line.Tint, (std::array<int, 3>{0, 0, 0}));
    EXPECT_TRUE(short_line.QueuedCommands.empty());
    std::vector<std::int32_t> coloured = PictureLine(0, 4, 13);
    coloured[12] = 0xC86464;
    RunLine(150, coloured, {"a.png"});
    EXPECT_EQ(PictureAt(4).Tint, (std::array<int, 3>{254, 0, 0}));
    std::vector<std::int32_t> delayed = PictureLine(0, 5, 14);
    delayed[13] = 4;
    RunLine(150, delayed, {"a.png"});
    ASSERT_EQ(PictureAt(5).QueuedCommands.size(), 1u);
    EXPECT_EQ(PictureAt(5).QueuedCommands[0].args.delay, 4);
}

// Ints of 2000000 + n read numeric variable n. Number 2000001 gives 8 and range end 2000002 gives
// 5, so the range runs backwards over pictures 8 to 5, four in all, and x 2000003 gives -30.
TEST_F(ScreenCommands, ValueArgumentsAreReadThroughTheVariablesAndARangeMayRunBackwards) {
    V(1) = 8;
    V(2) = 5;
    V(3) = -30;
    std::vector<std::int32_t> line = PictureLine(kRange, 2000001);
    line[7] = 2000003;
    line[14] = 2000002;
    RunLine(150, line, {"a.png"});
    ASSERT_EQ(ThePictureList.Pictures.size(), 4u);
    EXPECT_EQ(ThePictureList.Pictures.front().Number, 5);
    EXPECT_EQ(ThePictureList.Pictures.back().Number, 8);
    EXPECT_EQ(PictureAt(6).TargetX, -30);
}

TEST_F(ScreenCommands, TheOperationWordChoosesSourceBlendAnchorZoomAndMapLink) {
    TheVariableStore.stringVariables[1] = "a.png";
    // With the string variable source, the name comes from 3000001, which is string variable 1, so
    // the line passes no string.
    std::vector<std::int32_t> fromVariable =
        PictureLine(0x2000000 | 0x200000 | 0x10000 | 0x3000 | 0x200 | 0x10, 1);
    // Zoom 150 is expected to set only the horizontal zoom, leaving the vertical zoom at 100.
    fromVariable[9] = 150;
    fromVariable[11] = 3000001;
    RunLine(150, fromVariable);
    const game::Picture& picture = PictureAt(1);
    EXPECT_EQ(picture.ImageName, "a.png");
    EXPECT_EQ(picture.BlendKind, 2);
    EXPECT_EQ(picture.Anchor, 3);
    EXPECT_EQ(picture.FollowsMap, 1);
    EXPECT_EQ(picture.ZoomX, 150);
    EXPECT_EQ(picture.ZoomY, 100);
    // 0x30 gives a window picture cut into nine cells, 0x20 a string picture whose text is the
    // line's string, and 0x50 creates no picture.
    RunLine(150, PictureLine(0x30, 2), {"a.png"});
    EXPECT_EQ(PictureAt(2).IsWindowPicture, 1);
    EXPECT_EQ(PictureAt(2).Cells.size(), 9u);
    RunLine(150, PictureLine(0x20, 3), {"AB"});
    EXPECT_EQ(PictureAt(3).IsStringPicture, 1);
    EXPECT_EQ(PictureAt(3).Text.SourceText, "AB");
    RunLine(150, PictureLine(0x50, 4), {"a.png"});
    EXPECT_EQ(ThePictureList.FindPicture(4), nullptr);
}

TEST_F(ScreenCommands, AMoveTakesItsBlendKindButNoMapLink) {
    RunLine(150, PictureLine(0, 0), {"a.png"});
    // A move (operation 1) with high bits like a show's changes x and the blend kind, but anchor
    // and map link stay at the shown picture's 0.
    std::vector<std::int32_t> move = PictureLine(0x2000000 | 0x4000 | 0x300 | 1, 0);
    move[7] = 99;
    RunLine(150, move);
    const game::Picture& picture = PictureAt(0);
    EXPECT_EQ(picture.TargetX, 99);
    EXPECT_EQ(picture.BlendKind, 3);
    EXPECT_EQ(picture.Anchor, 0);
    EXPECT_EQ(picture.FollowsMap, 0);
}

TEST_F(ScreenCommands, AnEraseLineReadsItsDelayColourAndRangeEndFromItsOwnPlaces) {
    RunLine(150, PictureLine(0, 0), {"a.png"});
    RunLine(150, PictureLine(0, 1), {"a.png"});
    // An erase line is operation, number, duration and delay, so duration 10 and delay 3 queue one
    // erase with the neutral colour.
    RunLine(150, {2, 0, 10, 3});
    ASSERT_EQ(PictureAt(0).QueuedCommands.size(), 1u);
    const PictureArgs& erase = PictureAt(0).QueuedCommands[0].args;
    EXPECT_EQ(PictureAt(0).QueuedCommands[0].tag, PictureQueueTag::kErase);
    EXPECT_EQ(erase.delay, 3);
    EXPECT_EQ(erase.colour, kNeutralColour);
    EXPECT_EQ(erase.duration, 10);
    // This range erase runs from picture 1 down to end 0 with no delay, so it erases both at once,
    // and the leave-colour bit keeps the tint at zero.
    RunLine(150, {kRange | 2, 1, 10, 0, 0xC80000 | kLeaveColourBit, 0});
    EXPECT_EQ(PictureAt(0).Erasing, 1);
    EXPECT_EQ(PictureAt(1).Erasing, 1);
    EXPECT_EQ(PictureAt(1).Tint, (std::array<int, 3>{0, 0, 0}));
}

TEST_F(ScreenCommands, CancelAndTheOperationsBeyondItDoNothingElse) {
    std::vector<std::int32_t> delayed = PictureLine(kRange, 0);
    delayed[13] = 9;
    delayed[14] = 2;
    // Pictures 0 to 2 are shown with delay 9, so each holds one queued command, and cancelling 2
    // down to 1 empties only those two.
    RunLine(150, delayed, {"a.png"});
    RunLine(150, {kRange | 3, 2, 1});
    EXPECT_EQ(PictureAt(0).QueuedCommands.size(), 1u);
    EXPECT_TRUE(PictureAt(1).QueuedCommands.empty());
    EXPECT_TRUE(PictureAt(2).QueuedCommands.empty());
    // Operations 4 to 15 finish the line without creating picture 50.
    for (std::int32_t operation = 4; operation <= 15; ++operation) {
        const EventInterpreter interpreter = RunLine(150, PictureLine(operation, 50), {"a.png"});
        EXPECT_FALSE(interpreter.IsInterpreterRunning()) << operation;
    }
    EXPECT_EQ(ThePictureList.FindPicture(50), nullptr);
}

TEST_F(ScreenCommands, AScreenColourChannelBecomesAChangeOfAtMost255) {
    // The expected values fit (byte − 100) × 255 / 100, truncated: 50 gives −127, 150 gives 127
    // and 100 gives 0. Duration 12 becomes 13 tone frames.
    RunLine(151, {50 | 150 << 8 | 100 << 16, 12});
    const MainInterpreter& m = TheMainInterpreter;
    EXPECT_EQ(m.ToneTarget, (std::array<std::int16_t, 3>{-127, 127, 0}));
    EXPECT_EQ(m.ToneFrames, 13);
    // Bit 0x1000000 makes the line a flash: 200 gives 255 and 0 gives −255 over 4 + 1 frames, and
    // the tone target stays as before.
    RunLine(151, {0x1000000 | 200 | 0 << 8 | 100 << 16, 4});
    EXPECT_EQ(m.ScreenFlashColour, (std::array<std::int16_t, 3>{255, -255, 0}));
    EXPECT_EQ(m.FlashFramesLeft, 5);
    EXPECT_EQ(m.ToneTarget, (std::array<std::int16_t, 3>{-127, 127, 0}));
}

TEST_F(ScreenCommands, ATransitionIsConfiguredWithItsRuleImageOrAsAPlainFade) {
    WriteImage("rule.png", 64, 48, [](int x, int) { return static_cast<std::uint32_t>(x * 4); });
    SetRuleImage("rule.png");
    // The first int picks record 0 of system type 11 as the rule image. The second holds length
    // 30, with 0x10000 setting the hold flag, and the name is stored with the Data folder prefix.
    RunLine(160, {0, 30 | 0x10000});
    const ScreenState& screen = TheScreenState;
    const int rule = screen.transitionImage;
    EXPECT_NE(layer::IsGraphHandleLive(rule), 0);
    EXPECT_EQ(screen.transitionImageName, "Data\\rule.png");
    EXPECT_EQ(screen.transitionPlainFade, 0);
    EXPECT_EQ(screen.transitionLength, 30);
    EXPECT_EQ(screen.transitionHold, 1);
    EXPECT_EQ(TheMainInterpreter.TransitionGraphic, 0);
    EXPECT_EQ(TheMainInterpreter.TransitionLength, 30);
    EXPECT_EQ(TheMainInterpreter.TransitionFlag, 1);
    // Rule −1 frees the loaded rule image and sets a plain fade with no name and no hold.
    RunLine(160, {-1, 12});
    EXPECT_EQ(layer::IsGraphHandleLive(rule), 0);
    EXPECT_EQ(screen.transitionPlainFade, 1);
    EXPECT_TRUE(screen.transitionImageName.empty());
    EXPECT_EQ(screen.transitionHold, 0);
    SetRuleImage("gone.png");
    // A rule record naming a missing file leaves no image handle, and the command still doesn't
    // fall back to a plain fade.
    RunLine(160, {0, 12});
    EXPECT_EQ(screen.transitionImage, -1);
    EXPECT_EQ(screen.transitionPlainFade, 0);
}

TEST_F(ScreenCommands, PreparingWaitsForTheWindowsAndCapturesTheScreen) {
    RecreateOffscreenScreens(TheScreenState);
    TheScreenState.windowBusy = 1;
    EventInterpreter waiting = RunLine(161, {});
    EXPECT_TRUE(waiting.IsInterpreterRunning());
    EXPECT_EQ(waiting.line, 0);
    EXPECT_EQ(TheScreenState.TransitionPrepared, 0);
    TheScreenState.windowBusy = 0;
    RunInterpreter(waiting);
    EXPECT_FALSE(waiting.IsInterpreterRunning());
    EXPECT_EQ(TheScreenState.TransitionPrepared, 1);
}

TEST_F(ScreenCommands, ExecutingWithoutPreparingCapturesAndStartsAtOnce) {
    RecreateOffscreenScreens(TheScreenState);
    TheScreenState.transitionLength = 25;
    // Without a prepare, execute (162) captures the screen itself and counts down from the stored
    // length of 25.
    RunLine(162, {});
    const ScreenState& screen = TheScreenState;
    EXPECT_EQ(screen.TransitionPrepared, 0);
    EXPECT_EQ(screen.TransitionRunning, 1);
    EXPECT_EQ(screen.transitionCounter, 25);
    // The green back screen was captured.
    layer::PutBox(0, 0, 640, 480, 0, 1);
    layer::PaintGraph(0, 0, screen.offscreen1, 0);
    EXPECT_EQ(BackPixel(320, 240), 0x28783Cu);
    // A second transition waits for the running one.
    EXPECT_TRUE(RunLine(162, {}).IsInterpreterRunning());
    EXPECT_TRUE(RunLine(161, {}).IsInterpreterRunning());
}

}  // namespace
}  // namespace game
