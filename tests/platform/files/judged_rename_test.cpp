// A replacement's commit that judges what its rename replaces, on the file systems it meets: with
// renames that swap two names, with no-replace renames only, and with plain renames only.
#include "platform/files/judged_rename.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_hooks.h"
#include "platform/files/file_system.h"
#include "tests/platform/files/game_tree.h"
#include "tests/support/rename_kinds.h"
#include "tests/support/temp_tree.h"

namespace {

namespace fs = std::filesystem;

// What is at the target before the commit, and what another program does at the commit's
// `skip`+1-th look at it.
enum class There { kNothing, kOld, kFolder };
enum class Meanwhile { kNothing, kRenamedOver, kRemovedAndPut };

struct Case {
    const char* what;
    There there;
    Meanwhile meanwhile;
    int skip;
    // The judge keeps the old file where it is.
    bool keepsOld;
    bool committed;
    // What the judge was given, by its bytes, and what lies at the target and at the name the
    // judge moves a file it keeps to.
    std::vector<std::string> judged;
    std::optional<std::string> atTarget;
    std::optional<std::string> kept;
    bool swapsOnly = false;
};

// The bytes of the plain file at a path; none where there is none.
std::optional<std::string> BytesAt(const fs::path& path) {
    if (!fs::is_regular_file(fs::symlink_status(path)))
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

struct Other {
    test::TempTree* tree;
    Meanwhile meanwhile;
    int skip;
};

// The judge of the tests: a file holding "other" is moved to Save/kept, the old one goes unless it
// is to be kept in place.
struct Judge {
    test::TempTree* tree;
    bool keepsOld;
    std::vector<std::string> judged;
    bool operator()(const std::string& diskPath) {
        const std::string bytes = BytesAt(diskPath).value_or("");
        judged.push_back(bytes);
        if (bytes == "other") {
            fs::rename(diskPath, tree->path("Save/kept"));
            return true;
        }
        return !keepsOld;
    }
};

TEST(JudgedRename, NoFileAtTheTargetGoesUnjudged) {
    const std::vector<Case> cases = {
        {"the old file", There::kOld, Meanwhile::kNothing, 0, false, true, {"old"}, "new", {}},
        {"nothing there", There::kNothing, Meanwhile::kNothing, 0, false, true, {}, "new", {}},
        {"another file renamed over the old one",
         There::kOld,
         Meanwhile::kRenamedOver,
         0,
         false,
         true,
         {"other"},
         "new",
         "other"},
        {"another file put where none was",
         There::kNothing,
         Meanwhile::kRenamedOver,
         0,
         false,
         true,
         {"other"},
         "new",
         "other"},
        {"another file put after a swap found none",
         There::kNothing,
         Meanwhile::kRenamedOver,
         1,
         false,
         true,
         {"other"},
         "new",
         "other",
         true},
        {"the old file removed, another put in its place",
         There::kOld,
         Meanwhile::kRemovedAndPut,
         0,
         false,
         true,
         {"other"},
         "new",
         "other"},
        {"the old file kept in place",
         There::kOld,
         Meanwhile::kNothing,
         0,
         true,
         false,
         {"old"},
         "old",
         {}},
        {"a folder", There::kFolder, Meanwhile::kNothing, 0, false, false, {}, {}, {}},
    };
    for (const test::RenameKind& kind : test::kRenameKinds) {
        for (const Case& test : cases) {
            SCOPED_TRACE(test.what);
            SCOPED_TRACE(kind.what);
            if (test.swapsOnly && (kind.noExchange || kind.plainRenamesOnly))
                continue;
            test::RenameAs(kind);
            test::TempTree tree;
            tree.write("Save/.keep", "");
            if (test.there == There::kOld)
                tree.write("Save/Slot.sav", "old");
            else if (test.there == There::kFolder)
                fs::create_directory(tree.path("Save/Slot.sav"));
            std::optional<platform::ReplacementFile> replacement =
                platform::CreateReplacementFile(test::GamePathIn(tree, "Save\\Slot.sav"));
            ASSERT_TRUE(replacement);
            ASSERT_EQ(replacement->file.Write("new", 3), 3);
            Other other{&tree, test.meanwhile, test.skip};
            platform::SetEntryChangeHook(
                [](const std::string& diskPath, void* context) {
                    auto& other = *static_cast<Other*>(context);
                    if (!diskPath.ends_with("/Slot.sav") ||
                        other.meanwhile == Meanwhile::kNothing || other.skip-- > 0)
                        return;
                    if (other.meanwhile == Meanwhile::kRemovedAndPut)
                        fs::remove(diskPath);
                    other.tree->write("Save/incoming", "other");
                    fs::rename(other.tree->path("Save/incoming"), diskPath);
                    other.meanwhile = Meanwhile::kNothing;
                },
                &other);
            Judge judge{&tree, test.keepsOld, {}};
            const platform::ReplacedFileJudge judging = [&judge](const std::string& diskPath) {
                return judge(diskPath);
            };
            const bool committed = platform::CommitReplacementFile(*replacement, &judging);
            platform::SetEntryChangeHook(nullptr, nullptr);
            platform::SetNoRenameExchange(false);
            platform::SetPlainRenamesOnly(false);
            if (!committed)
                platform::DiscardReplacementFile(*replacement);
            EXPECT_EQ(committed, test.committed);
            EXPECT_EQ(judge.judged, test.judged);
            if (test.there == There::kFolder) {
                EXPECT_TRUE(fs::is_directory(tree.path("Save/Slot.sav")));
            } else {
                EXPECT_EQ(BytesAt(tree.path("Save/Slot.sav")), test.atTarget);
            }
            EXPECT_EQ(BytesAt(tree.path("Save/kept")), test.kept);
            // Nothing else is left beside them: the file that came out and went, the replacement.
            std::vector<std::string> names;
            for (const fs::directory_entry& entry : fs::directory_iterator(tree.path("Save")))
                names.push_back(entry.path().filename().string());
            EXPECT_EQ(names.size(), 2u + (test.kept ? 1u : 0u)) << testing::PrintToString(names);
        }
    }
}

}  // namespace
