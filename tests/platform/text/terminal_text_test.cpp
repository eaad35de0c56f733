#include "platform/text/terminal_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Known answers: "é" is 8F AB B1 in EUC-JP (JIS X 0212), which has no "한"; ISO-8859-1 has "é"
// as E9 and neither of the others.
TEST(TerminalText, ACodesetTakesTheCharactersItHoldsAndQuestionMarksForTheRest) {
    struct Case {
        const char* codeset;
        std::string expected;
    };
    const std::string text = "é한 ok ウ";
    const Case cases[] = {
        {"UTF-8", text},
        {"utf8", text},
        {"EUC-JP", "\x8F\xAB\xB1? ok \xA5\xA6"},
        {"ISO-8859-1", "\xE9? ok ?"},
        {"no-such-codeset", text},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.codeset);
        EXPECT_EQ(platform::TextInCodeset(text, one.codeset), one.expected);
    }
    EXPECT_EQ(platform::TextInCodeset("cut \xE3\x82", "EUC-JP"), "cut ?");
}

// The environment's locale for a while, as LC_ALL names it.
class LocaleNamed {
  public:
    explicit LocaleNamed(const char* name) {
        if (const char* earlier = std::getenv("LC_ALL"))
            earlier_ = earlier;
        setenv("LC_ALL", name, 1);
    }
    ~LocaleNamed() {
        if (earlier_)
            setenv("LC_ALL", earlier_->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }
    LocaleNamed(const LocaleNamed&) = delete;
    LocaleNamed& operator=(const LocaleNamed&) = delete;

  private:
    std::optional<std::string> earlier_;
};

// A UTF-8 locale, the plain C locale and a locale the system lacks all leave the line UTF-8.
TEST(TerminalText, UnderAUtf8OrPlainOrMissingLocaleTheLineStaysUtf8) {
    for (const char* name : {"C.UTF-8", "C", "POSIX", "xx_XX.NO-SUCH-CODESET"}) {
        SCOPED_TRACE(name);
        const LocaleNamed locale(name);
        EXPECT_EQ(platform::TerminalText("é한 ok"), "é한 ok");
    }
}

}  // namespace
