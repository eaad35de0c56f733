/*
 * Inserts a command into an event page's list, and gives a new map header its default name.
 */
#include "game/core/events/event_records.h"
#include "game/core/events/event_records_texts.h"

#include <algorithm>

namespace game {
namespace {}  // namespace

void EventPage::InsertCommand(int position) {
    const int limit = std::min(commandCount, static_cast<std::int32_t>(commands.size()));
    // The clamp keeps the insertion inside both commandCount and the vector. For example, with
    // commandCount 5, six commands and position 9, the command goes in at 5.
    const int at = std::clamp(position, 0, std::max(limit, 0));
    commands.insert(commands.begin() + at, EventCommand{});
}

MapHeader::MapHeader() : name(kNoMapName) {}

}  // namespace game
