#pragma once

namespace layer {

// Prints one line on standard error naming a file that is there but cannot be read, and why:
// no regular file, or no permission. A missing file prints nothing (its own message says so);
// each path is named once.
void NameUnreadableFile(const char* path);

}  // namespace layer
