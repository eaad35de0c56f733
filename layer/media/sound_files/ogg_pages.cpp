#include <algorithm>
#include <cstring>

#include "layer/media/sound_files/sound_data_end.h"
#include "layer/media/sound_files/stream_window.h"

namespace layer {
namespace {

constexpr int kPageHeaderBytes = 27;
constexpr int kSegmentCountAt = 26;
constexpr int kFlagsAt = 5;
constexpr std::uint8_t kBeginsStream = 0x02;
constexpr std::uint8_t kEndsStream = 0x04;
// As far as a reader looks for a page: a page holds at most 27 + 255 + 255 × 255 bytes.
constexpr std::int64_t kPageSearchBytes = 64 * 1024;

struct OggPage {
    std::uint8_t flags = 0;
    std::int64_t bytes = 0;
};

// The page at `at`: its capture pattern, version 0 and a segment table the stream holds.
bool ReadPage(StreamWindow* window, std::int64_t at, OggPage* page) {
    const std::uint8_t* header = window->At(at, kPageHeaderBytes);
    if (header == nullptr || std::memcmp(header, "OggS", 4) != 0 || header[4] != 0) {
        return false;
    }
    page->flags = header[kFlagsAt];
    const int segments = header[kSegmentCountAt];
    const std::uint8_t* table = window->At(at + kPageHeaderBytes, segments);
    if (table == nullptr) {
        return false;
    }
    std::int64_t body = 0;
    for (int i = 0; i < segments; ++i) {
        body += table[i];
    }
    page->bytes = kPageHeaderBytes + segments + body;
    return true;
}

bool BeginsStreamAt(StreamWindow* window, std::int64_t at) {
    OggPage page;
    return ReadPage(window, at, &page) && (page.flags & kBeginsStream) != 0;
}

// The first page from `from` on, within the search distance, that satisfies `wanted`; -1 when
// there is none.
template <typename Wanted>
std::int64_t FindPage(StreamWindow* window, std::int64_t from, Wanted wanted) {
    const std::int64_t last = std::min(from + kPageSearchBytes, window->size()) - 4;
    for (std::int64_t at = from; at <= last; ++at) {
        const std::uint8_t* capture = window->At(at, 4);
        if (capture != nullptr && std::memcmp(capture, "OggS", 4) == 0 && wanted(at)) {
            return at;
        }
    }
    return -1;
}

}  // namespace

std::int64_t FindOggDataEnd(const BoundStream& stream) {
    StreamWindow window(stream);
    if (window.size() < 0) {
        return -1;
    }
    std::int64_t at =
        FindPage(&window, 0, [&](std::int64_t from) { return BeginsStreamAt(&window, from); });
    std::int64_t end = -1;
    int open_streams = 0;
    while (at >= 0 && at < window.size()) {
        OggPage page;
        if (!ReadPage(&window, at, &page)) {
            at = FindPage(&window, at + 1, [&](std::int64_t from) {
                OggPage found;
                return ReadPage(&window, from, &found);
            });
            continue;
        }
        if ((page.flags & kBeginsStream) != 0) {
            ++open_streams;
        }
        if ((page.flags & kEndsStream) != 0) {
            open_streams = std::max(open_streams - 1, 0);
        }
        at += page.bytes;
        end = std::min(at, window.size());
        if ((page.flags & kEndsStream) != 0 && open_streams == 0 && !BeginsStreamAt(&window, at)) {
            break;
        }
    }
    return end;
}

}  // namespace layer
