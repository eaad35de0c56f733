/*
 * Tests layer::ListFolder through a fixture that makes a temporary tree the current folder and
 * gathers each name the listing reports into a vector. The cases cover byte order without dot
 * entries, empty and missing folders, a CP932 folder name, names with no CP932 form, and whether
 * listing changes the current folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layer/core/layer_api.h"
#include "platform/files/file_system.h"
#include "tests/support/sjis.h"
#include "tests/support/temp_tree.h"

namespace {

class FolderListingTest : public testing::Test {
  protected:
    // Relative paths such as "Data" only resolve inside the tree because its root becomes the
    // current folder first.
    void SetUp() override { ASSERT_TRUE(platform::SetCurrentFolder(tree.root().string())); }

    // The names listed, or nothing with count -1.
    std::vector<std::string> List(const std::string& path, int* count = nullptr) {
        std::vector<std::string> names;
        // Each name comes back through the context pointer, which is &names; the returned count
        // reaches the caller only when one is asked for.
        const int listed = layer::ListFolder(
            path.c_str(),
            [](const char* name, void* context) {
                static_cast<std::vector<std::string>*>(context)->push_back(name);
            },
            &names);
        if (count != nullptr)
            *count = listed;
        return names;
    }

    test::TempTree tree;
};

TEST_F(FolderListingTest, FilesAndFoldersInByteOrderWithoutDots) {
    tree.write("Data/b.txt", "");
    tree.write("Data/a.txt", "");
    tree.write("Data/Sub/inner.txt", "");
    tree.write("Data/表.txt", "");
    int count = 0;
    const std::vector<std::string> names = List("data", &count);
    EXPECT_EQ(count, 4);
    // "Sub" comes first because 'S' is 0x53 and 'a' is 0x61; the last name is expected as
    // Shift-JIS bytes.
    EXPECT_EQ(names, (std::vector<std::string>{"Sub", "a.txt", "b.txt", test::Sjis(u8"表.txt")}));
}

TEST_F(FolderListingTest, AnEmptyFolderListsNothingAndAMissingOneFails) {
    std::filesystem::create_directories(tree.path("Empty"));
    // Starting at -2 shows that both the 0 and the -1 below were written by the listing.
    int count = -2;
    EXPECT_TRUE(List("Empty\\", &count).empty());
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(List("Missing", &count).empty());
    EXPECT_EQ(count, -1);
}

TEST_F(FolderListingTest, AFolderNamedWithASecondByte5CIsListedInside) {
    tree.write("表/x.txt", "");
    // The Shift-JIS form of this folder's name ends in byte 0x5C, the same byte as a backslash.
    EXPECT_EQ(List(test::Sjis(u8"表")), (std::vector<std::string>{"x.txt"}));
}

TEST_F(FolderListingTest, ANameWithoutACp932FormIsLeftOut) {
    tree.write("Data/keep.txt", "");
    tree.write("Data/\xF0\x9F\x98\x80.txt", "");
    EXPECT_EQ(List("Data"), (std::vector<std::string>{"keep.txt"}));
}

TEST_F(FolderListingTest, TheCurrentFolderStays) {
    tree.write("Data/Inner/x.txt", "");
    // If this listing moved the current folder, the relative "Data" below would not find the
    // folder.
    List("Data\\Inner");
    EXPECT_EQ(List("Data"), (std::vector<std::string>{"Inner"}));
}

}  // namespace
