#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The composition an X input method draws through an input context's preedit callbacks: its
// characters, how each is shown (the part being converted reversed) and the caret. The method
// sends changes: a run of characters replaced by others, the look of a run changed, the caret
// moved. Its numbers come from another program: each is held to the composition's bounds.
class MethodComposition {
  public:
    // How the method marks a character: the part it converts is reversed or highlighted.
    enum class Look : std::uint8_t { kPlain, kSelected };
    // Where the method moves the caret; the moves by word and by line are taken as moves to the
    // composition's ends, as it is one line of no words the program knows.
    enum class CaretMove { kForward, kBackward, kStart, kEnd, kTo, kStay };

    // Replaces `length` characters from `first` with `text`, each shown as `looks` says (plain
    // where it says nothing).
    void Replace(int first, int length, std::u32string_view text, const std::vector<Look>& looks);
    // Changes the looks of the characters from `first` on, the text kept.
    void ChangeLooks(int first, const std::vector<Look>& looks);
    // Moves the caret; `position` is where kTo moves it. Answers the caret now.
    int MoveCaret(CaretMove move, int position);
    void Clear();

    bool IsEmpty() const { return text_.empty(); }
    std::string Utf8() const;
    // The part being converted, in characters: the first run of selected characters; where none
    // is, the caret with no length.
    int SelectedStart() const;
    int SelectedLength() const;
    int Caret() const { return caret_; }

  private:
    int Clamped(int position) const;

    std::u32string text_;
    std::vector<Look> looks_;
    int caret_ = 0;
};

}  // namespace platform
