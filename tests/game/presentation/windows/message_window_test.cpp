// The message window with scripted input: opening delay, key waits, closing, a following
// choice, a display restore and the page cursor's place.
#include <gtest/gtest.h>

#include <string>

#include "game/core/state/screen_state.h"
#include "game/interpreter/running/main_interpreter.h"
#include "tests/game/presentation/window_fixture.h"
#include "tests/support/joined.h"

namespace {

using test::Code;
using test::Key;
using test::LayerLog;

// Holds its own message and choice windows, which Step drives one update at a time, optionally
// with a key.
class MessageWindowTest : public test::WindowTest {
  protected:
    game::MessageWindow message_;
    game::ChoiceWindow choice_;
};

TEST_F(MessageWindowTest, WithDelayOneTheTextAppearsTwoUpdatesAfterOpening) {
    ShowMessage("ab");
    // The first update opens the window and marks the screen busy but prints nothing; the text
    // first appears on the third update, at (16, 304).
    Step(message_, choice_);
    EXPECT_EQ(message_.IsOpen, 1);
    EXPECT_EQ(game::TheScreenState.windowBusy, 1);
    EXPECT_TRUE(LayerLog().prints.empty());
    Step(message_, choice_);
    EXPECT_TRUE(LayerLog().prints.empty());
    Step(message_, choice_);
    EXPECT_EQ(LayerLog().PrintedText(), "ab");
    EXPECT_EQ(LayerLog().prints[0].x, 16);
    EXPECT_EQ(LayerLog().prints[0].y, 304);
}

struct ResumeCase {
    Key key;
    int mouseControl;
    bool resumes;
};

TEST_F(MessageWindowTest, AKeyWaitResumesOnConfirmCancelOrAClickWhenTheMouseWorks) {
    // Confirm and Cancel resume whatever the mouse setting, Click resumes only when
    // MouseWindowControl is 1, and Left never resumes.
    const ResumeCase cases[] = {{Key::kConfirm, 0, true},
                                {Key::kCancel, 0, true},
                                {Key::kClick, 1, true},
                                {Key::kClick, 0, false},
                                {Key::kLeft, 0, false}};
    for (const ResumeCase& c : cases) {
        // Each case gets a fresh window, closed at the end of the loop, so no wait or cursor state
        // carries into the next case.
        game::MessageWindow message;
        game::TheMainInterpreter.MouseWindowControl = c.mouseControl;
        ShowMessage(test::Joined({"a", Code(15), "b"}));
        for (int update = 0; update < 4; ++update)
            Step(message, choice_);
        ASSERT_EQ(message.TextLayout.KeyWaitReached, 1);
        EXPECT_EQ(message.PageCursorShown, 1);
        EXPECT_EQ(LayerLog().PrintedText(), "a");
        Step(message, choice_, c.key);
        // The text after the wait appears one update after the key, so the check follows a second
        // Step.
        Step(message, choice_);
        EXPECT_EQ(LayerLog().PrintedText() == "ab", c.resumes) << static_cast<int>(c.key);
        // Whether it resumed or not, the window stays open: reaching "b" ends the page, which
        // waits for its own key.
        EXPECT_EQ(message.IsOpen, 1);
        game::CloseMessageWindow(message);
    }
}

TEST_F(MessageWindowTest, KeysDoNothingWhileTheTextIsRevealed) {
    // At speed 30, two updates reveal only "ab"; the confirms pressed during the reveal neither
    // skip it nor close the window.
    game::TheMainInterpreter.MessageSpeed = 30;
    ShowMessage("abcdef");
    Step(message_, choice_);
    Step(message_, choice_);
    Step(message_, choice_, Key::kConfirm);
    Step(message_, choice_, Key::kConfirm);
    EXPECT_EQ(LayerLog().PrintedText(), "ab");
    EXPECT_EQ(message_.IsOpen, 1);
    EXPECT_TRUE(interpreter_.messageWait);
}

TEST_F(MessageWindowTest, APageEndsOnAKeyAndReleasesTheInterpreter) {
    ShowMessage("ab");
    for (int update = 0; update < 3; ++update)
        Step(message_, choice_);
    EXPECT_EQ(game::TheScreenState.choiceSeen, 1);
    EXPECT_TRUE(interpreter_.messageWait);
    // One confirm at the page end closes the window, releases the interpreter, and clears both the
    // message text and the busy flag.
    Step(message_, choice_, Key::kConfirm);
    EXPECT_EQ(message_.IsOpen, 0);
    EXPECT_FALSE(interpreter_.messageWait);
    EXPECT_TRUE(game::TheScreenState.messageText.empty());
    EXPECT_EQ(game::TheScreenState.windowBusy, 0);
}

TEST_F(MessageWindowTest, CloseWithoutKeyClosesOnceItIsDrawn) {
    // Code(16) after the text sets CloseWithoutKey once the page is drawn, and the next update
    // closes the window with no key.
    ShowMessage("ab" + Code(16));
    for (int update = 0; update < 3; ++update)
        Step(message_, choice_);
    EXPECT_EQ(message_.TextLayout.CloseWithoutKey, 1);
    Step(message_, choice_);
    EXPECT_EQ(message_.IsOpen, 0);
    EXPECT_FALSE(interpreter_.messageWait);
}

TEST_F(MessageWindowTest, ACloseRequestClosesAtTheNextUpdate) {
    ShowMessage("abc");
    Step(message_, choice_);
    Step(message_, choice_);
    // Setting messageHold asks for a close; the next update closes the window and resets the
    // request to 0.
    game::TheScreenState.messageHold = 1;
    Step(message_, choice_);
    EXPECT_EQ(message_.IsOpen, 0);
    EXPECT_EQ(game::TheScreenState.messageHold, 0);
}

TEST_F(MessageWindowTest, AMessageFollowedByAChoiceClosesAfterTheChoice) {
    game::TheMainInterpreter.MessageSpeed = 60;
    ShowMessage("abcd");
    // The message is marked open before the choice is shown, and the choice then stays closed
    // until the page has been fully drawn, whatever keys are pressed.
    game::TheScreenState.messageOpen = 1;
    ShowChoice("yes\nno\n", 2);
    for (int update = 0; update < 3; ++update) {
        Step(message_, choice_, Key::kConfirm);
        EXPECT_EQ(choice_.IsOpen, 0) << update;
    }
    // The page is complete: the choice opens, the message keeps its text without a cursor.
    Step(message_, choice_);
    Step(message_, choice_);
    EXPECT_EQ(choice_.IsOpen, 1);
    EXPECT_EQ(message_.PageCursorShown, 0);
    Step(message_, choice_);
    EXPECT_EQ(LayerLog().PrintedText(), "abcdyesno");
    Step(message_, choice_, Key::kDown);
    Step(message_, choice_, Key::kConfirm);
    EXPECT_EQ(choice_.IsOpen, 0);
    // Down then Confirm picks the second item, which gives 3; the first item gives 2 in the
    // auto-confirm test below. The message then closes with the choice.
    EXPECT_EQ(interpreter_.BranchResult(0), 3);
    EXPECT_EQ(message_.IsOpen, 0);
    EXPECT_EQ(game::TheScreenState.messageActive, 0);
}

TEST_F(MessageWindowTest, WithAutoConfirmAPagePrintsItsTextAndPassesItsWaitsAndItsEnd) {
    // With auto-confirm, each page is printed to stderr and passes its waits and its end without
    // keys.
    const test::AutoConfirmScope confirmed(true);
    testing::internal::CaptureStderr();
    // The colour code and the key wait leave nothing in the output, Code(1) comes out as a
    // backslash before "c", and the page ends with a newline.
    ShowMessage(test::Joined({"a", Code(2, {0, 1}), "b", Code(15), "\n", Code(1), "c"}));
    int updates = 0;
    // The first loop runs until the window opens and the second until it closes, both sharing a
    // cap of ten updates, so a stuck window fails the test instead of hanging it.
    while (message_.IsOpen == 0 && updates < 10) {
        Step(message_, choice_);
        ++updates;
    }
    while (message_.IsOpen != 0 && updates < 10) {
        Step(message_, choice_);
        ++updates;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ab\n\\c\n");
    EXPECT_EQ(message_.IsOpen, 0);
    EXPECT_FALSE(interpreter_.messageWait);
}

TEST_F(MessageWindowTest, WithAutoConfirmAMessageAndItsChoiceGoOnWithTheFirstItem) {
    const test::AutoConfirmScope confirmed(true);
    testing::internal::CaptureStderr();
    ShowMessage("which?");
    game::TheScreenState.messageOpen = 1;
    ShowChoice("yes\nno\n", 2);
    for (int update = 0; update < 20 && interpreter_.messageWait; ++update)
        Step(message_, choice_);
    Step(message_, choice_);
    // The choice is printed after the message, with the first item marked by "> " and the rest
    // indented two spaces; auto-confirm takes the first item, which gives result 2.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "which?\n> yes\n  no\n");
    EXPECT_FALSE(interpreter_.messageWait);
    EXPECT_EQ(interpreter_.BranchResult(0), 2);
    EXPECT_EQ(choice_.IsOpen, 0);
    EXPECT_EQ(message_.IsOpen, 0);
}

TEST_F(MessageWindowTest, ADisplayRestoreShowsTheMessageAgainFromItsStart) {
    // At speed 30, five updates show "abc". LoadMessageWaitCursor then closes the window, and
    // three updates later it is open again showing only "a", so the text restarts from its first
    // byte.
    game::TheMainInterpreter.MessageSpeed = 30;
    ShowMessage("abcdef");
    for (int update = 0; update < 5; ++update)
        Step(message_, choice_);
    EXPECT_EQ(LayerLog().PrintedText(), "abc");
    game::LoadMessageWaitCursor(message_);
    EXPECT_EQ(message_.IsOpen, 0);
    for (int update = 0; update < 3; ++update)
        Step(message_, choice_);
    EXPECT_EQ(message_.IsOpen, 1);
    EXPECT_EQ(LayerLog().PrintedText(), "a");
}

// A message window whose page cursor (graph 7, 16 pixels wide) is loaded and shown.
game::MessageWindow ShownCursor(int height, int cells) {
    // Marks the cursor loaded and shown with the given height and frame count, so
    // DrawMessageWindow draws a cursor part without any window graphics being loaded.
    game::MessageWindow message;
    message.CursorLoaded = 1;
    message.CursorGraph = 7;
    message.CursorWidth = 16;
    message.CursorHeight = height;
    message.CursorCells = cells;
    message.PageCursorShown = 1;
    return message;
}

struct CursorCase {
    int windowY;
    int offset;
    int top;
};

TEST_F(MessageWindowTest, ThePageCursorSitsBelowASetPositionWithinTheScreen) {
    // Y -1 puts the cursor at 454 and Y 100 at 100 + 137 = 237. Y 400 would give 537 but is held
    // at 464, where the 16-pixel frame ends at 480, and Y -200 gives -63, held at 0.
    const CursorCase cases[] = {{-1, 137, 454}, {100, 137, 237}, {400, 137, 464}, {-200, 137, 0}};
    for (const CursorCase& c : cases) {
        game::TheMainInterpreter.MessageWindowY = c.windowY;
        game::TheMainInterpreter.PageCursorOffsetY = static_cast<std::int16_t>(c.offset);
        game::MessageWindow message = ShownCursor(32, 2);
        // With CursorAnimCounter 6, the part drawn is the second of the two 16-pixel frames, at
        // sourceY 16.
        message.CursorAnimCounter = 6;
        LayerLog().parts.clear();
        game::DrawMessageWindow(message);
        ASSERT_EQ(LayerLog().parts.size(), 1u);
        const auto& part = LayerLog().parts[0];
        EXPECT_EQ(part.y, c.top) << c.windowY;
        // An x of 312 centres the 16-pixel cursor on 320.
        EXPECT_EQ(part.x, 320 - 8);
        EXPECT_EQ(part.sourceY, 16);
        EXPECT_EQ(part.height, 16);
    }
}

struct DoubledCursorCase {
    int windowY;
    int top;
    int bottom;
};

// At zoom 2 the frame is stretched to twice its size; with a set position its bottom is twice
// the top plus twice the image height divided by the frames: a 50-pixel image of 4 frames
// reaches 25 below the top, not 24.
TEST_F(MessageWindowTest, TheDoubledPageCursorEndsByTheWholeImageHeight) {
    game::TileSize = 16;
    game::ZoomFactor = 2;
    // With Y -1 the frame height is rounded down before doubling, giving 2 × 12 = 24; with Y 100
    // the top is 2 × (100 + 37) = 274.
    const DoubledCursorCase cases[] = {{-1, 454, 454 + 24}, {100, 274, 274 + 25}};
    for (const DoubledCursorCase& c : cases) {
        game::TheMainInterpreter.MessageWindowY = c.windowY;
        game::TheMainInterpreter.PageCursorOffsetY = 37;
        game::MessageWindow message = ShownCursor(50, 4);
        LayerLog().paints.clear();
        game::DrawMessageWindow(message);
        ASSERT_EQ(LayerLog().paints.size(), 1u);
        const auto& paint = LayerLog().paints[0];
        EXPECT_EQ(paint.y1, c.top) << c.windowY;
        EXPECT_EQ(paint.y2, c.bottom) << c.windowY;
        EXPECT_EQ(paint.x2 - paint.x1, 32);
    }
}

TEST_F(MessageWindowTest, MissingWindowGraphicsDrawNoCursor) {
    // Points the window graphics at a file that does not exist, so a window made afterwards has no
    // cursor loaded and a single frame, yet its text still prints.
    test::SetWindowGraphics("Missing.png", 0, "", "", 1);
    game::MessageWindow message;
    EXPECT_EQ(message.CursorLoaded, 0);
    EXPECT_EQ(message.CursorCells, 1);
    ShowMessage("ab");
    for (int update = 0; update < 3; ++update)
        Step(message, choice_);
    EXPECT_TRUE(LayerLog().parts.empty());
    EXPECT_EQ(LayerLog().PrintedText(), "ab");
}

}  // namespace
