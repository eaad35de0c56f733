/*
 * Runs command 121 through the family fixture and checks what it leaves in V and S variables. The
 * tests cover a target range rereading its operands, the clamping flags, the page refresh request,
 * errors from bad indirect operands and string targets, and string operands read as numbers. They
 * also check that each simple operation gives the same result on the general and prepared paths.
 */
#include "game/core/state/variable_ids.h"
#include "game/interpreter/running/dispatch_commands.h"
#include "game/map/map_state/map_state.h"
#include "tests/game/interpreter/family_fixture.h"
#include "tests/support/sjis.h"

namespace game {
namespace {

using VariableOperationTest = FamilyTest;

TEST_F(VariableOperationTest, ARangeRereadsItsOperandsPerTarget) {
    V(10) = 1;
    // V10..V12 = V10 + 1: the later targets see V10 as the first target stored it.
    Run(tools::CommandListBuilder().Add(121, {Var(10), Var(10), 1, VarOp(0, 0, 1 << 16), 2}));
    // 1 + 1 = 2 goes to V10, then V11 and V12 each get 2 + 1 = 3. V13 stays 0, so a range of 2
    // covers three targets.
    EXPECT_EQ(V(10), 2);
    EXPECT_EQ(V(11), 3);
    EXPECT_EQ(V(12), 3);
    EXPECT_EQ(V(13), 0);
}

TEST_F(VariableOperationTest, ANegativeRangeHasOneTarget) {
    // Range -4 gives no extra targets: only V10 gets 0 + 4.
    Run(tools::CommandListBuilder().Add(121, {Var(10), 0, 4, VarOp(0, 0, 1 << 16), -4}));
    EXPECT_EQ(V(10), 4);
    EXPECT_EQ(V(11), 0);
}

TEST_F(VariableOperationTest, SixDigitsClampEveryOperatorButTheAngle) {
    Run(tools::CommandListBuilder()
            .Add(121, {Var(1), 0, 1000, VarOp(0, 2, 1 | 8), 0})
            .Add(121, {Var(2), 1000000, 0, VarOp(0, 0, 1 | 4 | 8)}));
    EXPECT_EQ(V(1), 0);
    // V2 gets 1000000 + 0, held to 999999. The angle of (-1, 0) then stores 1800 under the
    // six-digit flag.
    EXPECT_EQ(V(2), 999999);
    V(3) = 0;
    Run(tools::CommandListBuilder().Add(121, {Var(3), -1, 0, VarOp(9, 0, 1)}));
    EXPECT_EQ(V(3), 1800);
}

TEST_F(VariableOperationTest, TheGeneralPathRequestsAPageRefresh) {
    // The request is cleared first so the 1 can only come from command 121 run inside common event
    // 0.
    TheMapState.pageRefreshRequest = 0;
    tools::CommandListBuilder b;
    b.Add(121, {Var(1), 0, 3, VarOp(0, 0)});
    SetCommon(0, b, false);
    EventInterpreter interpreter;
    interpreter.SetUpInterpreter(0, false);
    interpreter.StartInterpreter(CommandListRef::Common(0), -1, 0);
    DispatchCommands(interpreter);
    EXPECT_EQ(TheMapState.pageRefreshRequest, 1);
}

TEST_F(VariableOperationTest, IndirectOperandsBelowTheVariablesAreReported) {
    V(5) = 3;
    Run(tools::CommandListBuilder().Add(121, {Var(1), 5, 0, VarOp(0, 0, 32)}));
    ASSERT_EQ(ReportCapture::errors().size(), 1u);
    // The capture keeps its errors across runs, so the second bad operand brings the count to 2;
    // the first report's line holds "> 5", and V7 keeps 5.
    EXPECT_NE(ReportCapture::errors()[0].line1.find("> 5"), std::string::npos);
    V(7) = 5;
    Run(tools::CommandListBuilder().Add(121, {Var(7), 0, 9, VarOp(0, 0, 16)}));
    ASSERT_EQ(ReportCapture::errors().size(), 2u);
    EXPECT_EQ(V(7), 5);
}

TEST_F(VariableOperationTest, StringTargetsAppendOrStoreThePrefix) {
    S(1) = "old";
    S(2) = "abc";
    Run(tools::CommandListBuilder().Add(121, {Str(1), 0, Str(2), VarOp(1, 0)}));
    // Code 1 with calculation 0 appends S2 to S1, and with calculation 1 leaves S1 as it was. A
    // plain 5 as the first operand of a string target reports one error and changes nothing.
    EXPECT_EQ(S(1), "oldabc");
    Run(tools::CommandListBuilder().Add(121, {Str(1), 0, Str(2), VarOp(1, 1)}));
    EXPECT_EQ(S(1), "oldabc");
    Run(tools::CommandListBuilder().Add(121, {Str(1), 5, Str(2), VarOp(0, 0)}));
    EXPECT_EQ(ReportCapture::errors().size(), 1u);
    EXPECT_EQ(S(1), "oldabc");
}

TEST_F(VariableOperationTest, AStringOperandReadsItsLeadingNumber) {
    S(3) = " -12abc";
    Run(tools::CommandListBuilder().Add(121, {Var(1), Str(3), 2, VarOp(0, 0)}));
    // Leading spaces are skipped and the number ends at the first letter: " -12abc" reads -12, and
    // -12 + 2 = -10.
    EXPECT_EQ(V(1), -10);
}

// Every simple operation gives the same variables as a fast code, prepared or general.
TEST_F(VariableOperationTest, FastPreparedAndGeneralPathsAgree) {
    const std::int32_t operands[][2] = {{7, 3}, {-9, 4}, {0, 0}, {1000, -1000}};
    for (int assignment = 0; assignment < 12; ++assignment) {
        for (int calculation = 0; calculation < 6; ++calculation) {
            for (const auto& [a, b] : operands) {
                std::int32_t results[2];
                for (int prepared = 0; prepared < 2; ++prepared) {
                    // V1 is reset to 5 before each run so every assignment code starts from the
                    // same old value. results[0] holds the general path and results[1] the
                    // prepared one.
                    V(1) = 5;
                    V(2) = a;
                    V(3) = b;
                    Run(tools::CommandListBuilder().Add(
                            121, {Var(1), Var(2), Var(3), VarOp(assignment, calculation)}),
                        prepared == 1);
                    results[prepared] = V(1);
                }
                // The angle diverges by design; its own test shows how.
                if (assignment != 9) {
                    EXPECT_EQ(results[0], results[1])
                        << "operator " << assignment << " calculation " << calculation << " a " << a
                        << " b " << b;
                }
            }
        }
    }
}

TEST_F(VariableOperationTest, TheAngleDivergesByOneTenthWhenPrepared) {
    for (int prepared = 0; prepared < 2; ++prepared) {
        V(1) = 0;
        Run(tools::CommandListBuilder().Add(121, {Var(1), 0, 1, VarOp(9, 0)}), prepared == 1);
        // The angle of (0, 1) is 2700 on the general path and one tenth less on the prepared path.
        EXPECT_EQ(V(1), prepared == 1 ? 2699 : 2700);
    }
}

}  // namespace
}  // namespace game
