/*
 * Checks the byte-string helpers used by the interpreter's string commands: removal and
 * replacement of every occurrence of a part, a replacement's length counted without building the
 * text, the first line and what follows it, and the byte length of a first character in two-byte
 * text. Removal of longer parts is checked exhaustively against a plain reference over short
 * two-letter texts.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/interpreter/strings/string_edit.h"
#include "tests/support/sjis.h"

namespace game {
namespace {

TEST(StringEdit, RemovesOneByteAndLongerParts) {
    EXPECT_EQ(RemoveOccurrences("aab", "a"), "b");
    EXPECT_EQ(RemoveOccurrences("aabb", "ab"), "");
    EXPECT_EQ(RemoveOccurrences("abc", ""), "abc");
}

// A longer part goes at its first occurrence again and again: every text of two letters up to
// nine long, against parts that overlap themselves, gives what that repeated removal gives.
TEST(StringEdit, ALongerPartLeavesWhatRemovingItsFirstOccurrenceAgainAndAgainLeaves) {
    // The reference erases the leftmost match and searches again from the start, so a removal that
    // joins two halves into a new match is caught. For example, "aaabb" less "ab" gives "aab" and
    // then "a".
    const auto removed_one_by_one = [](std::string text, const std::string& part) {
        for (std::size_t found = text.find(part); found != std::string::npos;
             found = text.find(part))
            text.erase(found, part.size());
        return text;
    };
    for (const std::string part : {"ab", "aab", "aba", "abab", "aaa", "abaab"}) {
        for (std::size_t length = 0; length <= 9; ++length) {
            // Each bit pattern below 2 to the power length spells one text, with bit i putting 'b'
            // rather than 'a' at position i. Length 9 alone gives 512 texts.
            for (unsigned bits = 0; bits < (1u << length); ++bits) {
                std::string text;
                for (std::size_t i = 0; i < length; ++i)
                    text += (bits >> i & 1) != 0 ? 'b' : 'a';
                ASSERT_EQ(RemoveOccurrences(text, part), removed_one_by_one(text, part))
                    << text << " less " << part;
            }
        }
    }
}

TEST(StringEdit, AOneBytePartIsNeverTheSecondByteOfACharacter) {
    const std::string table = test::Sjis(u8"表");  // 0x95 0x5C
    // The character's trailing byte equals the backslash but is kept, because a one-byte part is
    // matched only at character starts.
    EXPECT_EQ(RemoveOccurrences(table + "\\x\\", "\\"), table + "x");
    EXPECT_EQ(ReplaceOccurrences(table + "\\", "\\", "/"), table + "/");
}

TEST(StringEdit, ReplacementGoesOnAfterWhatItInserted) {
    EXPECT_EQ(ReplaceOccurrences("aaa", "a", "aa"), "aaaaaa");
    // The search restarts after each inserted "abab", so the two matches become four pairs rather
    // than a runaway expansion.
    EXPECT_EQ(ReplaceOccurrences("abab", "ab", "abab"), "abababab");
    EXPECT_EQ(ReplaceOccurrences("abc", "", "x"), "abc");
}

TEST(StringEdit, TheReplacedLengthIsCountedWithoutBuildingTheText) {
    const std::string table = test::Sjis(u8"表");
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
    // A lone carriage return is dropped from the first line rather than ending it, so "a\rb" keeps
    // both letters.
    EXPECT_EQ(FirstLineOf("a\rb"), "ab");
    EXPECT_EQ(AfterFirstLine("single"), "");
}

TEST(StringEdit, FirstCharacterTakesBothBytesOfATwoByteCharacter) {
    EXPECT_EQ(FirstCharacterLength(test::Sjis(u8"表x")), 2u);
    EXPECT_EQ(FirstCharacterLength("xy"), 1u);
    EXPECT_EQ(FirstCharacterLength(""), 0u);
    // A lead byte with nothing after it counts as one byte, so the length never reaches past the
    // end of the text.
    EXPECT_EQ(FirstCharacterLength("\x95"), 1u);
}

}  // namespace
}  // namespace game
