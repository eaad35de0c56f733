/*
 * Accepts a byte count up to kMaxStringBytes and otherwise shows an error box with the bound in
 * whole mebibytes (the shift by 20) and the processing point, returning false.
 */
#include "game/core/string_bound.h"

#include "game/core/error_box.h"
#include "game/core/format_text.h"
#include "game/core/processing_point.h"
#include "game/core/string_bound_texts.h"

namespace game {

bool FitsStringBound(std::size_t bytes) {
    if (bytes <= kMaxStringBytes)
        return true;
    ShowErrorBox(FormatText(kStringBoundReport, static_cast<int>(kMaxStringBytes >> 20)),
                 GetProcessingPointText(), "");
    return false;
}

}  // namespace game
