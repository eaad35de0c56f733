/*
 * Defines the one InternetState the internet command keeps between steps.
 */
#include "game/interpreter/system/internet_state.h"

namespace game {

InternetState TheInternetState;

}  // namespace game
