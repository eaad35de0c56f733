/*
 * Tests how control and malformed bytes are shown escaped. VisibleUtf8 does this for UTF-8, with a
 * choice of keeping line ends raw. VisibleCp932 does it for CP932 without mistaking a two-byte
 * character's second byte for ASCII. A last test checks every CP932 byte and pair for C1 controls
 * after lenient conversion.
 */
#include "platform/text/visible_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/text_encoding.h"
#include "tests/support/sjis.h"

namespace {

using platform::LineEnds;

// A terminal title and clear, as a hostile picture name holds them.
const std::string kTitleAndClear = "\x1b]0;owned\x07\x1b[2J";
// Each ESC and BEL byte appears as four printable characters, \xNN; the rest is unchanged.
const std::string kTitleAndClearShown = "\\x1b]0;owned\\x07\\x1b[2J";

TEST(VisibleUtf8, ControlsAndBadBytesAreShownEscaped) {
    const struct {
        const char* name;
        std::string utf8;
        LineEnds kept;
        std::string shown;
    } cases[] = {
        {"title and clear", "a" + kTitleAndClear + "b", LineEnds::kEscaped,
         "a" + kTitleAndClearShown + "b"},
        {"line feed, return, tab, DEL", "a\nb\rc\td\x7f", LineEnds::kEscaped,
         "a\\x0ab\\x0dc\\x09d\\x7f"},
        {"C1 CSI and NEL",
         "\xc2\x9b"
         "2J\xc2\x85",
         LineEnds::kEscaped, "\\u009b2J\\u0085"},
        {"no-break space is no control", "\xc2\xa0", LineEnds::kEscaped, "\xc2\xa0"},
        {"a raw CSI byte and a cut sequence",
         "\x9b"
         "2J\xe8\xa1",
         LineEnds::kEscaped, "\\x9b2J\\xe8\\xa1"},
        {"overlong and surrogate forms", "\xc0\xaf\xed\xa0\x80", LineEnds::kEscaped,
         "\\xc0\\xaf\\xed\\xa0\\x80"},
        {"Japanese and a four-byte character", "表示\xf0\x9f\x98\x80", LineEnds::kEscaped,
         "表示\xf0\x9f\x98\x80"},
        {"line ends of a text of lines kept", "a\r\nb\nc\rd\t\x1b", LineEnds::kKept,
         "a\r\nb\nc\rd\\x09\\x1b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::VisibleUtf8(c.utf8, c.kept), c.shown) << c.name;
}

// Second bytes of two-byte characters are never taken for controls or escaped: 表 is 95 5C,
// ソ 83 5C, ポ 83 7C.
TEST(VisibleCp932, EscapesControlsButNeverASecondByte) {
    // These kanji have second bytes 5C and 7C, which are backslash and '|' when read as ASCII.
    const std::string kanji = test::Sjis(u8"表ソポ");
    // With one_line false, tabs and line ends stay raw and only DEL and other controls are
    // escaped; with one_line true, leading tabs and trailing line ends stay raw while a line feed
    // or tab inside the line is escaped; a lead byte before a control or at the end is escaped
    // alone.
    const struct {
        const char* name;
        std::string cp932;
        bool one_line;
        std::string shown;
    } cases[] = {
        {"title and clear", kanji + kTitleAndClear, false, kanji + kTitleAndClearShown},
        {"second bytes 5C and 7C", kanji + "\\|", true, kanji + "\\|"},
        {"a lead byte before a control", "\x95\x1b[2J", false, "\\x95\\x1b[2J"},
        {"a lead byte at the end", "a\x95", false, "a\\x95"},
        {"lines kept in a text", "\tab\r\ncd\n\x7f", false, "\tab\r\ncd\n\\x7f"},
        {"one line: inner ends and tabs escaped", "\t\tname\nx\ty\r\n\n", true,
         "\t\tname\\x0ax\\x09y\r\n\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::VisibleCp932(c.cp932, c.one_line), c.shown) << c.name;
}

// The lenient conversion gives no C1 control for any byte or pair of bytes, and a C0 control
// only where the text held one.
TEST(VisibleCp932, NoCp932TextConvertsToAC1Control) {
    // U+0080 to U+009F encode as C2 followed by 80 to 9F, so a C2 whose next byte is at most 9F
    // marks a C1 control.
    auto has_c1 = [](const std::string& utf8) {
        for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
            if (utf8[i] == '\xc2' && static_cast<unsigned char>(utf8[i + 1]) <= 0x9f)
                return true;
        }
        return false;
    };
    // Every byte from 0x80 is tried alone and with each second byte from 0x40 to 0xFF: 128 singles
    // and 128 × 192 = 24576 pairs.
    for (int first = 0x80; first <= 0xff; ++first) {
        const std::string single(1, static_cast<char>(first));
        EXPECT_FALSE(has_c1(platform::Cp932ToUtf8(single))) << first;
        for (int second = 0x40; second <= 0xff; ++second) {
            const std::string pair = single + static_cast<char>(second);
            EXPECT_FALSE(has_c1(platform::Cp932ToUtf8(pair))) << first << " " << second;
        }
    }
}

}  // namespace
