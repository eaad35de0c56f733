#include "layer/media/data_ends/block_search.h"

#include <algorithm>
#include <vector>

namespace layer {
namespace {

// Holes looked past before the end found is taken.
constexpr int kHolesLookedPast = 4;

}  // namespace

DataBlocks FindDataBlocks(std::int64_t size, const BlockTest& holds_data,
                          const EndTest& ends_there) {
    if (size <= 0) {
        return {-1, 0};
    }
    const std::int64_t last = std::max<std::int64_t>(size - kSearchBlock, 0);
    if (holds_data(last, kSearchBlock)) {
        return {last, size};
    }
    // The empty blocks met going back, nearest the end first.
    std::vector<std::int64_t> empties = {last};
    std::int64_t full = -1;
    for (std::int64_t step = kSearchBlock; full < 0; step *= 2) {
        const std::int64_t probe = std::max<std::int64_t>(last - step, 0);
        if (holds_data(probe, kQuickLook)) {
            full = probe;
        } else if (probe == 0) {
            return {-1, 0};
        } else {
            empties.push_back(probe);
        }
    }
    std::int64_t empty = empties.back();
    for (int hole = 0;; ++hole) {
        while (empty - full > kSearchBlock) {
            const std::int64_t middle = full + (empty - full) / 2;
            (holds_data(middle, kSearchBlock) ? full : empty) = middle;
        }
        std::int64_t found = -1;
        const bool ended = hole == kHolesLookedPast || (ends_there && ends_there({full, empty}));
        for (std::int64_t step = kSearchBlock; !ended && empty + step < last; step *= 2) {
            if (holds_data(empty + step, kSearchBlock)) {
                found = empty + step;
                break;
            }
        }
        if (found < 0) {
            return {full, empty};
        }
        full = found;
        empty = *std::find_if(empties.rbegin(), empties.rend(),
                              [&](std::int64_t probe) { return probe > found; });
    }
}

}  // namespace layer
