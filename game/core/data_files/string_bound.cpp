#include "game/core/data_files/string_bound.h"

#include "game/core/data_files/string_bound_texts.h"
#include "game/core/messages/error_box.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/processing_point.h"

namespace game {

bool FitsStringBound(std::size_t bytes) {
    if (bytes <= kMaxStringBytes)
        return true;
    ReportStringBound();
    return false;
}

void ReportStringBound() {
    ShowErrorBox(FormatText(kStringBoundReport, static_cast<int>(kMaxStringBytes >> 20)),
                 GetProcessingPointText(), "");
}

}  // namespace game
