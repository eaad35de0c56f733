#pragma once

// Whole-file writes done on a thread of their own (WriteWholeFileInBackground), so that the
// caller never waits for the disk's flushes.

#include <string>

namespace layer {

// Hands over the write of `size` bytes to the file at `target`, found for the game path `path`
// (FindWholeFileTarget). The bytes are copied. A write of the same target that is waiting, not
// yet begun, gives way to this one.
void QueueBackgroundWrite(std::string target, std::string path, const void* data, int size);

// Waits until every write handed over has landed or failed.
void FinishBackgroundWrites();

}  // namespace layer
