// The settled part and the rest of a text under expansion.
#include "game/interpreter/messages/expanding_text.h"

#include <algorithm>
#include <utility>

namespace game {
namespace {

constexpr std::size_t kMinimumRoom = 64;

}  // namespace

ExpandingText::ExpandingText(std::string text) : buffer_(std::move(text)) {}

void ExpandingText::Settle(std::size_t count) {
    settled_.append(rest().substr(0, count));
    restStart_ = std::min(buffer_.size(), restStart_ + count);
}

void ExpandingText::Unsettle(std::size_t count) {
    count = std::min(count, settled_.size());
    PutBeforeRest(std::string_view(settled_).substr(settled_.size() - count));
    settled_.resize(settled_.size() - count);
}

void ExpandingText::ReplaceFront(std::size_t count, std::string_view value) {
    restStart_ = std::min(buffer_.size(), restStart_ + count);
    PutBeforeRest(value);
}

// Without room before the rest, the rest moves to the end of a new buffer that leaves room
// for the bytes and as many again as the rest is long, so that moving the rest costs no more
// in all than twice the bytes put in.
void ExpandingText::PutBeforeRest(std::string_view bytes) {
    if (bytes.size() > restStart_) {
        const std::size_t restSize = buffer_.size() - restStart_;
        const std::size_t room = bytes.size() + restSize + kMinimumRoom;
        std::string moved(room + restSize, '\0');
        std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(restStart_), buffer_.end(),
                  moved.begin() + static_cast<std::ptrdiff_t>(room));
        buffer_ = std::move(moved);
        restStart_ = room;
    }
    restStart_ -= bytes.size();
    std::copy(bytes.begin(), bytes.end(),
              buffer_.begin() + static_cast<std::ptrdiff_t>(restStart_));
}

std::string ExpandingText::Take() && {
    settled_.append(rest());
    return std::move(settled_);
}

}  // namespace game
