/*
 * Writes files whole through the layer and keeps, for the last 64 successful writes, the stamp the
 * layer reported and a digest of the bytes, oldest first. IsOwnWrite and HoldsOwnWrite search that
 * queue, so a write is known only while it is still kept.
 */
#include "game/core/data_files/own_file_writes.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <span>

namespace game {
namespace {

constexpr std::size_t kOwnWritesNoted = 64;

struct OwnWrite {
    layer::FileStamp stamp;
    ContentDigest bytes;
};

std::deque<OwnWrite>& OwnWrites() {
    // Built on first use.
    static std::deque<OwnWrite> writes;
    return writes;
}

}  // namespace

int WriteOwnWholeFile(const std::string& path, const void* data, int size) {
    layer::FileStamp stamp;
    const int written = layer::WriteWholeFile(path.c_str(), data, size, nullptr, &stamp);
    // Any nonzero answer from the layer notes nothing.
    if (written != 0)
        return written;
    std::deque<OwnWrite>& writes = OwnWrites();
    // The oldest note goes to keep the count at 64.
    if (writes.size() == kOwnWritesNoted)
        writes.pop_front();
    writes.push_back({stamp, DigestOf(std::span(static_cast<const std::uint8_t*>(data),
                                                static_cast<std::size_t>(size)))});
    return 0;
}

bool IsOwnWrite(const layer::FileStamp& stamp) {
    return std::ranges::any_of(OwnWrites(),
                               [&](const OwnWrite& write) { return write.stamp == stamp; });
}

bool HoldsOwnWrite(const ContentDigest& bytes) {
    return std::ranges::any_of(OwnWrites(),
                               [&](const OwnWrite& write) { return write.bytes == bytes; });
}

}  // namespace game
