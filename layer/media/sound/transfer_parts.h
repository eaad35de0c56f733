#pragma once

// A sound's PCM goes into its buffer in parts, so that the copy a buffer lock stages stays
// small.

#include <algorithm>

namespace layer {

constexpr int kTransferBytes = 1 << 20;

// Calls `part(offset, bytes)` for each part of at most kTransferBytes of `length` bytes, in
// order, and stops at the first call that returns false; true when every part was taken.
// Each offset is the end of the part before, never past `length`, so that the count cannot
// overflow however near the int range's end the length lies.
template <typename Part>
bool ForEachTransferPart(int length, Part part) {
    int offset = 0;
    while (offset < length) {
        const int bytes = std::min(kTransferBytes, length - offset);
        if (!part(offset, bytes)) {
            return false;
        }
        offset += bytes;
    }
    return true;
}

}  // namespace layer
