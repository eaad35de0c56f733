#include "game/core/data_files/string_bound.h"

#include <algorithm>

#include "game/core/data_files/string_bound_texts.h"
#include "game/core/messages/error_box.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/processing_point.h"

namespace game {

bool FitsStringBound(std::size_t bytes, std::size_t room) {
    if (bytes <= std::min(room, kMaxStringBytes))
        return true;
    ReportStringBound();
    return false;
}

void ReportStringBound() {
    ShowErrorBox(FormatText(kStringBoundReport, static_cast<int>(kMaxStringBytes >> 20)),
                 GetProcessingPointText(), "");
}

// A total over its bound, as a save or the game's files may leave it, leaves no room.
std::size_t RoomInTextTotal(std::size_t heldBytes, std::size_t presentBytes) {
    const std::size_t others = heldBytes - std::min(heldBytes, presentBytes);
    return std::min(kMaxStringBytes, kMaxHeldTextBytes - std::min(kMaxHeldTextBytes, others));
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
