/*
 * Sums the text bytes that count toward the one held-text total. The databases and the proxy
 * strings are counted here; the other shares are the callbacks the upper folders installed in
 * TheHeldTextShares, and a share left null adds nothing.
 */
#include "game/core/state/held_texts.h"

#include "game/core/databases/database.h"
#include "game/core/settings/game_ini.h"

namespace game {

HeldTextShares TheHeldTextShares;

std::size_t RunningGameTextBytes() {
    std::size_t bytes = SysDataBase.TextBytes() + UserDataBase.TextBytes() + CDataBase.TextBytes() +
                        Proxy.size() + ProxyPort.size();
    if (TheHeldTextShares.runningStore != nullptr)
        bytes += TheHeldTextShares.runningStore();
    if (TheHeldTextShares.systemStrings != nullptr)
        bytes += TheHeldTextShares.systemStrings();
    return bytes;
}

std::size_t StayingTextBytes(const VariableStore* asking) {
    std::size_t bytes = RunningGameTextBytes();
    if (TheHeldTextShares.savesThatStay != nullptr)
        bytes += TheHeldTextShares.savesThatStay(asking);
    return bytes;
}

// Does nothing until a letGoOfSaves share is installed.
void LetGoOfSavesPastTheBound(std::size_t stayingBytes) {
    if (TheHeldTextShares.letGoOfSaves != nullptr)
        TheHeldTextShares.letGoOfSaves(stayingBytes);
}

}  // namespace game
