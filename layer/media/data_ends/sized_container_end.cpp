#include "layer/media/data_ends/sized_container_end.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "layer/media/data_ends/container_marks.h"
#include "layer/media/little_endian.h"

namespace layer {
namespace {

// Past this many units the walk takes the file's end for the container's (a fragmented movie).
constexpr int kMostUnits = 1 << 16;
constexpr std::int64_t kUnknown = -1;

// ISO and QuickTime boxes: a 32-bit big-endian size (1: a 64-bit size follows the type; 0: to
// the file's end) and a four-letter type.
constexpr std::array<const char*, 16> kTopLevelBoxes = {
    "ftyp", "moov", "mdat", "free", "skip", "wide", "pnot", "PICT",
    "uuid", "meta", "moof", "mfra", "sidx", "styp", "pdin", "prft"};

bool KnownBox(const std::uint8_t* type) {
    return std::any_of(kTopLevelBoxes.begin(), kTopLevelBoxes.end(),
                       [&](const char* known) { return std::memcmp(type, known, 4) == 0; });
}

// A box header at `at`: its length (0 for one that runs to the file's end) and whether its type
// is one a movie holds at its top; false when there is no header there.
bool ReadBox(const FileBytes& file, std::int64_t at, std::int64_t* length, bool* known) {
    const std::vector<std::uint8_t> header = file.Read(at, 16);
    if (header.size() < 8) {
        return false;
    }
    const std::uint32_t size = ReadBe32(header.data());
    *length = size;
    if (size == 1) {
        if (header.size() < 16) {
            return false;
        }
        *length =
            static_cast<std::int64_t>(std::min<std::uint64_t>(ReadBe64(&header[8]), INT64_MAX));
    }
    *known = KnownBox(&header[4]);
    return (size == 0 || *length >= 8) && IsFourCharacterCode(&header[4]);
}

// Boxes are walked by their size whatever their type. A box of a type not listed counts only
// when another box or the file's end follows it: junk read as a box header rarely has a
// printable type and a size that fits, never twice.
std::int64_t QuickTimeEnd(const FileBytes& file) {
    std::int64_t at = 0;
    for (int box = 0; box < kMostUnits; ++box) {
        std::int64_t length = 0;
        bool known = false;
        if (!ReadBox(file, at, &length, &known)) {
            return std::min(at, file.size);
        }
        if (length == 0) {
            return known ? file.size : at;
        }
        // A box cut short by the file's end: a download's last part.
        const bool cut = length > file.size - at;
        if (!known) {
            std::int64_t next_length = 0;
            bool next_known = false;
            if (cut || (at + length != file.size &&
                        !ReadBox(file, at + length, &next_length, &next_known))) {
                return at;
            }
        }
        if (cut) {
            return file.size;
        }
        at += length;
    }
    return file.size;
}

// RIFF chunks, each "RIFF", a 32-bit little-endian size and the form ("AVI " and its "AVIX"
// extensions, "WAVE"), padded to an even length.
std::int64_t RiffEnd(const FileBytes& file) {
    std::int64_t at = 0;
    for (int chunk = 0; chunk < kMostUnits; ++chunk) {
        const std::vector<std::uint8_t> header = file.Read(at, 12);
        if (header.size() < 12 || std::memcmp(header.data(), "RIFF", 4) != 0) {
            break;
        }
        const std::uint32_t size = ReadLe32(&header[4]);
        // A writer that never came back to its header leaves the size 0.
        if (size < 4) {
            return at == 0 ? kUnknown : at;
        }
        at += 8 + static_cast<std::int64_t>(size) + (size & 1);
        if (at >= file.size) {
            return file.size;
        }
    }
    return std::min(at, file.size);
}

// ASF objects: a GUID and a 64-bit little-endian size; after the header object, the data
// object and the indexes.
constexpr std::uint8_t kAsfObjects[][16] = {
    {0x36, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE,
     0x6C},
    {0x90, 0x08, 0x00, 0x33, 0xB1, 0xE5, 0xCF, 0x11, 0x89, 0xF4, 0x00, 0xA0, 0xC9, 0x03, 0x49,
     0xCB},
    {0xD3, 0x29, 0xE2, 0xD6, 0xDA, 0x35, 0xD1, 0x11, 0x90, 0x34, 0x00, 0xA0, 0xC9, 0x03, 0x49,
     0xBE},
    {0xF8, 0x03, 0xB1, 0xFE, 0xAD, 0x12, 0x64, 0x4C, 0x84, 0x0F, 0x2A, 0x1D, 0x2F, 0x7A, 0xD4,
     0x8C},
    {0xD0, 0x3F, 0xB7, 0x3C, 0x4A, 0x0C, 0x03, 0x48, 0x95, 0x3D, 0xED, 0xF7, 0xB6, 0x22, 0x8F,
     0x0C},
};
constexpr std::int64_t kAsfObjectHeader = 24;

std::int64_t AsfEnd(const FileBytes& file) {
    std::int64_t at = 0;
    for (int object = 0; object < kMostUnits; ++object) {
        const std::vector<std::uint8_t> header = file.Read(at, kAsfObjectHeader);
        if (header.size() < kAsfObjectHeader ||
            (std::memcmp(header.data(), kAsfHeaderGuid, 16) != 0 &&
             std::none_of(std::begin(kAsfObjects), std::end(kAsfObjects),
                          [&](const std::uint8_t* guid) {
                              return std::memcmp(header.data(), guid, 16) == 0;
                          }))) {
            break;
        }
        const std::uint64_t size =
            static_cast<std::uint64_t>(ReadLe32(&header[20])) << 32 | ReadLe32(&header[16]);
        // A broadcast file may leave its data object's size 0.
        if (size < kAsfObjectHeader) {
            return kUnknown;
        }
        if (size >= static_cast<std::uint64_t>(file.size - at)) {
            return file.size;
        }
        at += static_cast<std::int64_t>(size);
    }
    return std::min(at, file.size);
}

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
    for (int child = 0; child < kMostUnits; ++child) {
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

std::int64_t MatroskaEnd(const FileBytes& file) {
    std::int64_t at = 0;
    for (int element_count = 0; element_count < kMostUnits; ++element_count) {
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

}  // namespace

std::int64_t FindSizedContainerEnd(ContainerKind kind, const FileBytes& file) {
    switch (kind) {
        case ContainerKind::kQuickTime:
            return QuickTimeEnd(file);
        case ContainerKind::kRiff:
            return RiffEnd(file);
        case ContainerKind::kAsf:
            return AsfEnd(file);
        case ContainerKind::kMatroska:
            return MatroskaEnd(file);
        default:
            return kUnknown;
    }
}

}  // namespace layer
