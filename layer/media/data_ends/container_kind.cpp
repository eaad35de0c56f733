#include "layer/media/data_ends/container_kind.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace layer {
namespace {

constexpr std::uint8_t kAsfHeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                             0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr std::uint8_t kEbmlHeader[4] = {0x1A, 0x45, 0xDF, 0xA3};
constexpr std::array<const char*, 7> kQuickTimeFirstBoxes = {"ftyp", "moov", "mdat", "free",
                                                             "skip", "wide", "pnot"};

bool Begins(const std::vector<std::uint8_t>& head, std::size_t at, const void* bytes,
            std::size_t count) {
    return head.size() >= at + count && std::memcmp(head.data() + at, bytes, count) == 0;
}

}  // namespace

ContainerKind RecognizeContainer(const FileBytes& file) {
    const std::vector<std::uint8_t> head = file.Read(0, 16);
    if (Begins(head, 0, "RIFF", 4)) {
        return ContainerKind::kRiff;
    }
    if (Begins(head, 0, kAsfHeaderGuid, sizeof kAsfHeaderGuid)) {
        return ContainerKind::kAsf;
    }
    if (Begins(head, 0, kEbmlHeader, sizeof kEbmlHeader)) {
        return ContainerKind::kMatroska;
    }
    if (std::any_of(kQuickTimeFirstBoxes.begin(), kQuickTimeFirstBoxes.end(),
                    [&](const char* type) { return Begins(head, 4, type, 4); })) {
        return ContainerKind::kQuickTime;
    }
    return ContainerKind::kUnknown;
}

bool StatesItsSizes(ContainerKind kind) {
    return kind == ContainerKind::kQuickTime || kind == ContainerKind::kRiff ||
           kind == ContainerKind::kAsf || kind == ContainerKind::kMatroska;
}

}  // namespace layer
