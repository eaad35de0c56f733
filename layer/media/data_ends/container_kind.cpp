/*
 * Tells a file's container from its first 580 bytes (three timed transport packets plus four),
 * checking the marks in a fixed order and returning kUnknown when none matches. Begins refuses any
 * comparison that would run past the bytes read, so a short file fails the checks it cannot fill.
 */
#include "layer/media/data_ends/container_kind.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "layer/media/data_ends/container_marks.h"

namespace layer {
namespace {

// The ID of the EBML header element, which Matroska files begin with.
constexpr std::uint8_t kEbmlHeader[4] = {0x1A, 0x45, 0xDF, 0xA3};
// A program stream's pack header, a video stream's sequence header.
constexpr std::uint8_t kPackHeader[4] = {0x00, 0x00, 0x01, 0xBA};
constexpr std::uint8_t kSequenceHeader[4] = {0x00, 0x00, 0x01, 0xB3};
constexpr std::array<const char*, 7> kQuickTimeFirstBoxes = {"ftyp", "moov", "mdat", "free",
                                                             "skip", "wide", "pnot"};

bool Begins(const std::vector<std::uint8_t>& head, std::size_t at, const void* bytes,
            std::size_t count) {
    return head.size() >= at + count && std::memcmp(head.data() + at, bytes, count) == 0;
}

// Needs the sync byte at `first`, `first + stride` and `first + 2 * stride`; a byte past those
// read counts as a mismatch.
bool TransportSyncsFrom(const std::vector<std::uint8_t>& head, std::size_t first, int stride) {
    for (int packet = 0; packet < 3; ++packet) {
        const std::size_t at = first + static_cast<std::size_t>(packet * stride);
        if (at >= head.size() || head[at] != kTransportSync) {
            return false;
        }
    }
    return true;
}

}  // namespace

ContainerKind RecognizeContainer(const FileBytes& file) {
    const std::vector<std::uint8_t> head = file.Read(0, 3 * kTimedTransportPacket + 4);
    // String literals are compared on their first four bytes only, without the terminator.
    if (Begins(head, 0, "OggS", 4)) {
        return ContainerKind::kOgg;
    }
    if (Begins(head, 0, "RIFF", 4)) {
        return ContainerKind::kRiff;
    }
    if (Begins(head, 0, kAsfHeaderGuid, sizeof kAsfHeaderGuid)) {
        return ContainerKind::kAsf;
    }
    if (Begins(head, 0, kEbmlHeader, sizeof kEbmlHeader)) {
        return ContainerKind::kMatroska;
    }
    if (Begins(head, 0, "FLV\x01", 4)) {
        return ContainerKind::kFlashVideo;
    }
    // A QuickTime box begins with a four-byte size, so the first box's type is compared at offset
    // 4.
    if (std::any_of(kQuickTimeFirstBoxes.begin(), kQuickTimeFirstBoxes.end(),
                    [&](const char* type) { return Begins(head, 4, type, 4); })) {
        return ContainerKind::kQuickTime;
    }
    if (TransportSyncsFrom(head, 0, kTransportPacket) ||
        TransportSyncsFrom(head, 4, kTimedTransportPacket)) {
        return ContainerKind::kMpegTransport;
    }
    if (Begins(head, 0, kPackHeader, sizeof kPackHeader)) {
        return ContainerKind::kMpegProgram;
    }
    if (Begins(head, 0, kSequenceHeader, sizeof kSequenceHeader)) {
        return ContainerKind::kMpegVideo;
    }
    return ContainerKind::kUnknown;
}

}  // namespace layer
