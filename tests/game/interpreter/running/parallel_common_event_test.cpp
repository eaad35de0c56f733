/*
 * Tests ParallelCommonEvent, the runner that steps one common event alongside the main
 * interpreter. Trigger 0x23 restarts the event each frame after it ends. Trigger 0x22 runs the
 * event only while its condition variable matches, and CheckParallelTrigger drops the interpreter
 * when the condition fails. A runner for a common event that does not exist stays empty. Code 121
 * with VarOp(0, 0) adds 1 to a variable, as the counts in these tests show.
 */
#include "game/interpreter/running/parallel_common_event.h"
#include "tests/game/interpreter/family_fixture.h"

namespace game {
namespace {

using ParallelCommonEvents = FamilyTest;

// The one-line list adds 1 to V(1) and ends each frame, then restarts, so three frames give 3.
TEST_F(ParallelCommonEvents, AnAlwaysRunnerStartsAgainTheFrameAfterItEnds) {
    CommonEvents.events[2].trigger = 0x23;
    SetCommon(2, tools::CommandListBuilder().Add(121, {Var(1), Var(1), 1, VarOp(0, 0)}), true);
    ParallelCommonEvent runner(2);
    for (int frame = 0; frame < 3; ++frame)
        runner.StepParallelCommonEvent();
    EXPECT_EQ(V(1), 3);
    EXPECT_EQ(runner.interpreters.front().eventNumber, 0);
}

// The list adds 1 to V(1), waits 100 frames, then adds 1 to V(2). Dropping the condition during
// the wait discards the interpreter, so the restart begins from the top: V(1) reaches 2 while V(2)
// never moves.
TEST_F(ParallelCommonEvents, AConditionalRunnerDroppedWhileWaitingStartsOver) {
    CommonEvents.events[2].trigger = 0x22;  // V(5) == 1
    CommonEvents.events[2].conditionVariable = Var(5);
    CommonEvents.events[2].conditionValue = 1;
    SetCommon(2,
              tools::CommandListBuilder()
                  .Add(121, {Var(1), Var(1), 1, VarOp(0, 0)})
                  .Add(180, {100})
                  .Add(121, {Var(2), Var(2), 1, VarOp(0, 0)}),
              false);
    // No interpreter exists until CheckParallelTrigger finds the condition holding.
    ParallelCommonEvent runner(2);
    EXPECT_TRUE(runner.interpreters.empty());
    V(5) = 1;
    runner.CheckParallelTrigger();
    runner.StepParallelCommonEvent();
    V(5) = 0;
    runner.CheckParallelTrigger();
    EXPECT_TRUE(runner.interpreters.empty());
    V(5) = 1;
    runner.CheckParallelTrigger();
    runner.StepParallelCommonEvent();
    EXPECT_EQ(V(1), 2);
    EXPECT_EQ(V(2), 0);
}

TEST_F(ParallelCommonEvents, AMissingCommonEventKeepsTheRunnerDormant) {
    // Stepping a runner for common event 40 creates no interpreter.
    ParallelCommonEvent runner(40);
    runner.StepParallelCommonEvent();
    EXPECT_TRUE(runner.interpreters.empty());
}

}  // namespace
}  // namespace game
