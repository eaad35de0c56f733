#include <gtest/gtest.h>

#include <string>

#include "layer/core/layer_api.h"
#include "tests/support/sjis.h"

namespace {

TEST(SystemServices, MessageBoxesAndConsoleTextReachStandardErrorInUtf8) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(layer::ShowModalMessageBox(test::Sjis(u8"読み込みエラー").c_str(),
                                         test::Sjis(u8"見出し").c_str(), 1),
              layer::kMessageBoxOk);
    EXPECT_EQ(layer::PrintConsoleText(test::Sjis(u8"表示\n").c_str()), 0);
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("読み込みエラー"), std::string::npos);
    EXPECT_NE(output.find("見出し"), std::string::npos);
    EXPECT_NE(output.find("表示\n"), std::string::npos);
}

// Game text reaches the console shown, not obeyed: a name's escape sequences are escaped, and
// so is its line feed in a console line; the line ends of the line and of a message box's text
// stay, and two-byte characters whose second byte is 5C or 7C pass as they are.
TEST(SystemServices, ConsoleLinesAndMessageBoxesShowControlBytesEscaped) {
    const std::string name =
        "Data\\Picture\\" + test::Sjis(u8"表ポ") + "\x1b]0;owned\x07\x1b[2J\nx.png";
    testing::internal::CaptureStderr();
    layer::PrintConsoleText((name + ": not found\n").c_str());
    layer::ShowModalMessageBox((name + "\r\n" + test::Sjis(u8"がありません")).c_str(), "\x1b[31m",
                               0);
    const std::string output = testing::internal::GetCapturedStderr();
    const std::string shown = "Data\\Picture\\表ポ\\x1b]0;owned\\x07\\x1b[2J";
    EXPECT_EQ(output,
              shown + "\\x0ax.png: not found\n[\\x1b[31m] " + shown + "\nx.png\r\nがありません\n");
}

}  // namespace
