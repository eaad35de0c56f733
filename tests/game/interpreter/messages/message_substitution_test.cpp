// References replaced kind by kind, each until none is left: values that bring references of
// their own, references that begin before a replaced range, missing brackets and separators,
// and the limits that cut a kind off, leaving its later references as they are.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game/core/state/variable_store.h"
#include "game/interpreter/messages/message_text_internal.h"
#include "tests/game/core/fresh_game_state.h"
#include "tests/game/core/report_capture.h"

namespace game {
namespace {

// One row of the table: the message text, what string variable 0 holds for it, the text expected
// after substitution, and how many reports the expansion may raise.
struct SubstitutionCase {
    const char* name;
    std::string text;
    std::string string0;  // string variable 0
    std::string expanded;
    std::size_t reports;
};

// Each case starts from a fresh game state with its own report capture, so the report count covers
// only that case's expansion.
class Substitutions : public ::testing::TestWithParam<SubstitutionCase> {
  protected:
    void SetUp() override { FreshGameState(); }
    ReportCapture reports;
};

TEST_P(Substitutions, ExpandTo) {
    const SubstitutionCase& c = GetParam();
    VariableStore& store = TheVariableStore;
    // Every case sees variable 0 as 40, variable 5 as 45, string 1 as "one" and string 2 as a
    // variable reference, which lets a case see whether inserted text is searched again and for
    // which kinds.
    store.StoreValueById(2000000, 40);
    store.StoreValueById(2000005, 45);
    store.StoreStringById(3000000, c.string0);
    store.StoreStringById(3000001, "one");
    store.StoreStringById(3000002, "\\v[5]");
    std::string text = c.text;
    // The largest size_t as the last argument adds no bound of its own, so only the routine's own
    // limits cut; the call must still return true in the cases that are cut.
    EXPECT_TRUE(SubstituteReferences(text, -1, -1, 0, std::numeric_limits<std::size_t>::max()));
    EXPECT_EQ(text, c.expanded);
    EXPECT_EQ(ReportCapture::errors().size(), c.reports);
}

// Worked numbers: the nested case ends its reference at the first ']', yields variable 0's 40 and
// leaves the outer ']'; in the replacement-limit case each pass inserts one 'a', so 100000 stand
// before the unreplaced \s[0]; in the length case each pass inserts 1000 bytes and 1049 passes
// were made, since 1049000 is the first multiple of 1000 past 1<<20 = 1048576.
INSTANTIATE_TEST_SUITE_P(
    Cases, Substitutions,
    ::testing::Values(
        SubstitutionCase{"Plain", "a\\v[5]b\\s[1]c", "", "a45bonec", 0},
        SubstitutionCase{"NestedTakesTheFirstBracket", "\\v[\\v[5]]", "", "40]", 0},
        SubstitutionCase{"StringsBringEarlierKindsBack", "\\s[2]", "", "\\v[5]", 0},
        SubstitutionCase{"ValueBringsItsOwnKind", "\\s[0]", "\\s[1]!", "one!", 0},
        SubstitutionCase{"ReferenceBeginsBeforeTheValue", "\\\\s[0][1]", "s", "one", 0},
        SubstitutionCase{"MissingBracketReplacesTheBackslashPair", "\\v[5", "", "45[5", 1},
        SubstitutionCase{"DataBaseWithoutSeparators", "\\udb[1", "", "0[1", 5},
        SubstitutionCase{"DataBaseEndPastTheText", "x\\udb[1:", "", "x0", 4},
        SubstitutionCase{"CutAfterTheReplacementLimit", "\\s[0]|\\s[1]", "a\\s[0]",
                         std::string(100000, 'a') + "\\s[0]|\\s[1]", 1},
        SubstitutionCase{"CutOnceTheTextIsTooLong", "\\s[0]\\s[1]",
                         std::string(1000, 'x') + "\\s[0]",
                         std::string(1049000, 'x') + "\\s[0]\\s[1]", 1},
        SubstitutionCase{"LongRestBehindASelfFeedingValue",
                         "\\s[0]" + std::string(300000, '-') + "\\s[1]", "b\\s[0]",
                         std::string(100000, 'b') + "\\s[0]" + std::string(300000, '-') + "\\s[1]",
                         1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
