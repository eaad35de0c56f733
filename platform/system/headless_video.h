#pragma once

namespace platform {

// Whether `driver` (any letter case) is a video driver that shows nothing: offscreen or dummy.
bool IsHeadlessVideoDriver(const char* driver);

}  // namespace platform
