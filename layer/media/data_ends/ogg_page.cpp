#include "layer/media/data_ends/ogg_page.h"

#include <cstring>

namespace layer {
namespace {

constexpr int kHeaderBytes = 27;
constexpr int kFlagsAt = 5;
constexpr int kSegmentCountAt = 26;

}  // namespace

std::optional<OggPage> OggPageAt(ByteWindow& window, std::int64_t at) {
    const std::uint8_t* header = window.At(at, kHeaderBytes);
    if (header == nullptr || std::memcmp(header, kOggCapture, sizeof kOggCapture) != 0) {
        return std::nullopt;
    }
    OggPage page;
    page.flags = header[kFlagsAt];
    const int segments = header[kSegmentCountAt];
    const std::uint8_t* table = window.At(at + kHeaderBytes, segments);
    if (table == nullptr) {
        return page;
    }
    page.bytes = kHeaderBytes + segments;
    for (int i = 0; i < segments; ++i) {
        page.bytes += table[i];
    }
    return page;
}

}  // namespace layer
