/*
 * Tests the flow commands of a list: counted and endless loops, break and continue, branches and
 * choices, jumps to labels, waits, event removal and scene changes. Each parameterized test runs
 * once unprepared and once prepared by the pre-pass. Count adds V1 += 1 at a chosen indent, and
 * bodies of loops and cases sit one indent deeper than their opening command. Results are read
 * from variables and from the interpreter's loopIndents, line, wait and running state.
 */
#include "game/interpreter/messages/window_links.h"
#include "tests/game/interpreter/family_fixture.h"

namespace game {
namespace {

class FlowCommands : public FamilyTest, public ::testing::WithParamInterface<bool> {
  protected:
    // True runs the list prepared by the pre-pass.
    bool prepared() const { return GetParam(); }
};

// V1 += 1 as a variable operation.
tools::CommandListBuilder& Count(tools::CommandListBuilder& b, std::int8_t indent) {
    return b.Add(121, {Var(1), Var(1), 1, VarOp(0, 0)}, {}, indent);
}

TEST_P(FlowCommands, CountedLoopsRunTheirBodyNTimes) {
    // A positive count runs the body that many times; zero and a negative count skip it.
    for (const auto& [count, passes] : {std::pair{3, 3}, {0, 0}, {-5, 0}}) {
        V(1) = 0;
        tools::CommandListBuilder b;
        b.Add(179, {count});
        Count(b, 1);
        b.Add(498, {}, {}, 0);
        Run(b, prepared());
        EXPECT_EQ(V(1), passes) << "N = " << count;
    }
}

TEST_P(FlowCommands, ContinueInTheLastPassLeavesTheLoop) {
    tools::CommandListBuilder b;
    b.Add(179, {2});
    // The continue follows the count in each pass, so V(1) reaches 2; after the last pass it
    // leaves the loop and V(3) past the loop end is set.
    Count(b, 1).Add(176, {}, {}, 1);
    b.Add(121, {Var(2), Var(2), 1, VarOp(0, 0)}, {}, 1);  // never reached
    b.Add(498);
    b.Add(121, {Var(3), 0, 7, VarOp(0, 0)});
    Run(b, prepared());
    EXPECT_EQ(V(1), 2);
    EXPECT_EQ(V(2), 0);
    EXPECT_EQ(V(3), 7);
}

TEST_P(FlowCommands, BreakInsideABranchLeavesTheLoopAtItsOwnIndent) {
    tools::CommandListBuilder b;
    b.Add(170);
    Count(b, 1);
    b.Add(111, {1, Var(1), 3, 0x12}, {}, 1);  // V1 == 3
    b.Add(401, {1}, {}, 1);
    // When V(1) is 3 this break at indent 2 leaves the loop, not only the branch, and loopIndents
    // ends empty.
    b.Add(171, {}, {}, 2);
    b.Add(499, {}, {}, 1);
    b.Add(498);
    b.Add(121, {Var(3), 0, 9, VarOp(0, 0)});
    const EventInterpreter interpreter = Run(b, prepared());
    EXPECT_EQ(V(1), 3);
    EXPECT_EQ(V(3), 9);
    EXPECT_TRUE(interpreter.loopIndents.empty());
}

TEST_P(FlowCommands, ABranchEntersOneCaseAndSkipsTheRest) {
    tools::CommandListBuilder b;
    V(1) = 5;
    // V(1) is 5, so only the second condition holds and case 2 runs alone, skipping case 1 and the
    // 420 case.
    b.Add(111, {2, Var(1), 9, 0x12, Var(1), 5, 0x12});  // V1 == 9, V1 == 5
    b.Add(401, {1});
    b.Add(121, {Var(2), 0, 1, VarOp(0, 0)}, {}, 1);
    b.Add(401, {2});
    b.Add(121, {Var(3), 0, 1, VarOp(0, 0)}, {}, 1);
    b.Add(420, {0});
    b.Add(121, {Var(4), 0, 1, VarOp(0, 0)}, {}, 1);
    b.Add(499);
    Run(b, prepared());
    EXPECT_EQ(V(2), 0);
    EXPECT_EQ(V(3), 1);
    EXPECT_EQ(V(4), 0);
}

TEST_P(FlowCommands, AJumpIntoACountedLoopEndsItAtItsLoopEnd) {
    tools::CommandListBuilder b;
    b.Add(179, {5});
    b.Add(212, {}, {"inside"}, 1);
    Count(b, 1);
    b.Add(498);
    // The first time past the loop V(2) is 1 and the jump goes back to the label inside it; the
    // second time V(2) is 2 and the branch is skipped.
    b.Add(121, {Var(2), Var(2), 1, VarOp(0, 0)});
    b.Add(111, {1, Var(2), 1, 0x12});  // once more from the label
    b.Add(401, {1});
    b.Add(213, {}, {"inside"}, 1);
    b.Add(499);
    const EventInterpreter interpreter = Run(b, prepared());
    EXPECT_EQ(V(1), 6);  // five passes, then one re-entered with count 0
    EXPECT_EQ(V(2), 2);
    EXPECT_TRUE(interpreter.loopIndents.empty());
}

TEST_P(FlowCommands, AJumpOutOfAnEndlessLoopPopsIt) {
    tools::CommandListBuilder b;
    b.Add(170);
    Count(b, 1);
    // The jump leaves in the first pass, so V(1) is 1 and the loop's entry is popped.
    b.Add(213, {}, {"out"}, 1);
    b.Add(498);
    b.Add(212, {}, {"out"});
    b.Add(104);  // a return code: the run stops here with its loops as they are
    const EventInterpreter interpreter = Run(b, prepared());
    EXPECT_EQ(V(1), 1);
    EXPECT_TRUE(interpreter.loopIndents.empty());
}

TEST_P(FlowCommands, WaitsOfZeroOrLessDoNotWait) {
    for (const int frames : {0, -3}) {
        V(1) = 0;
        tools::CommandListBuilder b;
        // A wait of 0 or -3 lets the count run in the same frame and leaves waitFrames at 0.
        b.Add(180, {frames});
        Count(b, 0);
        const EventInterpreter interpreter = Run(b, prepared());
        EXPECT_EQ(V(1), 1) << frames;
        EXPECT_EQ(interpreter.waitFrames, 0);
    }
}

TEST_P(FlowCommands, RemovingTheRunningEventFromACommonEventGoesOnNextFrame) {
    tools::CommandListBuilder b;
    // The first frame stops after this command with interpreter.line at 1 and V(1) still 0; the
    // count runs on the second frame.
    b.Add(173, {-1, 0});
    Count(b, 0);
    SetCommon(0, b, prepared());
    EventInterpreter interpreter;
    interpreter.SetUpInterpreter(0, false);
    interpreter.StartInterpreter(CommandListRef::Common(0), -1, 0);
    RunInterpreter(interpreter);
    EXPECT_EQ(V(1), 0);
    EXPECT_EQ(interpreter.line, 1);
    RunInterpreter(interpreter);
    EXPECT_EQ(V(1), 1);
}

TEST_P(FlowCommands, BreakAndLoopEndWithoutAnOpenLoopDoNothing) {
    tools::CommandListBuilder b;
    // Break, continue and loop end at indent 0 with no loop open are passed over, and the count
    // still runs.
    b.Add(171).Add(176).Add(498);
    Count(b, 0);
    Run(b, prepared());
    EXPECT_EQ(V(1), 1);
}

TEST_P(FlowCommands, AChoiceEntersTheCaseOfTheReturnedValue) {
    // The choice window returns its item + 2 (or the cancel value) to the choice's indent.
    tools::CommandListBuilder b;
    b.Add(102, {3}, {"a", "b", "c"});
    for (const int item : {2, 3, 4}) {
        b.Add(402, {item});
        b.Add(121, {Var(item), 0, 1, VarOp(0, 0)}, {}, 1);
    }
    b.Add(421, {5});
    b.Add(121, {Var(5), 0, 1, VarOp(0, 0)}, {}, 1);
    b.Add(499);
    b.Add(121, {Var(6), 0, 1, VarOp(0, 0)});
    SetCommon(0, b, prepared());
    // Values 2 to 4 enter the matching 402 case, 5 the 421 case and 9 none; V(6) after the block
    // is always set and the interpreter ends.
    for (const int value : {2, 3, 4, 5, 9}) {
        for (int v = 2; v <= 6; ++v)
            V(v) = 0;
        // Cleared so each pass starts with an empty choice text.
        TheScreenState.choiceText.clear();
        EventInterpreter interpreter;
        interpreter.SetUpInterpreter(0, false);
        interpreter.StartInterpreter(CommandListRef::Common(0), -1, 0);
        RunInterpreter(interpreter);
        // The first frame stops at the choice's message wait; ReturnChoiceResult gives the value
        // and the second frame goes on from it.
        ASSERT_TRUE(interpreter.messageWait);
        ReturnChoiceResult(TheScreenState, value);
        RunInterpreter(interpreter);
        for (int v = 2; v <= 5; ++v)
            EXPECT_EQ(V(v), v == value ? 1 : 0) << "value " << value << ", V" << v;
        EXPECT_EQ(V(6), 1) << value;
        EXPECT_FALSE(interpreter.IsInterpreterRunning());
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, FlowCommands, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Prepared" : "Unprepared"; });

TEST_F(FamilyTest, ACountedLoopDrawsARandomCountTwice) {
    // With 8000000 + 1 the count and the test are drawn separately; every pass count from
    // 0 to 1 must leave the loop cleanly.
    for (int attempt = 0; attempt < 20; ++attempt) {
        V(1) = 0;
        tools::CommandListBuilder b;
        b.Add(179, {8000001});
        b.Add(121, {Var(1), Var(1), 1, VarOp(0, 0)}, {}, 1);
        b.Add(498);
        const EventInterpreter interpreter = Run(b);
        EXPECT_LE(V(1), 1);
        EXPECT_TRUE(interpreter.loopIndents.empty());
    }
}

TEST_F(FamilyTest, EndTitleAndQuitSetTheScene) {
    // 174 sets the scene to 0; the scene is put back to 1 so 175 can be seen setting -1 and
    // stopping the interpreter.
    Run(tools::CommandListBuilder().Add(174));
    EXPECT_EQ(TheScreenState.SceneNumber, 0);
    TheScreenState.SceneNumber = 1;
    const EventInterpreter interpreter = Run(tools::CommandListBuilder().Add(175));
    EXPECT_EQ(TheScreenState.SceneNumber, -1);
    EXPECT_FALSE(interpreter.IsInterpreterRunning());
}

}  // namespace
}  // namespace game
