#include "game/core/data_files/string_bound.h"

#include <algorithm>

#include "game/core/data_files/string_bound_texts.h"
#include "game/core/messages/error_box.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/processing_point.h"
#include "game/core/state/held_texts.h"

namespace game {

std::size_t HeldTextBound = kMaxHeldTextBytes;

bool FitsStringBound(std::size_t bytes, std::size_t room) {
    if (bytes <= std::min(room, kMaxStringBytes))
        return true;
    ReportStringBound(bytes);
    return false;
}

// A text within the bound of one string is refused by the total when the total leaves less
// than that bound: then no text of the bound's size would fit anywhere.
void ReportStringBound(std::size_t bytes) {
    const bool byTotal =
        bytes <= kMaxStringBytes && RoomInTextTotal(StayingTextBytes(), 0) < kMaxStringBytes;
    const std::string line =
        byTotal ? FormatText(kTextTotalReport, static_cast<int>(HeldTextBound >> 20))
                : FormatText(kStringBoundReport, static_cast<int>(kMaxStringBytes >> 20));
    ShowErrorBox(line, GetProcessingPointText(), "");
}

void PutFittedText(std::string& slot, const std::string& text) {
    static const std::size_t inline_capacity = std::string().capacity();
    if (slot.capacity() > inline_capacity && text.size() < slot.capacity() / 2) {
        // A swap, not a move: a short text moved in would be copied into the old buffer.
        std::string fitted(text);
        slot.swap(fitted);
    } else {
        slot = text;
    }
}

}  // namespace game
