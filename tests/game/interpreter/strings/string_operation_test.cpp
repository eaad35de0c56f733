/*
 * Runs string-operation commands through the interpreter fixture against a temporary game folder,
 * then checks string variables, files on disk and the captured error reports. Each command is code
 * 122 (or 121, or 250 for the database write) built with CommandListBuilder, with Op packing the
 * operation and the source kind into one operand. Bound tests lower the total for held texts with
 * HeldTextBoundScope and read LargestAllocation around a run, which shows a refused result was
 * never built. File tests use links and a write confinement scope to show that names leading out
 * of the folder write nothing.
 */
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/data_files/string_bound.h"
#include "game/core/databases/database.h"
#include "game/core/settings/play_settings.h"
#include "game/core/state/held_texts.h"
#include "layer/core/layer_api.h"
#include "tests/game/core/game_folder_scope.h"
#include "tests/game/core/held_text_bound_scope.h"
#include "tests/game/interpreter/family_fixture.h"
#include "tests/game/interpreter/strings/largest_allocation.h"
#include "tests/support/sjis.h"
#include "tests/support/temp_tree.h"
#include "tests/support/write_confinement_scope.h"
#include "tools/lib/data_writers/qva_writer.h"

namespace game {
namespace {

// Puts the operation in the second byte and the source in the lowest, so Op(9, 0) is 0x900 and
// Op(1, 1) is 0x101.
constexpr std::int32_t Op(int operation, int source) {
    return source | (operation << 8);
}

class StringOperationTest : public FamilyTest {
  protected:
    // Reads `name` with the read-text-file operation into string variable 1.
    static void ReadIntoS1(const char* name) {
        // Operation 5 with source 0 takes the file name from the command's string list.
        Run(tools::CommandListBuilder().Add(122, {Str(1), Op(5, 0), 0}, {name}));
    }

    // Each test gets its own game folder, which file reads, writes and folder listings resolve
    // against.
    GameFolderScope folder;
};

TEST_F(StringOperationTest, RemoveAndReplace) {
    struct Case {
        const char* target;
        const char* part;
        int operation;
        const char* result;
    };
    for (const Case& c :
         {Case{"aab", "a", 8, "b"}, Case{"aabb", "ab", 8, ""}, Case{"aaa", "a", 9, "aaaaaa"}}) {
        S(1) = c.target;
        Run(tools::CommandListBuilder().Add(122, {Str(1), Op(c.operation, 0), 0},
                                            {c.part, c.operation == 9 ? "aa" : ""}));
        EXPECT_EQ(S(1), c.result) << c.target << " " << c.part;
    }
}

// Each operation whose string would pass the bound is refused with one report naming the
// command's place, and the target keeps its text.
TEST_F(StringOperationTest, AResultPastTheStringBoundIsRefusedAndTheTargetKept) {
    // Half the bound plus one byte, so appending it to itself passes the bound by two bytes.
    const std::string half(kMaxStringBytes / 2 + 1, 'a');
    // The file is only resized one byte past the bound, so the read is refused without the test
    // writing that much data.
    std::filesystem::resize_file(folder.tree().write("big.txt", ""), kMaxStringBytes + 1);
    struct Case {
        const char* name;
        std::string target;
        tools::CommandListBuilder command;
    };
    // The replace case turns 1 MiB of 'a' into 100 MiB of 'b'. The variable-operation case is code
    // 121 with 1 << 8 in its last operand, which the case names +=.
    const Case cases[] = {
        {"append", half, tools::CommandListBuilder().Add(122, {Str(1), Op(1, 1), Str(1)})},
        {"replace", std::string(1 << 20, 'a'),
         tools::CommandListBuilder().Add(122, {Str(1), Op(9, 0), 0}, {"a", std::string(100, 'b')})},
        {"read file", "kept",
         tools::CommandListBuilder().Add(122, {Str(1), Op(5, 0), 0}, {"big.txt"})},
        {"variable operation +=", half,
         tools::CommandListBuilder().Add(121, {Str(1), 0, Str(1), 1 << 8})},
    };
    for (const Case& c : cases) {
        ReportCapture::errors().clear();
        S(1) = c.target;
        Run(c.command);
        // The sizes are compared before the texts, so a mismatch shows two numbers instead of
        // megabytes of text.
        EXPECT_EQ(S(1).size(), c.target.size()) << c.name;
        EXPECT_EQ(S(1), c.target) << c.name;
        ASSERT_EQ(ReportCapture::errors().size(), 1u) << c.name;
        EXPECT_EQ(
            ReportCapture::errors()[0].line1,
            test::Sjis(u8"エラー：文字列が上限の64MBを越えるため、この処理を行いませんでした"))
            << c.name;
        // An rfind at position 0 checks that the second line begins with the place prefix,
        // whatever command place follows it.
        EXPECT_EQ(ReportCapture::errors()[0].line2.rfind(test::Sjis(u8"処理地点:【"), 0), 0u)
            << c.name;
    }
}

// The store's refusal by the bound of all string variables together.
bool IsBoundReport(const ReportCapture::ErrorLines& report) {
    return report.line1 ==
               test::Sjis(u8"エラー：文字列が上限の64MBを越えるため、この処理を行いませんでした") &&
           report.line2.rfind(test::Sjis(u8"処理地点:【"), 0) == 0;
}

// The report of a refusal by the total, held to 256 MiB here.
bool IsTotalReport(const ReportCapture::ErrorLines& report) {
    // The message names the total's bound in MB, so this text matches only while
    // HeldTextBoundScope holds the total at 256 MiB.
    return report.line1 == test::Sjis(
                               u8"エラー：文字列の合計が上限の256MBを越えるため、"
                               u8"この処理を行いませんでした") &&
           report.line2.rfind(test::Sjis(u8"処理地点:【"), 0) == 0;
}

// A long text copied into many string variables: the copies stop where the texts held together
// would pass their bound, each refusal reported and its target keeping its text; a variable
// given a shorter text gives its share back.
TEST_F(StringOperationTest, CopiesOfALongTextStopAtTheBoundOfAllStringsTogether) {
    constexpr std::size_t kBound = std::size_t{256} << 20;
    // The scope holds the total for all string variables at 256 MiB until the test ends.
    const HeldTextBoundScope bound(kBound);
    // Three variables of 64 MiB, "kept" and the source leave room for two copies, not three.
    const std::string filler(kMaxStringBytes, 'f');
    for (int i = 10; i <= 12; ++i)
        TheVariableStore.StoreStringById(Str(i), filler);
    TheVariableStore.StoreStringById(Str(5), "kept");
    // One sixteenth of the bound plus one byte. The fillers' 192 MiB, the source and two copies
    // make at least 240 MiB plus 7 bytes, counting "kept". A third copy would bring the total to
    // at least 256 MiB plus 8 bytes.
    const std::size_t length = kBound / 16 + 1;
    TheVariableStore.StoreStringById(Str(0), std::string(length, 'a'));
    const auto copies = [](int first, int last) {
        tools::CommandListBuilder list;
        for (int i = first; i <= last; ++i)
            list.Add(122, {Str(i), Op(0, 1), Str(0)});
        return list;
    };
    // The copies into strings 1 and 2 fit and report nothing.
    Run(copies(1, 2));
    EXPECT_TRUE(ReportCapture::errors().empty());
    {
        // Copies into strings 3, 4 and 5 are each refused. The largest request staying below 1 MiB
        // shows that none of them allocated a 16 MiB copy.
        const test::LargestAllocation allocations;
        Run(copies(3, 5));
        EXPECT_LT(allocations.bytes(), std::size_t{1} << 20) << "the refused copies";
    }
    EXPECT_EQ(S(1).size(), length);
    EXPECT_EQ(S(2).size(), length);
    // String 5 was "kept" and holds it after the refusal, while strings 3 and 4 stay empty.
    EXPECT_EQ(S(3), "");
    EXPECT_EQ(S(4), "");
    EXPECT_EQ(S(5), "kept");
    ASSERT_EQ(ReportCapture::errors().size(), 3u);
    for (const ReportCapture::ErrorLines& report : ReportCapture::errors())
        EXPECT_TRUE(IsTotalReport(report)) << report.line1;

    ReportCapture::errors().clear();
    // Shortening string 1 to "short" gives back 16 MiB less 4 bytes of its share. The copy into
    // string 3 then fits without a report.
    Run(tools::CommandListBuilder()
            .Add(122, {Str(1), Op(0, 0), 0}, {"short"})
            .Add(122, {Str(3), Op(0, 1), Str(0)}));
    EXPECT_EQ(S(1), "short");
    EXPECT_EQ(S(3).size(), length);
    EXPECT_TRUE(ReportCapture::errors().empty());
}

// A replace, a file read and an expanded reference whose result would pass the room the held
// texts' total leaves are refused before the result is built, reported, the target keeping its
// text; results that just fit the room are made.
TEST_F(StringOperationTest, ResultsPastTheRoomOfTheTotalAreRefusedBeforeTheyAreBuilt) {
    const HeldTextBoundScope bound(std::size_t{256} << 20);
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    // The fillers, the referenced string 2 and the reference in string 6 leave 24 MiB for
    // string 3, 23 MiB beside it.
    const std::string filler(kMaxStringBytes, 'f');
    for (int i = 10; i <= 12; ++i)
        TheVariableStore.StoreStringById(Str(i), filler);
    const std::string reference = "\\s[2]";
    TheVariableStore.StoreStringById(Str(6), reference);
    // String 2 is 40 MiB less the reference's five bytes, so strings 2 and 6 together hold exactly
    // 40 MiB.
    TheVariableStore.StoreStringById(Str(2), std::string(40 * kMiB - reference.size(), 'b'));
    const std::string target(kMiB, 'a');
    TheVariableStore.StoreStringById(Str(3), target);
    folder.tree().write("fits.txt", std::string(23 * kMiB, 'c'));
    // Sized one byte past the 23 MiB of room beside string 3, while fits.txt holds exactly that
    // room.
    std::filesystem::resize_file(folder.tree().write("big.txt", ""), 23 * kMiB + 1);
    // Every 'a' of the 1 MiB string 3 becomes `times` letters 'r', so the result is `times` MiB.
    // At 25 that passes the 24 MiB room; at 24 it fills it exactly.
    const auto replace = [](std::size_t times) {
        return tools::CommandListBuilder().Add(122, {Str(3), Op(9, 0), 0},
                                               {"a", std::string(times, 'r')});
    };
    struct Case {
        const char* name;
        int target;
        tools::CommandListBuilder command;
    };
    // String 5 is the target of three cases. The file is one byte past its room, and both
    // reference cases expand to 40 MiB less five bytes, far past 23 MiB. The variable operation
    // copies string 6, whose reference is expanded as it is copied.
    const Case refused[] = {
        {"replace", 3, replace(25)},
        {"read file", 5, tools::CommandListBuilder().Add(122, {Str(5), Op(5, 0), 0}, {"big.txt"})},
        {"expanded reference", 5,
         tools::CommandListBuilder().Add(122, {Str(5), Op(0, 0), 0}, {reference})},
        {"reference expanded by a variable operation", 5,
         tools::CommandListBuilder().Add(121, {Str(5), 0, Str(6), 0})},
    };
    for (const Case& c : refused) {
        ReportCapture::errors().clear();
        const std::string before = S(c.target);
        const test::LargestAllocation allocations;
        Run(c.command);
        // A largest request below 2 MiB shows that no result of 23 MiB or more was built.
        EXPECT_LT(allocations.bytes(), 2 * kMiB) << c.name;
        EXPECT_EQ(S(c.target).size(), before.size()) << c.name;
        // Comparing with == inside EXPECT_TRUE keeps a failure from printing multi-megabyte
        // strings.
        EXPECT_TRUE(S(c.target) == before) << c.name;
        ASSERT_EQ(ReportCapture::errors().size(), 1u) << c.name;
        EXPECT_TRUE(IsTotalReport(ReportCapture::errors()[0])) << c.name;
    }

    ReportCapture::errors().clear();
    Run(replace(24));
    EXPECT_TRUE(S(3) == std::string(24 * kMiB, 'r'));
    // String 3 is set back to 1 MiB so that the file read sees 23 MiB of room again.
    TheVariableStore.StoreStringById(Str(3), target);
    Run(tools::CommandListBuilder().Add(122, {Str(5), Op(5, 0), 0}, {"fits.txt"}));
    EXPECT_TRUE(S(5) == std::string(23 * kMiB, 'c'));
    TheVariableStore.StoreStringById(Str(5), "");
    // Emptying string 5 and filler 12 frees 64 MiB more, enough for the 40 MiB expansion to be
    // stored.
    TheVariableStore.StoreStringById(Str(12), "");
    Run(tools::CommandListBuilder().Add(122, {Str(5), Op(0, 0), 0}, {reference}));
    EXPECT_TRUE(S(5) == S(2));
    EXPECT_TRUE(ReportCapture::errors().empty());
}

// A short result past the room the total leaves is built and then refused as it is stored:
// reported once, the total named, and the target keeps its text. A result that fits is stored.
TEST_F(StringOperationTest, AShortResultPastTheTotalIsRefusedOnceAsItIsStored) {
    constexpr std::size_t kBound = std::size_t{1} << 20;
    const HeldTextBoundScope bound(kBound);
    // The database gets one type whose content codes hold 2000 and one data entry, so the
    // database-write case has an entry to write to.
    CDataBase.types.resize(1);
    CDataBase.types[0].contentCodes = {2000};
    CDataBase.ResizeDBDataList(0, 1);
    TheVariableStore.StoreStringById(Str(1), "kept");
    TheVariableStore.StoreStringById(Str(2), std::string(150, 's'));
    // The filler leaves 100 bytes.
    TheVariableStore.StoreStringById(Str(10),
                                     std::string(kBound - RunningGameTextBytes() - 100, 'f'));
    struct Case {
        const char* name;
        std::int32_t target;
        tools::CommandListBuilder command;
    };
    // Appending 101 letters to "kept" grows the total by 101 bytes, and copying 150 bytes into
    // string 3 grows it by up to 150. Both pass the 100-byte room while staying small enough to
    // build, so they are refused only at the store.
    const Case cases[] = {
        {"append of a literal", Str(1),
         tools::CommandListBuilder().Add(122, {Str(1), Op(1, 0), 0}, {std::string(101, 'a')})},
        {"copy of a variable", Str(3),
         tools::CommandListBuilder().Add(122, {Str(3), Op(0, 1), Str(2)})},
        {"variable operation", Str(3),
         tools::CommandListBuilder().Add(121, {Str(3), 0, Str(2), 0})},
        {"database write", 1100000000, tools::CommandListBuilder().Add(250, {0, 0, 0, 0, Str(2)})},
    };
    for (const Case& c : cases) {
        ReportCapture::errors().clear();
        // Read by id so that the database target, which has no S() accessor, is checked the same
        // way as the variables.
        const std::string before = TheVariableStore.ReadStringById(c.target);
        Run(c.command);
        EXPECT_EQ(TheVariableStore.ReadStringById(c.target), before) << c.name;
        ASSERT_EQ(ReportCapture::errors().size(), 1u) << c.name;
        EXPECT_EQ(
            ReportCapture::errors()[0].line1,
            test::Sjis(u8"エラー：文字列の合計が上限の1MBを越えるため、この処理を行いませんでした"))
            << c.name;
    }
    ReportCapture::errors().clear();
    // Growing the total by exactly the 100 bytes left is accepted, so only growth past the room is
    // refused.
    Run(tools::CommandListBuilder().Add(122, {Str(1), Op(1, 0), 0}, {std::string(100, 'a')}));
    EXPECT_EQ(S(1), "kept" + std::string(100, 'a'));
    EXPECT_TRUE(ReportCapture::errors().empty());
}

// An append that would pass a bound is refused before anything as long as its operands is
// built; within the bounds it is made.
TEST_F(StringOperationTest, ARefusedAppendBuildsNothingAsLongAsItsOperands) {
    struct Case {
        const char* name;
        tools::CommandListBuilder command;
    };
    const Case cases[] = {
        {"of itself", tools::CommandListBuilder().Add(122, {Str(1), Op(1, 1), Str(1)})},
        {"by number", tools::CommandListBuilder().Add(122, {Str(1), Op(1, 2), Str(1)})},
        {"of a literal", tools::CommandListBuilder().Add(122, {Str(1), Op(1, 0), 0}, {"x"})},
        {"variable operation +=",
         tools::CommandListBuilder().Add(121, {Str(1), 0, Str(1), 1 << 8})},
    };
    // String 1 sits at the per-string bound itself, so any non-empty append passes it.
    TheVariableStore.StoreStringById(Str(1), std::string(kMaxStringBytes, 'a'));
    for (const Case& c : cases) {
        ReportCapture::errors().clear();
        const test::LargestAllocation allocations;
        Run(c.command);
        // Staying below 1 MiB shows that no copy of the 64 MiB operand was made before the
        // refusal.
        EXPECT_LT(allocations.bytes(), std::size_t{1} << 20) << c.name;
        EXPECT_EQ(S(1).size(), kMaxStringBytes) << c.name;
        ASSERT_EQ(ReportCapture::errors().size(), 1u) << c.name;
        EXPECT_TRUE(IsBoundReport(ReportCapture::errors()[0])) << c.name;
    }
    ReportCapture::errors().clear();
    // Two halves make exactly the bound, which is allowed, so the bound refuses only lengths past
    // it.
    TheVariableStore.StoreStringById(Str(1), std::string(kMaxStringBytes / 2, 'a'));
    Run(cases[0].command);
    EXPECT_EQ(S(1), std::string(kMaxStringBytes, 'a'));
    EXPECT_TRUE(ReportCapture::errors().empty());
}

TEST_F(StringOperationTest, CutFirstLineWritesTheRestBack) {
    S(2) = "x\r\ny";
    // Operation 3 with a variable source puts the line before the carriage return and line feed
    // into string 1. The rest is written back into string 2, and the line break itself goes into
    // neither.
    Run(tools::CommandListBuilder().Add(122, {Str(1), Op(3, 1), Str(2)}));
    EXPECT_EQ(S(1), "x");
    EXPECT_EQ(S(2), "y");
}

TEST_F(StringOperationTest, CutFirstCharacterMovesATwoByteCharacterWhole) {
    S(2) = test::Sjis(u8"表x");
    // Operation 4 moves both bytes of the leading two-byte character, leaving only "x" behind.
    Run(tools::CommandListBuilder().Add(122, {Str(1), Op(4, 1), Str(2)}));
    EXPECT_EQ(S(1), test::Sjis(u8"表"));
    EXPECT_EQ(S(2), "x");
}

TEST_F(StringOperationTest, AMissingFileReadsAsNoFile) {
    Run(tools::CommandListBuilder().Add(122, {Str(1), Op(5, 0), 0}, {"missing.txt"}));
    // A missing file reads as this marker text without a report, unlike an existing empty file,
    // which reads as "".
    EXPECT_EQ(S(1), "<NoFile>");
}

tools::QvaNode ArchiveNode(std::string name, std::string data) {
    tools::QvaNode node;
    node.name = std::move(name);
    node.data = std::move(data);
    return node;
}

TEST_F(StringOperationTest, AFileOnDiskReadsWholeUpToItsFirstZeroByte) {
    struct Case {
        std::string bytes;
        const char* text;
    };
    // Reading stops at the first zero byte, so "ab\0cd" gives "ab", and an empty file gives an
    // empty text.
    for (const Case& c : {Case{"hello", "hello"}, Case{std::string("ab\0cd", 5), "ab"},
                          Case{"", ""}, Case{"x", "x"}}) {
        folder.tree().write("note.txt", c.bytes);
        ReadIntoS1("note.txt");
        EXPECT_EQ(S(1), c.text) << c.bytes;
    }
}

TEST_F(StringOperationTest, AFileInAnArchiveReadsWholeUpToItsFirstZeroByte) {
    // Archives are looked up with the extension qent in the folder ".", so "Data\\note.txt" is
    // found inside Data.qent at the folder root. Both choices are cleared at the end so later
    // tests see no archive.
    layer::ChooseArchiveExtension("qent");
    layer::ChooseArchiveFolder(".");
    tools::QvaNode root;
    root.directory = true;
    root.children = {ArchiveNode("note.txt", "hello"),
                     ArchiveNode("zero.txt", std::string("ab\0cd", 5))};
    tools::QvaWriteOptions options;
    // The archive is written with its store option, and both entries are read back through the
    // same path as files on disk.
    options.store = true;
    folder.tree().write("Data.qent", tools::WriteQvaArchive(root, options));

    ReadIntoS1("Data\\note.txt");
    EXPECT_EQ(S(1), "hello");
    ReadIntoS1("Data\\zero.txt");
    EXPECT_EQ(S(1), "ab");
    layer::ChooseArchiveExtension(nullptr);
    layer::ChooseArchiveFolder(nullptr);
}

TEST_F(StringOperationTest, AReadTextIsExpandedOnItsWayIn) {
    // The first variable set is grown to 225 entries so that index 224 exists for the reference in
    // the file.
    TheVariableStore.variableSets[0].resize(225);
    V(224) = 31;
    folder.tree().write("note.txt", "V=\\v[224]");
    ReadIntoS1("note.txt");
    EXPECT_EQ(S(1), "V=31");
}

TEST_F(StringOperationTest, AWrittenTextReadsBackWhole) {
    S(1) = "first\nsecond";
    Run(tools::CommandListBuilder()
            .Add(122, {Str(1), Op(6, 0), 0}, {"round.txt"})
            .Add(122, {Str(2), Op(5, 0), 0}, {"round.txt"}));
    // The file holds carriage returns; the expansion on the way in drops them again.
    EXPECT_EQ(S(2), "first\nsecond");
}

TEST_F(StringOperationTest, WrittenLinesEndInCarriageReturnAndLineFeed) {
    S(1) = "a\nb";
    Run(tools::CommandListBuilder().Add(122, {Str(1), Op(6, 0), 0}, {"out.txt"}));
    // The file gets a carriage return before each line feed, while the variable in memory keeps
    // its bare line feed.
    EXPECT_EQ(folder.tree().read("out.txt"), "a\r\nb");
    EXPECT_EQ(S(1), "a\nb");
}

TEST_F(StringOperationTest, NamesLeavingTheGameFolderAreRefused) {
    // In test play each refusal is reported, and each of the four names gives exactly one report.
    // The mode is reset afterwards.
    TestPlayMode = 1;
    S(1) = "secret";
    for (const char* name : {"../x.txt", "c:x.txt", "/x", "\\x"}) {
        ReportCapture::errors().clear();
        Run(tools::CommandListBuilder().Add(122, {Str(1), Op(6, 0), 0}, {name}));
        EXPECT_EQ(ReportCapture::errors().size(), 1u) << name;
    }
    TestPlayMode = 0;
    // Nothing was written beside the game folder under the "../x.txt" name.
    EXPECT_FALSE(std::filesystem::exists(folder.tree().root().parent_path() / "x.txt"));
}

// Names that pass the name checks but lead out of the game folder through links, to a file or
// through a folder, are refused as well: shown in test play as a name leaving the game folder,
// and nothing outside is written.
TEST_F(StringOperationTest, NamesLinkedOutOfTheGameFolderAreRefused) {
    test::TempTree home;
    home.write("notes.txt", "the user's own");
    std::filesystem::create_symlink(home.path("notes.txt"), folder.tree().path("linked.txt"));
    std::filesystem::create_symlink(home.root(), folder.tree().path("out"));
    folder.tree().write("inside/.keep", "");
    // A relative link that stays inside the game folder, used at the end to show such a link is
    // still allowed.
    std::filesystem::create_symlink("inside", folder.tree().path("in"));
    // The scope records attempts to write outside the game folder's root, which the count below
    // checks.
    test::WriteConfinementScope confined(folder.tree().root());
    S(1) = "secret";
    for (const int testPlay : {1, 0}) {
        TestPlayMode = testPlay;
        // One link to a file outside, and two names through a linked folder written with either
        // path separator.
        for (const char* name : {"linked.txt", "out\\x.txt", "out/notes.txt"}) {
            ReportCapture::errors().clear();
            Run(tools::CommandListBuilder().Add(122, {Str(1), Op(6, 0), 0}, {name}));
            // Outside test play a refusal is silent, but nothing is written either way.
            ASSERT_EQ(ReportCapture::errors().size(), testPlay == 1 ? 1u : 0u) << name;
            if (testPlay == 1) {
                // "ゲームフォルダ外部にはファイル出力できません。"
                EXPECT_EQ(ReportCapture::errors()[0].line2,
                          test::Sjis(u8"ゲームフォルダ外部にはファイル出力できません。"))
                    << name;
            }
        }
    }
    TestPlayMode = 0;
    // Three names in each of two modes give six entries the scope counts as refused.
    EXPECT_EQ(confined.refused().size(), 6u);
    EXPECT_EQ(home.read("notes.txt"), "the user's own");
    EXPECT_FALSE(std::filesystem::exists(home.path("x.txt")));
    // A folder linked inside the game folder is the game's own.
    Run(tools::CommandListBuilder().Add(122, {Str(1), Op(6, 0), 0}, {"in/x.txt"}));
    // The write through "in" lands in the folder the link points to.
    EXPECT_EQ(folder.tree().read("inside/x.txt"), "secret");
}

TEST_F(StringOperationTest, ListsAFolderByName) {
    std::filesystem::create_directories(folder.tree().path("Empty"));
    folder.tree().write("One/b.txt", "");
    folder.tree().write("One/a.txt", "");
    Run(tools::CommandListBuilder()
            .Add(122, {Str(1), Op(7, 0), 0}, {"Empty"})
            .Add(122, {Str(2), Op(7, 0), 0}, {"One"}));
    EXPECT_EQ(S(1), "");
    // Entries come back sorted by name and joined by line feeds, although b.txt was written first.
    // An empty folder lists as "".
    EXPECT_EQ(S(2), "a.txt\nb.txt");
}

TEST_F(StringOperationTest, ANumericTargetTakesTheLeadingNumber) {
    // Var(1) is a number variable, so the text's leading digits "12" are stored and "abc" is
    // ignored.
    Run(tools::CommandListBuilder().Add(122, {Var(1), Op(0, 0), 0}, {"12abc"}));
    EXPECT_EQ(V(1), 12);
}

TEST_F(StringOperationTest, AKeyInputWaitsWhileAnotherRuns) {
    TheScreenState.StringInputActive = 1;
    const EventInterpreter interpreter =
        Run(tools::CommandListBuilder().Add(122, {Str(1), Op(0, 3), 10}));
    EXPECT_TRUE(interpreter.IsInterpreterRunning());
    EXPECT_EQ(interpreter.line, 0);
}

}  // namespace
}  // namespace game
