// The system strings' share of the texts that count in one total, handed down to the data model
// (held_texts.h). A store weighs it each time it makes a text longer, so it is added up where
// the texts lie.
#include "game/interpreter/variables/held_system_strings.h"

#include <algorithm>

#include "game/interpreter/running/main_interpreter.h"
#include "game/map/characters/party.h"

namespace game {
namespace {

// The party members whose graphics are system strings 11 to 15, after the hero's (10).
constexpr std::size_t kMembersWithGraphicStrings = 5;

}  // namespace

std::size_t HeldSystemStringBytes() {
    std::size_t bytes = TheMainInterpreter.MessageExtraTextA.size() +
                        TheMainInterpreter.MessageExtraTextB.size() +
                        TheMainInterpreter.PanoramaFile.size() + TheMainInterpreter.FogFile.size() +
                        TheParty.graphicName.size();
    const std::size_t members = std::min(TheParty.members.size(), kMembersWithGraphicStrings);
    for (std::size_t member = 0; member < members; ++member)
        bytes += TheParty.members[member].graphicName.size();
    return bytes;
}

}  // namespace game
