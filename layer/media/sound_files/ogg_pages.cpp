/*
 * Finds where a stream's Ogg data ends, so that bytes after the last page can be ignored. It
 * searches from the start for a page that begins a logical stream. Then it walks page by page,
 * counting open logical streams by their begin and end flags, and searches again past pages it
 * cannot read. It stops after an end page leaves no stream open, unless another stream begins
 * right after it. The result is the end of the last page walked, clamped to the file size, or -1.
 */
#include <algorithm>
#include <cstring>
#include <optional>

#include "layer/media/data_ends/ogg_page.h"
#include "layer/media/sound_files/sound_data_end.h"
#include "layer/media/sound_files/stream_file_bytes.h"

namespace layer {
namespace {

// As far as a reader looks for a page: a page holds at most 27 + 255 + 255 × 255 bytes.
constexpr std::int64_t kPageSearchBytes = 64 * 1024;

// A page whose segment table the stream holds.
std::optional<OggPage> WholePageAt(ByteWindow& window, std::int64_t at) {
    std::optional<OggPage> page = OggPageAt(window, at);
    return page && page->bytes >= 0 ? page : std::nullopt;
}

bool BeginsStreamAt(ByteWindow& window, std::int64_t at) {
    const std::optional<OggPage> page = WholePageAt(window, at);
    return page && (page->flags & kOggBeginsStream) != 0;
}

// The first page from `from` on, within the search distance, that satisfies `wanted`; -1 when
// there is none.
template <typename Wanted>
std::int64_t FindPage(ByteWindow& window, std::int64_t size, std::int64_t from, Wanted wanted) {
    // The last offset where four capture bytes still fit: from 0 in a 100-byte file, `last` is 96,
    // which reads bytes 96 to 99.
    const std::int64_t last = std::min(from + kPageSearchBytes, size) - 4;
    for (std::int64_t at = from; at <= last; ++at) {
        const std::uint8_t* capture = window.At(at, 4);
        if (capture != nullptr && std::memcmp(capture, "OggS", 4) == 0 && wanted(at)) {
            return at;
        }
    }
    return -1;
}

}  // namespace

std::int64_t FindOggDataEnd(const BoundStream& stream) {
    const FileBytes file = StreamFileBytes(stream);
    if (file.size < 0) {
        return -1;
    }
    ByteWindow window(file);
    std::int64_t at = FindPage(window, file.size, 0,
                               [&](std::int64_t from) { return BeginsStreamAt(window, from); });
    std::int64_t end = -1;
    int open_streams = 0;
    while (at >= 0 && at < file.size) {
        const std::optional<OggPage> page = WholePageAt(window, at);
        if (!page) {
            // A damaged or cut page: the walk resumes at the next whole page within the search
            // distance, or ends when there is none, keeping the last good end.
            at = FindPage(window, file.size, at + 1,
                          [&](std::int64_t from) { return WholePageAt(window, from).has_value(); });
            continue;
        }
        if ((page->flags & kOggBeginsStream) != 0) {
            ++open_streams;
        }
        if ((page->flags & kOggEndsStream) != 0) {
            // Clamped so an end page with no matching begin leaves the count at zero, not below.
            open_streams = std::max(open_streams - 1, 0);
        }
        at += page->bytes;
        // A page's stated length can run past the file, hence the clamp.
        end = std::min(at, file.size);
        if ((page->flags & kOggEndsStream) != 0 && open_streams == 0 &&
            !BeginsStreamAt(window, at)) {
            break;
        }
    }
    return end;
}

}  // namespace layer
