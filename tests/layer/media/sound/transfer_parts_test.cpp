#include "layer/media/sound/transfer_parts.h"

#include <gtest/gtest.h>

#include <climits>

namespace test {
namespace {

struct PartsCase {
    int length;
    int parts;
    int last_bytes;
};

// The parts follow each other without a gap and end exactly at the length, also for a length
// whose last part ends at the int range's end.
TEST(TransferParts, CoverTheLengthUpToTheIntRangesEnd) {
    constexpr int kMiB = 1 << 20;
    const PartsCase cases[] = {{1, 1, 1},
                               {kMiB, 1, kMiB},
                               {kMiB + 1, 2, 1},
                               {INT_MAX - kMiB, 2047, kMiB - 1},
                               {INT_MAX, 2048, kMiB - 1}};
    for (const PartsCase& c : cases) {
        int parts = 0;
        int end = 0;
        int last_bytes = 0;
        const bool taken = layer::ForEachTransferPart(c.length, [&](int offset, int bytes) {
            if (offset != end || bytes <= 0 || bytes > c.length - offset) {
                return false;
            }
            ++parts;
            end = offset + bytes;
            last_bytes = bytes;
            return true;
        });
        EXPECT_TRUE(taken) << c.length;
        EXPECT_EQ(parts, c.parts) << c.length;
        EXPECT_EQ(end, c.length);
        EXPECT_EQ(last_bytes, c.last_bytes) << c.length;
    }
}

TEST(TransferParts, NoLengthHasNoPartAndARefusedPartStopsTheRest) {
    int calls = 0;
    EXPECT_TRUE(layer::ForEachTransferPart(0, [&](int, int) { return ++calls > 0; }));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(layer::ForEachTransferPart(3 << 20, [&](int, int) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace test
