// The running game's share of the texts that count in one total. A store weighs it each time it
// makes a text longer, so it is added up where the texts lie.
#include <algorithm>

#include "game/core/databases/database.h"
#include "game/core/settings/game_ini.h"
#include "game/core/state/held_texts.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/characters/party.h"

namespace game {
namespace {

// The party members whose graphics are system strings 11 to 15, after the hero's (10).
constexpr std::size_t kMembersWithGraphicStrings = 5;

}  // namespace

// The system strings are those the game writes (system_strings.cpp): the party's graphics, the
// proxy strings, the message's additions and the panorama's and fog's files.
std::size_t RunningGameTextBytes() {
    std::size_t bytes = TheVariableStore.HeldTextTotal() + SysDataBase.TextBytes() +
                        UserDataBase.TextBytes() + CDataBase.TextBytes() + Proxy.size() +
                        ProxyPort.size() + TheMainInterpreter.MessageExtraTextA.size() +
                        TheMainInterpreter.MessageExtraTextB.size() +
                        TheMainInterpreter.PanoramaFile.size() + TheMainInterpreter.FogFile.size() +
                        TheParty.graphicName.size();
    const std::size_t members = std::min(TheParty.members.size(), kMembersWithGraphicStrings);
    for (std::size_t member = 0; member < members; ++member)
        bytes += TheParty.members[member].graphicName.size();
    return bytes;
}

}  // namespace game
