// The running game's share of the texts that count in one total.
#include "game/core/databases/database.h"
#include "game/core/state/held_texts.h"
#include "game/core/state/variable_store.h"

namespace game {

std::size_t RunningGameTextBytes() {
    return TheVariableStore.HeldTextTotal() + SysDataBase.TextBytes() + UserDataBase.TextBytes() +
           CDataBase.TextBytes() + VariableStore::HeldSystemStringBytes();
}

}  // namespace game
