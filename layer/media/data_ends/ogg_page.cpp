#include "layer/media/data_ends/ogg_page.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "layer/media/data_ends/block_search.h"

namespace layer {
namespace {

constexpr std::uint8_t kOggCapture[5] = {'O', 'g', 'g', 'S', 0};
constexpr std::uint8_t kOggEndsStream = 0x04;

struct OggPage {
    std::uint8_t flags = 0;
    // Header, segment table and body; -1 when the file ends inside the segment table.
    std::int64_t bytes = -1;
};

constexpr int kHeaderBytes = 27;
constexpr int kFlagsAt = 5;
constexpr int kSegmentCountAt = 26;
constexpr std::int64_t kPageSearch = 64 * 1024;
// How far from the first page the pages are followed before the search from the end takes
// over: a sound's or a short movie's pages end within it, read once.
constexpr std::int64_t kForwardWalk = 1 << 20;
// Past this many pages a walk takes the file's end for the data's.
constexpr int kMostPages = 1 << 20;

// The page at `at`; none when no capture pattern of version 0 stands there.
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

bool IsWholePage(const std::optional<OggPage>& page) {
    return page && page->bytes >= 0;
}

// The first capture pattern from `begin` on, `end` when there is none; each "O" found by memchr.
const std::uint8_t* FindCapture(const std::uint8_t* begin, const std::uint8_t* end) {
    for (const std::uint8_t* at = begin; at < end; ++at) {
        at = static_cast<const std::uint8_t*>(
            std::memchr(at, kOggCapture[0], static_cast<std::size_t>(end - at)));
        if (at == nullptr) {
            return end;
        }
        if (end - at >= static_cast<std::ptrdiff_t>(sizeof kOggCapture) &&
            std::memcmp(at, kOggCapture, sizeof kOggCapture) == 0) {
            return at;
        }
    }
    return end;
}

std::int64_t FindPage(ByteWindow& window, std::int64_t size, std::int64_t from,
                      std::uint8_t flags) {
    const auto length = static_cast<int>(
        std::clamp<std::int64_t>(size - from, 0, kPageSearch + sizeof kOggCapture - 1));
    for (int offset = 0; offset < length; ++offset) {
        // The page's header may move the window: the bytes are had anew each time.
        const std::uint8_t* bytes = window.At(from, length);
        if (bytes == nullptr) {
            return -1;
        }
        const std::uint8_t* found = FindCapture(bytes + offset, bytes + length);
        if (found == bytes + length) {
            return -1;
        }
        offset = static_cast<int>(found - bytes);
        const std::optional<OggPage> page = OggPageAt(window, from + offset);
        if (IsWholePage(page) && (page->flags & flags) == flags) {
            return from + offset;
        }
    }
    return -1;
}

struct PagesEnd {
    std::int64_t end = 0;
    // The last page ended its stream and no page stands after it.
    bool ended = false;
};

// Follows the pages from the first one at or after `from` while they begin before `limit`.
PagesEnd WalkPages(const FileBytes& file, std::int64_t from, std::int64_t limit) {
    ByteWindow window(file);
    std::int64_t at = FindPage(window, file.size, from, 0);
    if (at < 0) {
        return {std::min(from + kSearchBlock, file.size), false};
    }
    PagesEnd pages{at, false};
    for (int count = 0; count < kMostPages && at >= 0 && at < std::min(limit, file.size); ++count) {
        const std::optional<OggPage> page = OggPageAt(window, at);
        if (!page) {
            at = FindPage(window, file.size, at + 1, 0);
            continue;
        }
        if (page->bytes < 0) {
            return {file.size, false};
        }
        at += page->bytes;
        pages.end = std::min(at, file.size);
        if ((page->flags & kOggEndsStream) != 0 && !OggPageAt(window, at)) {
            pages.ended = true;
            break;
        }
    }
    return pages;
}

}  // namespace

std::int64_t FindOggPage(const FileBytes& file, std::int64_t from, std::uint8_t flags) {
    ByteWindow window(file);
    return FindPage(window, file.size, from, flags);
}

std::int64_t FindOggPagesEnd(const FileBytes& file) {
    const PagesEnd forward = WalkPages(file, 0, kForwardWalk);
    if (forward.ended) {
        return forward.end;
    }
    const BlockTest holds_pages = [&file](std::int64_t offset, std::int64_t look) {
        const std::vector<std::uint8_t> bytes = file.Read(offset, look);
        // A block that cannot be read counts as data: nothing is cut for a failed read.
        return bytes.empty() || FindCapture(bytes.data(), bytes.data() + bytes.size()) !=
                                    bytes.data() + bytes.size();
    };
    const EndTest ends_there = [&file](const DataBlocks& blocks) {
        return WalkPages(file, blocks.full, file.size).ended;
    };
    const DataBlocks blocks = FindDataBlocks(file.size, holds_pages, ends_there);
    if (blocks.empty == file.size || blocks.full < 0) {
        return file.size;
    }
    return WalkPages(file, blocks.full, file.size).end;
}

}  // namespace layer
