#include "layer/media/data_ends/asf_end.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "layer/media/data_ends/block_search.h"
#include "layer/media/data_ends/container_marks.h"
#include "layer/media/little_endian.h"

namespace layer {
namespace {

// Past this many objects the walk takes the file's end for the data's.
constexpr int kMostObjects = 1 << 16;

// Objects: a GUID and a 64-bit little-endian size. After the header object, the data object
// and the indexes.
constexpr int kObjectHeader = 24;
constexpr std::uint8_t kDataObject[16] = {0x36, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                          0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr std::uint8_t kIndexObjects[][16] = {
    {0x90, 0x08, 0x00, 0x33, 0xB1, 0xE5, 0xCF, 0x11, 0x89, 0xF4, 0x00, 0xA0, 0xC9, 0x03, 0x49,
     0xCB},
    {0xD3, 0x29, 0xE2, 0xD6, 0xDA, 0x35, 0xD1, 0x11, 0x90, 0x34, 0x00, 0xA0, 0xC9, 0x03, 0x49,
     0xBE},
    {0xF8, 0x03, 0xB1, 0xFE, 0xAD, 0x12, 0x64, 0x4C, 0x84, 0x0F, 0x2A, 0x1D, 0x2F, 0x7A, 0xD4,
     0x8C},
    {0xD0, 0x3F, 0xB7, 0x3C, 0x4A, 0x0C, 0x03, 0x48, 0x95, 0x3D, 0xED, 0xF7, 0xB6, 0x22, 0x8F,
     0x0C},
};
// The header object holds the file properties object, which gives the packets' least and
// greatest size: one size for all.
constexpr std::uint8_t kFileProperties[16] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                              0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr int kHeaderChildrenAt = 30;
// A header object larger than this is not looked into: its packets' size is taken for unknown.
constexpr std::uint64_t kLargestHeader = 1 << 20;
constexpr int kPacketSizesAt = 92;
// A packet holds at least its start and a payload's header.
constexpr std::uint32_t kSmallestPacket = 16;
// The data object's header: its GUID, size, file ID, packet count and two reserved bytes.
constexpr std::int64_t kDataObjectHeader = 50;

struct Object {
    std::int64_t at = 0;
    std::uint64_t size = 0;
    const std::uint8_t* guid = nullptr;
};

// The object at `at`, one of those a file holds at its top: false for none.
bool ReadObject(const FileBytes& file, std::int64_t at, Object* object) {
    const std::vector<std::uint8_t> header = file.Read(at, kObjectHeader);
    if (header.size() < kObjectHeader) {
        return false;
    }
    object->at = at;
    object->size = static_cast<std::uint64_t>(ReadLe32(&header[20])) << 32 | ReadLe32(&header[16]);
    for (const std::uint8_t* guid : {kAsfHeaderGuid, kDataObject}) {
        if (std::memcmp(header.data(), guid, 16) == 0) {
            object->guid = guid;
        }
    }
    for (const auto& guid : kIndexObjects) {
        if (std::memcmp(header.data(), guid, 16) == 0) {
            object->guid = guid;
        }
    }
    return object->guid != nullptr;
}

// The packets' size the header object's file properties give, 0 when they give none.
std::int64_t PacketSize(const FileBytes& file, const Object& header) {
    const std::vector<std::uint8_t> bytes = file.Read(
        header.at, static_cast<std::int64_t>(std::min<std::uint64_t>(header.size, kLargestHeader)));
    const auto end = static_cast<std::int64_t>(bytes.size());
    for (std::int64_t at = kHeaderChildrenAt; at + kObjectHeader <= end;) {
        const std::uint8_t* child = bytes.data() + at;
        const std::uint64_t size =
            static_cast<std::uint64_t>(ReadLe32(child + 20)) << 32 | ReadLe32(child + 16);
        if (std::memcmp(child, kFileProperties, 16) == 0) {
            const std::uint8_t* sizes = child + kPacketSizesAt;
            return at + kPacketSizesAt + 8 <= end && ReadLe32(sizes) == ReadLe32(sizes + 4) &&
                           ReadLe32(sizes) >= kSmallestPacket
                       ? ReadLe32(sizes)
                       : 0;
        }
        if (size < kObjectHeader) {
            return 0;
        }
        at += static_cast<std::int64_t>(std::min<std::uint64_t>(size, INT64_MAX / 2));
    }
    return 0;
}

// How a file's data packets begin: with their error correction (0x82 and two zeros, as
// writers put it) or with none, then their length type flags, with no error correction, and
// their property flags, which give a stream number of one byte and stay the same from packet to
// packet. Zeros never begin one; a stretch of junk seldom begins a few.
struct PacketStart {
    bool corrected = false;
    std::uint8_t property_flags = 0;
};

constexpr std::uint8_t kErrorCorrection[3] = {0x82, 0, 0};
constexpr int kPacketStartBytes = 5;

// How the packet at `at` begins; false when no packet does.
bool ReadPacketStart(const FileBytes& file, std::int64_t at, PacketStart* start) {
    const std::vector<std::uint8_t> bytes = file.Read(at, kPacketStartBytes);
    if (bytes.size() < kPacketStartBytes) {
        return false;
    }
    start->corrected = std::memcmp(bytes.data(), kErrorCorrection, 3) == 0;
    const int flags = start->corrected ? 3 : 0;
    start->property_flags = bytes[flags + 1];
    return (bytes[flags] & 0x80) == 0 && (start->property_flags & 0xC0) == 0x40;
}

// The packets of `size` bytes from `first` on, each beginning as `start` says.
struct Packets {
    std::int64_t first = 0;
    std::int64_t size = 0;
    PacketStart start;

    // The start of the packet that holds `at`: the first one for an offset before it.
    std::int64_t Holding(std::int64_t at) const {
        return at < first ? first : first + (at - first) / size * size;
    }

    bool BeginsAt(const FileBytes& file, std::int64_t at) const {
        PacketStart found;
        return ReadPacketStart(file, at, &found) && found.corrected == start.corrected &&
               found.property_flags == start.property_flags;
    }
};

// Where the packets that follow each other from the first end: after the last one before what is
// no packet (zeros, junk, an index object) or at the file's end.
std::int64_t PacketsEnd(const FileBytes& file, const Packets& packets) {
    const DataBlocks blocks = FindDataBlocks(file.size, [&](std::int64_t offset, std::int64_t) {
        return packets.BeginsAt(file, packets.Holding(offset));
    });
    const std::int64_t last = std::min(blocks.empty + kSearchBlock, file.size);
    std::int64_t at = packets.Holding(std::max<std::int64_t>(blocks.full, 0));
    while (at < last && packets.BeginsAt(file, at)) {
        at += packets.size;
    }
    return std::min(at, file.size);
}

}  // namespace

std::int64_t AsfDataEnd(const FileBytes& file) {
    Packets packets;
    std::int64_t packets_end = -1;
    std::int64_t at = 0;
    for (int count = 0; count < kMostObjects && at < file.size; ++count) {
        Object object;
        if (!ReadObject(file, at, &object)) {
            break;
        }
        if (object.guid == kAsfHeaderGuid) {
            packets.size = PacketSize(file, object);
        }
        const std::int64_t stated_end =
            at + static_cast<std::int64_t>(std::min<std::uint64_t>(object.size, INT64_MAX / 2));
        if (object.guid == kDataObject) {
            packets.first = at + kDataObjectHeader;
            if (!ReadPacketStart(file, packets.first, &packets.start)) {
                packets.size = 0;
            }
            // The stated size disagrees with the packets when one follows where it ends; with
            // no size of theirs known they run to the file's end.
            const bool disagrees =
                stated_end < packets.first ||
                (packets.size > 0 && stated_end < file.size &&
                 packets.Holding(stated_end) == stated_end && packets.BeginsAt(file, stated_end));
            packets_end = !disagrees         ? std::min(stated_end, file.size)
                          : packets.size > 0 ? PacketsEnd(file, packets)
                                             : file.size;
            at = disagrees ? packets_end : stated_end;
            continue;
        }
        if (object.size < kObjectHeader) {
            break;
        }
        at = stated_end;
    }
    const std::int64_t end = std::min(at, file.size);
    const std::int64_t zeros = FindZeroTail(file, end);
    // Zeros in an object other than the data are its data, read by its size.
    if (packets.size == 0 || zeros < packets.first || zeros >= packets_end) {
        return end;
    }
    return std::min(packets.Holding(zeros + packets.size - 1), end);
}

}  // namespace layer
