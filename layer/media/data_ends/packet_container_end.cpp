#include "layer/media/data_ends/packet_container_end.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "layer/media/data_ends/block_search.h"
#include "layer/media/data_ends/container_marks.h"
#include "layer/media/data_ends/ogg_page.h"

namespace layer {
namespace {

// Past this many units a walk takes the file's end for the data's.
constexpr int kMostUnits = 1 << 20;

// Transport packets: 4 KiB holds a score of them.
constexpr int kTransportStrides[] = {kTransportPacket, kTimedTransportPacket,
                                     kCorrectedTransportPacket};
constexpr int kSyncsInARow = 4;
constexpr std::int64_t kTransportLook = 4 * 1024;

// MPEG start codes: 00 00 01 and the code; noise holds one in 16 MiB. A program stream's packs
// come every few kilobytes; a video stream's codes, at each row of a picture, may lie further
// apart.
constexpr std::uint8_t kStartCodePrefix[3] = {0, 0, 1};
constexpr int kStartCodesInData = 2;
constexpr std::int64_t kProgramStreamLook = 16 * 1024;
constexpr std::uint8_t kPackCode = 0xBA;
constexpr std::uint8_t kEndCode = 0xB9;
constexpr std::uint8_t kSystemHeaderCode = 0xBB;

// Flash video tags: the type (8 sound, 9 picture, 18 script), the 24-bit length of the data,
// four bytes of time, a stream ID of 0, the data, and the tag's own length over again.
constexpr int kFlvTagHeader = 11;
constexpr int kFlvTagTrailer = 4;
constexpr std::int64_t kFlvFirstTag = 13;
constexpr char kFileSizeProperty[] =
    "\x00\x08"
    "filesize\x00";

// A block that cannot be read counts as data: nothing is cut for a failed read. Units found in
// the first `enough` bytes of any block tell it holds data.
template <typename Test>
BlockTest BlockHolding(const FileBytes& file, std::int64_t enough, Test holds) {
    return [&file, enough, holds](std::int64_t offset, std::int64_t look) {
        const std::vector<std::uint8_t> bytes = file.Read(offset, std::min(look, enough));
        return bytes.empty() || holds(offset, bytes);
    };
}

// The first `pattern` in the bytes, -1 for none.
std::int64_t Find(const std::vector<std::uint8_t>& bytes, const std::uint8_t* pattern,
                  std::size_t length) {
    const auto found = std::search(bytes.begin(), bytes.end(), pattern, pattern + length);
    return found == bytes.end() ? -1 : found - bytes.begin();
}

// The end of the units that chain from `at` on, each unit's length told by `unit_length` (0 at
// the first byte that begins no unit).
template <typename UnitLength>
std::int64_t WalkUnits(const FileBytes& file, std::int64_t at, UnitLength unit_length) {
    ByteWindow window(file);
    for (int unit = 0; unit < kMostUnits && at < file.size; ++unit) {
        const std::int64_t length = unit_length(window, at);
        if (length == 0) {
            return at;
        }
        at += length;
    }
    return std::min(at, file.size);
}

// The stride of transport packets whose syncs run kSyncsInARow times from `at`, 0 for none.
int TransportStrideAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    for (const int stride : kTransportStrides) {
        bool synced = true;
        for (int packet = 0; packet < kSyncsInARow && synced; ++packet) {
            const std::size_t sync = at + static_cast<std::size_t>(packet * stride);
            synced = sync < bytes.size() && bytes[sync] == kTransportSync;
        }
        if (synced) {
            return stride;
        }
    }
    return 0;
}

bool HoldsTransportPackets(const std::vector<std::uint8_t>& bytes) {
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (bytes[at] == kTransportSync && TransportStrideAt(bytes, at) != 0) {
            return true;
        }
    }
    return false;
}

// The end of the last packet of the last run of syncs from the block at `full` to the end of
// the empty block after it.
std::int64_t TransportPacketsEnd(const FileBytes& file, const DataBlocks& blocks) {
    const std::vector<std::uint8_t> bytes =
        file.Read(blocks.full, blocks.empty + kSearchBlock - blocks.full);
    std::int64_t end = std::min(blocks.empty + kSearchBlock, file.size);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const int stride = bytes[at] == kTransportSync ? TransportStrideAt(bytes, at) : 0;
        if (stride == 0) {
            continue;
        }
        const auto step = static_cast<std::size_t>(stride);
        while (at + step < bytes.size() && bytes[at + step] == kTransportSync) {
            at += step;
        }
        const int packet = stride == kTimedTransportPacket ? kTransportPacket : stride;
        end = std::min(blocks.full + static_cast<std::int64_t>(at) + packet, file.size);
    }
    return end;
}

bool HoldsStartCodes(const std::vector<std::uint8_t>& bytes) {
    int found = 0;
    for (auto at = bytes.begin(); found < kStartCodesInData; ++at) {
        at = std::search(at, bytes.end(), std::begin(kStartCodePrefix), std::end(kStartCodePrefix));
        if (at == bytes.end()) {
            return false;
        }
        ++found;
    }
    return true;
}

// The length of the program stream's unit at `at`: a pack header, the end code (which ends the
// data), a system header or a packet of a stream.
std::int64_t ProgramStreamUnitLength(ByteWindow& window, std::int64_t at, bool* ended) {
    constexpr int kMpeg2PackHeader = 14;
    constexpr int kMpeg1PackHeader = 12;
    constexpr int kPacketHeader = 6;
    const std::uint8_t* start = window.At(at, 4);
    if (start == nullptr || std::memcmp(start, kStartCodePrefix, sizeof kStartCodePrefix) != 0) {
        return 0;
    }
    const std::uint8_t code = start[3];
    if (code == kEndCode) {
        *ended = true;
        return 4;
    }
    std::int64_t length = 0;
    if (code == kPackCode) {
        const std::uint8_t* pack = window.At(at, kMpeg1PackHeader);
        if (pack != nullptr && (pack[4] & 0xF0) == 0x20) {
            length = kMpeg1PackHeader;
        } else if (pack != nullptr && (pack[4] & 0xC0) == 0x40) {
            pack = window.At(at, kMpeg2PackHeader);
            length = pack == nullptr ? 0 : kMpeg2PackHeader + (pack[13] & 0x07);
        }
    } else if (code >= kSystemHeaderCode) {
        const std::uint8_t* packet = window.At(at, kPacketHeader);
        length = packet == nullptr ? 0 : kPacketHeader + ReadBe16(packet + 4);
    }
    if (length > 0) {
        *ended = false;
    }
    return length;
}

// Where the units that chain from the first pack in the block at `full` end.
std::int64_t ProgramStreamEnd(const FileBytes& file, std::int64_t full, bool* ended) {
    const std::uint8_t pack[4] = {0, 0, 1, kPackCode};
    const std::int64_t first = Find(file.Read(full, kSearchBlock), pack, sizeof pack);
    if (first < 0) {
        return std::min(full + 2 * kSearchBlock, file.size);
    }
    return WalkUnits(file, full + first, [ended](ByteWindow& window, std::int64_t at) {
        return ProgramStreamUnitLength(window, at, ended);
    });
}

// The length of the tag at `at` when its header and its trailer agree, else 0; the file's end
// for a tag cut short there.
std::int64_t FlvTagLength(const FileBytes& file, ByteWindow& window, std::int64_t at) {
    const std::uint8_t* header = window.At(at, kFlvTagHeader);
    if (header == nullptr || (header[0] != 8 && header[0] != 9 && header[0] != 18) ||
        ReadBe24(header + 8) != 0) {
        return 0;
    }
    const std::int64_t data = ReadBe24(header + 1);
    if (at + kFlvTagHeader + data + kFlvTagTrailer > file.size) {
        return file.size - at;
    }
    const std::uint8_t* trailer = window.At(at + kFlvTagHeader + data, kFlvTagTrailer);
    return trailer != nullptr && ReadBe32(trailer) == data + kFlvTagHeader
               ? kFlvTagHeader + data + kFlvTagTrailer
               : 0;
}

// The first tag in the bytes read at `offset` whose trailer agrees, -1 for none.
std::int64_t FirstFlvTag(const FileBytes& file, std::int64_t offset,
                         const std::vector<std::uint8_t>& bytes) {
    ByteWindow window(file);
    for (std::size_t at = 0; at + kFlvTagHeader <= bytes.size(); ++at) {
        const std::uint8_t type = bytes[at];
        const std::int64_t tag = offset + static_cast<std::int64_t>(at);
        if ((type != 8 && type != 9 && type != 18) || ReadBe24(&bytes[at + 8]) != 0) {
            continue;
        }
        // A tag cut short by the file's end has no trailer to agree.
        const std::int64_t length = FlvTagLength(file, window, tag);
        if (length > 0 && tag + length < file.size) {
            return tag;
        }
    }
    return -1;
}

// The file size the script tag that opens the file states, when the tags end there and no tag
// follows (the stale size of the first of two files joined); -1 else.
std::int64_t FlvStatedSize(const FileBytes& file) {
    ByteWindow window(file);
    const std::int64_t script = FlvTagLength(file, window, kFlvFirstTag);
    const std::vector<std::uint8_t> tag = file.Read(kFlvFirstTag, script);
    if (script == 0 || tag.size() != static_cast<std::size_t>(script) || tag[0] != 18) {
        return -1;
    }
    const std::int64_t property =
        Find(tag, reinterpret_cast<const std::uint8_t*>(kFileSizeProperty),
             sizeof kFileSizeProperty - 1);
    const auto value = static_cast<std::size_t>(property) + sizeof kFileSizeProperty - 1;
    if (property < 0 || value + 8 > tag.size()) {
        return -1;
    }
    double stated = 0;
    const std::uint64_t bits = ReadBe64(&tag[value]);
    std::memcpy(&stated, &bits, sizeof stated);
    if (!std::isfinite(stated) || stated < kFlvFirstTag + kFlvTagTrailer) {
        return -1;
    }
    if (stated >= static_cast<double>(file.size)) {
        return file.size;
    }
    const auto size = static_cast<std::int64_t>(stated);
    const std::uint8_t* trailer = window.At(size - kFlvTagTrailer, kFlvTagTrailer);
    if (trailer == nullptr) {
        return -1;
    }
    const std::int64_t last = size - kFlvTagTrailer - ReadBe32(trailer);
    return last >= kFlvFirstTag && FlvTagLength(file, window, last) == size - last &&
                   FlvTagLength(file, window, size) == 0
               ? size
               : -1;
}

// The size the file's script tag states when its tags end there; else the end of the tags that
// chain from the last block that holds one.
std::int64_t FlvEnd(const FileBytes& file) {
    const std::int64_t stated = FlvStatedSize(file);
    if (stated >= 0) {
        return stated;
    }
    const DataBlocks blocks = FindDataBlocks(
        file.size,
        BlockHolding(file, kSearchBlock,
                     [&file](std::int64_t offset, const std::vector<std::uint8_t>& bytes) {
                         return FirstFlvTag(file, offset, bytes) >= 0;
                     }));
    if (blocks.empty == file.size || blocks.full < 0) {
        return file.size;
    }
    const std::int64_t first = FirstFlvTag(file, blocks.full, file.Read(blocks.full, kSearchBlock));
    if (first < 0) {
        return std::min(blocks.empty + kSearchBlock, file.size);
    }
    return WalkUnits(file, first, [&file](ByteWindow& window, std::int64_t at) {
        return FlvTagLength(file, window, at);
    });
}

// The end of the bytes other than zeros from the block of data found to the end of the empty
// block after it.
std::int64_t NonZeroEnd(const FileBytes& file, const DataBlocks& blocks) {
    return EndOfNonZeroBytes(file, blocks.full, blocks.empty + kSearchBlock - blocks.full);
}

}  // namespace

std::int64_t FindPacketContainerEnd(ContainerKind kind, const FileBytes& file) {
    if (kind == ContainerKind::kFlashVideo) {
        return FlvEnd(file);
    }
    if (kind == ContainerKind::kOgg) {
        return FindOggPagesEnd(file);
    }
    BlockTest holds_data;
    EndTest ends_there;
    switch (kind) {
        case ContainerKind::kMpegTransport:
            holds_data = BlockHolding(file, kTransportLook,
                                      [](std::int64_t, const std::vector<std::uint8_t>& bytes) {
                                          return HoldsTransportPackets(bytes);
                                      });
            break;
        case ContainerKind::kMpegProgram:
            holds_data = BlockHolding(file, kProgramStreamLook,
                                      [](std::int64_t, const std::vector<std::uint8_t>& bytes) {
                                          return HoldsStartCodes(bytes);
                                      });
            ends_there = [&file](const DataBlocks& blocks) {
                bool ended = false;
                ProgramStreamEnd(file, blocks.full, &ended);
                return ended;
            };
            break;
        default:
            holds_data = BlockHolding(file, kSearchBlock,
                                      [](std::int64_t, const std::vector<std::uint8_t>& bytes) {
                                          return HoldsStartCodes(bytes);
                                      });
            break;
    }
    const DataBlocks blocks = FindDataBlocks(file.size, holds_data, ends_there);
    if (blocks.empty == file.size || blocks.full < 0) {
        return file.size;
    }
    bool ended = false;
    switch (kind) {
        case ContainerKind::kMpegTransport:
            return TransportPacketsEnd(file, blocks);
        case ContainerKind::kMpegProgram:
            return ProgramStreamEnd(file, blocks.full, &ended);
        default:
            return NonZeroEnd(file, blocks);
    }
}

}  // namespace layer
