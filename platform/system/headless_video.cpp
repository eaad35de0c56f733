/*
 * Matches a driver name against two names, ignoring case; null never matches.
 */
#include "platform/system/headless_video.h"

#include <strings.h>

namespace platform {

bool IsHeadlessVideoDriver(const char* driver) {
    return driver != nullptr &&
           (strcasecmp(driver, "dummy") == 0 || strcasecmp(driver, "offscreen") == 0);
}

}  // namespace platform
