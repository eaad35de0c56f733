#include "layer/media/data_ends/matroska_end.h"

#include <algorithm>
#include <array>
#include <vector>

#include "layer/media/data_ends/block_search.h"

namespace layer {
namespace {

// Past this many elements a walk takes the file's end for the data's.
constexpr int kMostElements = 1 << 16;
constexpr std::int64_t kUnknown = -1;

// EBML elements: an ID and a size, each a variable-length number whose first byte's leading
// zeros give its length; a size of all ones is unknown (the element runs to its parent's end).
struct EbmlElement {
    std::uint32_t id = 0;
    std::int64_t data = 0;
    std::int64_t size = 0;
    bool unknown_size = false;
};

constexpr std::uint32_t kEbmlHeaderId = 0x1A45DFA3;
constexpr std::uint32_t kSegmentId = 0x18538067;
constexpr std::uint32_t kClusterId = 0x1F43B675;
constexpr std::uint32_t kVoidId = 0xEC;
constexpr std::array<std::uint32_t, 10> kSegmentChildren = {
    0x114D9B74, 0x1549A966, 0x1654AE6B, kClusterId, 0x1C53BB6B,
    0x1941A469, 0x1043A770, 0x1254C367, kVoidId,    0xBF};

// The length of the number whose first byte is `first`, 0 for none of at most `longest` bytes.
int NumberLength(std::uint8_t first, int longest) {
    for (int length = 1; length <= longest; ++length) {
        if ((first & (0x80 >> (length - 1))) != 0) {
            return length;
        }
    }
    return 0;
}

bool ReadElement(const FileBytes& file, std::int64_t at, EbmlElement* element) {
    const std::vector<std::uint8_t> bytes = file.Read(at, 12);
    const int id_length = bytes.empty() ? 0 : NumberLength(bytes[0], 4);
    if (id_length == 0 || bytes.size() < static_cast<std::size_t>(id_length) + 1) {
        return false;
    }
    const int size_length = NumberLength(bytes[id_length], 8);
    if (size_length == 0 || bytes.size() < static_cast<std::size_t>(id_length + size_length)) {
        return false;
    }
    element->id = 0;
    for (int i = 0; i < id_length; ++i) {
        element->id = element->id << 8 | bytes[i];
    }
    std::uint64_t size = bytes[id_length] & (0xFF >> size_length);
    bool all_ones = size == (0xFFu >> size_length);
    for (int i = 1; i < size_length; ++i) {
        size = size << 8 | bytes[id_length + i];
        all_ones = all_ones && bytes[id_length + i] == 0xFF;
    }
    element->data = at + id_length + size_length;
    element->unknown_size = all_ones;
    element->size = static_cast<std::int64_t>(std::min<std::uint64_t>(size, INT64_MAX / 2));
    return true;
}

// A segment of unknown size ends after its last child of known size: its clusters, cues, tags.
std::int64_t OpenSegmentEnd(const FileBytes& file, std::int64_t at) {
    for (int child = 0; child < kMostElements; ++child) {
        EbmlElement element;
        if (!ReadElement(file, at, &element) ||
            std::find(kSegmentChildren.begin(), kSegmentChildren.end(), element.id) ==
                kSegmentChildren.end()) {
            return std::min(at, file.size);
        }
        if (element.unknown_size) {
            return kUnknown;
        }
        at = element.data + element.size;
        if (at >= file.size) {
            return file.size;
        }
    }
    return file.size;
}

// Where the top-level elements end; kUnknown when one of unknown size leaves it open.
std::int64_t TopLevelEnd(const FileBytes& file) {
    std::int64_t at = 0;
    for (int count = 0; count < kMostElements; ++count) {
        EbmlElement element;
        if (!ReadElement(file, at, &element) ||
            (element.id != kEbmlHeaderId && element.id != kSegmentId && element.id != kVoidId)) {
            break;
        }
        if (element.unknown_size) {
            return element.id == kSegmentId ? OpenSegmentEnd(file, element.data) : kUnknown;
        }
        at = element.data + element.size;
        if (at >= file.size) {
            return file.size;
        }
    }
    return std::min(at, file.size);
}

// Where the zeros from `zeros` to `end` stop being data, among the elements that follow each
// other from `at` to `parent_end`: the end of the one that holds the first zero, `end` when it
// reaches there; `zeros` where no element begins. An element of the ID `inner` (the segment at
// the top, a cluster in the segment) is looked into.
std::int64_t ZerosEnd(const FileBytes& file, std::int64_t at, std::int64_t parent_end,
                      std::int64_t zeros, std::int64_t end, std::uint32_t inner) {
    for (int count = 0; count < kMostElements && at <= zeros; ++count) {
        EbmlElement element;
        if (!ReadElement(file, at, &element)) {
            return zeros;
        }
        const std::int64_t element_end =
            element.unknown_size ? parent_end : element.data + element.size;
        if (element_end > zeros) {
            if (element.id == inner && element.data <= zeros) {
                return ZerosEnd(file, element.data, element_end, zeros, end,
                                inner == kSegmentId ? kClusterId : 0);
            }
            return std::min(element_end, end);
        }
        at = element_end;
    }
    return zeros;
}

}  // namespace

std::int64_t MatroskaDataEnd(const FileBytes& file) {
    const std::int64_t end = TopLevelEnd(file);
    if (end == kUnknown) {
        return FindZeroPadding(file, file.size);
    }
    const std::int64_t zeros = FindZeroTail(file, end);
    return zeros == end ? end : ZerosEnd(file, 0, end, zeros, end, kSegmentId);
}

}  // namespace layer
