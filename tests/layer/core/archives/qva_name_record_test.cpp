/*
 * Checks BuildNameRecord, which turns a game path into a NameRecord. The name is cut at the first
 * '\\' or '/' that is not the second byte of a two-byte character, and letters are upper-cased.
 * The bytes are zero-padded into four-byte words, and check is the sum of the name's bytes. The
 * parameterised cases each pin one rule on a short name, and the last test shows the sum wrapping.
 */
#include <gtest/gtest.h>

#include "layer/core/archives/qva_name_record.h"
#include "tests/support/case_name.h"
#include "tests/support/sjis.h"

namespace layer {
namespace {

// One expectation: the path, the length BuildNameRecord returns, the padded words, and the byte
// sum; PrintTo makes gtest name a failing case by what alone.
struct NameCase {
    const char* what;
    std::string path;
    int length;
    std::string words;
    std::uint16_t check;
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }
};

class BuildNameRecordCases : public testing::TestWithParam<NameCase> {};

TEST_P(BuildNameRecordCases, GiveTheLookUpForm) {
    const NameCase& c = GetParam();
    NameRecord record;
    EXPECT_EQ(BuildNameRecord(c.path, &record), c.length);
    EXPECT_EQ(record.words, c.words);
    // word_count is the padded length over four: "ab.c" pads to 8 bytes, two words, and an empty
    // name still fills one zeroed word.
    EXPECT_EQ(record.word_count, c.words.size() / 4);
    EXPECT_EQ(record.check, c.check);
}

// In the Shift JIS cases a lead byte carries the next byte with it, so 0x72 stays lower-case while
// the following 'b' becomes 'B', and a trailing 0x5C does not end the name.
INSTANTIATE_TEST_SUITE_P(
    Names, BuildNameRecordCases,
    testing::Values(NameCase{"letters upper-cased", "ab.c", 4, std::string("AB.C\0\0\0\0", 8),
                             'A' + 'B' + '.' + 'C'},
                    NameCase{"short name, one word", "x", 1, std::string("X\0\0\0", 4), 'X'},
                    NameCase{"ends at a separator", "dir\\file", 3, std::string("DIR\0", 4),
                             'D' + 'I' + 'R'},
                    NameCase{"ends at a slash", "d/f", 1, std::string("D\0\0\0", 4), 'D'},
                    NameCase{"second byte in a-z kept", test::Sjis(u8"ビ") + "b", 3,
                             std::string("\x83\x72"
                                         "B\0",
                                         4),
                             0x83 + 0x72 + 'B'},
                    NameCase{"0x5C second byte is no separator", test::Sjis(u8"表") + "\\x", 2,
                             std::string("\x95\x5C\0\0", 4), 0x95 + 0x5C},
                    NameCase{"empty", "", 0, std::string(4, '\0'), 0}),
    [](const auto& info) { return test::CaseName(info.param.what); });

// 300 bytes of 0xFC sum to 75600, plus 'A' (65) gives 75665, so check must wrap to 75665 - 65536 =
// 10129; the returned 301 shows every byte was counted.
TEST(BuildNameRecord, SumsEveryByteModulo65536) {
    NameRecord record;
    const std::string name(300, '\xFC');
    ASSERT_EQ(BuildNameRecord(name + "A", &record), 301);
    EXPECT_EQ(record.check, (300 * 0xFC + 'A') % 65536);
}

}  // namespace
}  // namespace layer
