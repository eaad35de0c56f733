/*
 * The single global set of driver hooks; each starts null.
 */
#include "layer/core/window/window_drivers.h"

namespace layer {

WindowDrivers window_drivers;

}  // namespace layer
