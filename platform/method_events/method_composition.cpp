/*
 * Holds the composition as UTF-32 text with one look per character, which Replace keeps the same
 * length as the text, and a caret between 0 and the text's length. Every position the method sends
 * is clamped to the text before use, so an out-of-range number moves to the nearer end instead of
 * failing. The part being converted is read from the looks, falling back to the caret.
 */
#include "platform/method_events/method_composition.h"

#include <algorithm>

#include "platform/text/character_bytes.h"

namespace platform {

int MethodComposition::Clamped(int position) const {
    return std::clamp(position, 0, static_cast<int>(text_.size()));
}

void MethodComposition::Replace(int first, int length, std::u32string_view text,
                                const std::vector<Look>& looks) {
    const int from = Clamped(first);
    // A negative length counts as 0; in a text of 5, first 3 with length 10 replaces characters 3
    // to 5.
    const int to = Clamped(from + std::max(length, 0));
    text_.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), text);
    // New characters are plain where `looks` is short; looks beyond the text are ignored.
    std::vector<Look> added(text.size(), Look::kPlain);
    std::copy_n(looks.begin(), std::min(looks.size(), added.size()), added.begin());
    looks_.erase(looks_.begin() + from, looks_.begin() + to);
    looks_.insert(looks_.begin() + from, added.begin(), added.end());
    // The caret is held within the text after it shrinks: a caret at 5 in a text cut to 2 moves to
    // 2.
    caret_ = Clamped(caret_);
}

void MethodComposition::ChangeLooks(int first, const std::vector<Look>& looks) {
    const std::size_t from = static_cast<std::size_t>(Clamped(first));
    // Only the characters from `from` on change; as `from` is clamped, the subtraction cannot go
    // below 0.
    const std::size_t count = std::min(looks.size(), looks_.size() - from);
    std::copy_n(looks.begin(), count, looks_.begin() + static_cast<std::ptrdiff_t>(from));
}

int MethodComposition::MoveCaret(CaretMove move, int position) {
    switch (move) {
        case CaretMove::kForward:
            caret_ = Clamped(caret_ + 1);
            break;
        case CaretMove::kBackward:
            caret_ = Clamped(caret_ - 1);
            break;
        case CaretMove::kStart:
            caret_ = 0;
            break;
        case CaretMove::kEnd:
            caret_ = static_cast<int>(text_.size());
            break;
        case CaretMove::kTo:
            caret_ = Clamped(position);
            break;
        case CaretMove::kStay:
            break;
    }
    return caret_;
}

void MethodComposition::Clear() {
    text_.clear();
    looks_.clear();
    caret_ = 0;
}

std::string MethodComposition::Utf8() const {
    std::string utf8;
    for (const char32_t c : text_) {
        AppendUtf8(utf8, c);
    }
    return utf8;
}

int MethodComposition::SelectedStart() const {
    const auto selected = std::find(looks_.begin(), looks_.end(), Look::kSelected);
    return selected == looks_.end() ? caret_ : static_cast<int>(selected - looks_.begin());
}

int MethodComposition::SelectedLength() const {
    const auto selected = std::find(looks_.begin(), looks_.end(), Look::kSelected);
    // Runs to the first plain character after the first selected one, 0 when none is selected:
    // looks plain, selected, selected, plain give start 1 and length 2.
    return static_cast<int>(std::find(selected, looks_.end(), Look::kPlain) - selected);
}

}  // namespace platform
