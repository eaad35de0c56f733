/*
 * Checks that ShowMessageBox answers OK with no user present, both with auto-confirmation in force
 * and, without it, under SDL's dummy video driver. Each time the caption and text are copied to
 * standard error.
 */
#include "platform/window/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/sjis.h"

namespace {

// Sets no environment of its own, so it relies on auto-confirmation already being in force when it
// runs.
TEST(MessageBox, AutoConfirmAnswersOkAndCopiesTextToStderr) {
    testing::internal::CaptureStderr();
    const platform::MessageBoxResult result =
        platform::ShowMessageBox(test::Sjis(u8"セーブしますか？"), test::Sjis(u8"確認"),
                                 platform::MessageBoxButtons::kOkCancel);
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, platform::MessageBoxResult::kOk);
    // The output is searched for the caption and text as written in this source, not for the
    // Shift-JIS bytes passed in.
    EXPECT_NE(output.find("確認"), std::string::npos) << output;
    EXPECT_NE(output.find("セーブしますか？"), std::string::npos) << output;
}

TEST(MessageBox, HeadlessDriverAnswersOkWithoutAutoConfirm) {
    const char* confirm = std::getenv("QVARN_AUTO_CONFIRM");
    // A copy is needed because unsetenv and setenv may invalidate the string that getenv returned.
    const std::string saved = confirm != nullptr ? confirm : "";
    unsetenv("QVARN_AUTO_CONFIRM");
    // The dummy driver has no screen to show a box on, and OK is still expected.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    testing::internal::CaptureStderr();
    const platform::MessageBoxResult result =
        platform::ShowMessageBox("text", "caption", platform::MessageBoxButtons::kOk);
    const std::string output = testing::internal::GetCapturedStderr();
    // Restores the variable only if it was set before, so an absent one stays absent.
    if (confirm != nullptr)
        setenv("QVARN_AUTO_CONFIRM", saved.c_str(), 1);
    EXPECT_EQ(result, platform::MessageBoxResult::kOk);
    EXPECT_NE(output.find("text"), std::string::npos);
}

}  // namespace
