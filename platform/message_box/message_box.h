#pragma once

#include <string_view>

namespace platform {

enum class MessageBoxButtons { kOk, kOkCancel };
enum class MessageBoxResult { kOk, kCancel };

// Shows a modal box with CP932 text and caption and waits for a button. Both texts are
// copied to stderr first, in the terminal's encoding, their control bytes shown escaped but for
// the text's CR and LF, which are its line ends. Return answers OK; Esc, closing the box and a
// quit signal answer Cancel, or OK where it is the only button. The box is skipped, answering
// OK, under QVARN_AUTO_CONFIRM=1, on the dummy or offscreen video driver, once the connection to
// the window system is lost, once a quit signal came (the program is ending), or when no box can
// be shown.
MessageBoxResult ShowMessageBox(std::string_view text, std::string_view caption,
                                MessageBoxButtons buttons);

// As ShowMessageBox, with the text's copy on stderr taken from `text_utf8`, the same text in
// UTF-8: characters CP932 lacks, which the box shows as "?", reach stderr as they are.
MessageBoxResult ShowMessageBoxWithUtf8Copy(std::string_view text, std::string_view text_utf8,
                                            std::string_view caption, MessageBoxButtons buttons);

}  // namespace platform
