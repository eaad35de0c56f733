/*
 * Checks the byte-string helpers behind the interpreter's string commands: removing or replacing
 * every occurrence of a part, counting a replacement's length in advance, splitting off the first
 * line, and measuring the first character of two-byte text.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/interpreter/string_edit.h"
#include "tests/support/sjis.h"

namespace game {
namespace {

TEST(StringEdit, RemovesOneByteAndLongerParts) {
    EXPECT_EQ(RemoveOccurrences("aab", "a"), "b");
    EXPECT_EQ(RemoveOccurrences("aabb", "ab"), "");
    EXPECT_EQ(RemoveOccurrences("abc", ""), "abc");
}

TEST(StringEdit, AOneBytePartIsNeverTheSecondByteOfACharacter) {
    const std::string table = test::Sjis(u8"表");  // 0x95 0x5C
    // The character's second byte is the backslash, yet only the two free-standing backslashes go.
    // A one-byte part is therefore matched only where a character starts.
    EXPECT_EQ(RemoveOccurrences(table + "\\x\\", "\\"), table + "x");
    EXPECT_EQ(ReplaceOccurrences(table + "\\", "\\", "/"), table + "/");
}

TEST(StringEdit, ReplacementGoesOnAfterWhatItInserted) {
    // Scanning resumes past each inserted copy, so "aaa" with "a" turning into "aa" ends at six
    // letters instead of growing without end.
    EXPECT_EQ(ReplaceOccurrences("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(ReplaceOccurrences("abab", "ab", "abab"), "abababab");
    EXPECT_EQ(ReplaceOccurrences("abc", "", "x"), "abc");
}

TEST(StringEdit, TheReplacedLengthIsCountedWithoutBuildingTheText) {
    const std::string table = test::Sjis(u8"表");
    // Each case compares the counted length with the size of the text actually built. The cases
    // include an empty part, a part that never occurs, and a backslash that trails a two-byte
    // character.
    for (const auto& [target, part, replacement] : {std::array<std::string, 3>{"aaa", "a", "aa"},
                                                    {"abab", "ab", "abab"},
                                                    {"abc", "", "x"},
                                                    {table + "\\", "\\", ""},
                                                    {"xyz", "q", "long"}})
        EXPECT_EQ(ReplacedLength(target, part, replacement),
                  ReplaceOccurrences(target, part, replacement).size())
            << target << " " << part;
}

TEST(StringEdit, FirstLineAndItsRest) {
    EXPECT_EQ(FirstLineOf("x\r\ny"), "x");
    EXPECT_EQ(AfterFirstLine("x\r\ny"), "y");
    EXPECT_EQ(FirstLineOf("a\rb"), "ab");
    EXPECT_EQ(AfterFirstLine("single"), "");
}

TEST(StringEdit, FirstCharacterTakesBothBytesOfATwoByteCharacter) {
    EXPECT_EQ(FirstCharacterLength(test::Sjis(u8"表x")), 2u);
    EXPECT_EQ(FirstCharacterLength("xy"), 1u);
    EXPECT_EQ(FirstCharacterLength(""), 0u);
    EXPECT_EQ(FirstCharacterLength("\x95"), 1u);
}

}  // namespace
}  // namespace game
