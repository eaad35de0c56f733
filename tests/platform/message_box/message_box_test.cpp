/*
 * Checks that ShowMessageBox answers without anyone pressing a button. With auto-confirm it
 * answers OK and copies the caption and text to stderr. Under SDL's dummy video driver it answers
 * OK even without auto-confirm. On a real X display, once a quit signal has been taken, the box is
 * skipped. The death test changes the environment and signal handling only inside the child that
 * EXPECT_EXIT runs.
 */
#include "platform/message_box/message_box.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/system/quit_signals.h"
#include "tests/support/sjis.h"
#include "tests/support/virtual_screen.h"

namespace {

// Sets nothing itself; auto-confirm comes from the run's environment, which the next test saves
// and restores.
TEST(MessageBox, AutoConfirmAnswersOkAndCopiesTextToStderr) {
    testing::internal::CaptureStderr();
    const platform::MessageBoxResult result =
        platform::ShowMessageBox(test::Sjis(u8"セーブしますか？"), test::Sjis(u8"確認"),
                                 platform::MessageBoxButtons::kOkCancel);
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, platform::MessageBoxResult::kOk);
    // Caption and text go in as Shift-JIS but are searched for as UTF-8, so the copy on stderr is
    // converted.
    EXPECT_NE(output.find("確認"), std::string::npos) << output;
    EXPECT_NE(output.find("セーブしますか？"), std::string::npos) << output;
}

TEST(MessageBox, HeadlessDriverAnswersOkWithoutAutoConfirm) {
    const char* confirm = std::getenv("QVARN_AUTO_CONFIRM");
    const std::string saved = confirm != nullptr ? confirm : "";
    // Turns off auto-confirm so that the OK here comes from the dummy driver alone.
    unsetenv("QVARN_AUTO_CONFIRM");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    testing::internal::CaptureStderr();
    const platform::MessageBoxResult result =
        platform::ShowMessageBox("text", "caption", platform::MessageBoxButtons::kOk);
    const std::string output = testing::internal::GetCapturedStderr();
    // Puts back the saved value, but only if the variable was set before the test.
    if (confirm != nullptr)
        setenv("QVARN_AUTO_CONFIRM", saved.c_str(), 1);
    EXPECT_EQ(result, platform::MessageBoxResult::kOk);
    EXPECT_NE(output.find("text"), std::string::npos);
}

// Once a quit signal came the program is ending: a box on a display that could show it is
// skipped, answering OK, rather than hold the end up (a box shown would wait until the run's
// limit of 2 s ends the program with 128 + SIGTERM).
TEST(MessageBoxDeathTest, NoBoxIsShownOnceAQuitSignalCame) {
    if (std::getenv("QVARN_XVFB") == nullptr)
        GTEST_SKIP() << "no X server: QVARN_XVFB names none";
    const test::VirtualScreen screen;
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    // The block runs in a child process. It exits 0 only if the signal was taken and the answer
    // was OK, and the child's stderr must match "[caption] text", with the brackets escaped for
    // the regex.
    EXPECT_EXIT(
        {
            unsetenv("QVARN_AUTO_CONFIRM");
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("DISPLAY", screen.Display().c_str(), 1);
            platform::CatchQuitSignals(60, 2);
            raise(SIGTERM);
            const bool taken = platform::TakeQuitSignal();
            const platform::MessageBoxResult result =
                platform::ShowMessageBox("text", "caption", platform::MessageBoxButtons::kOkCancel);
            _exit(taken && result == platform::MessageBoxResult::kOk ? 0 : 1);
        },
        testing::ExitedWithCode(0), "\\[caption\\] text");
}

}  // namespace
