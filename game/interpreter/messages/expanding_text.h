#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace game {

// A text under expansion, worked on from the front to the back: a settled part and the rest,
// which changes only at its front. The rest sits at the end of its buffer with room before
// it, so replacing bytes at the front of the rest costs the bytes replaced and put in, not the
// length of the text behind them.
class ExpandingText {
  public:
    explicit ExpandingText(std::string text);

    std::size_t size() const { return settled_.size() + rest().size(); }
    std::string_view rest() const { return std::string_view(buffer_).substr(restStart_); }

    // Moves the first count bytes of the rest to the end of the settled part.
    void Settle(std::size_t count);
    // Moves the last count bytes of the settled part back to the front of the rest.
    void Unsettle(std::size_t count);
    // Replaces the first count bytes of the rest (all of it if it is shorter) by value.
    void ReplaceFront(std::size_t count, std::string_view value);

    // The whole text, settled part and rest.
    std::string Take() &&;

  private:
    void PutBeforeRest(std::string_view bytes);

    std::string settled_;
    std::string buffer_;
    std::size_t restStart_ = 0;
};

}  // namespace game
