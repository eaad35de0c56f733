/*
 * Holds the interpreter's current command position and turns it into report text by passing the
 * map event, common event and line, in that order, to kPointFormat.
 */
#include "game/core/messages/processing_point.h"

#include "game/core/messages/format_text.h"
#include "game/core/messages/processing_point_texts.h"

namespace game {
namespace {}  // namespace

ProcessingPoint TheProcessingPoint;

std::string GetProcessingPointText() {
    return FormatText(kPointFormat, TheProcessingPoint.mapEvent, TheProcessingPoint.commonEvent,
                      TheProcessingPoint.line);
}

}  // namespace game
