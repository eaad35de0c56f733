/*
 * Picks the end search for the container that RecognizeContainer tells. The four containers that
 * state their sizes have their own walks, and the packet and page containers share
 * FindPacketContainerEnd. An unknown file loses its trailing zeros only when they fill at least a
 * block.
 */
#include "layer/media/data_ends/data_end.h"

#include "layer/media/data_ends/asf_end.h"
#include "layer/media/data_ends/block_search.h"
#include "layer/media/data_ends/container_kind.h"
#include "layer/media/data_ends/matroska_end.h"
#include "layer/media/data_ends/packet_container_end.h"
#include "layer/media/data_ends/quicktime_end.h"
#include "layer/media/data_ends/riff_end.h"

namespace layer {

std::int64_t FindDataEnd(const FileBytes& file) {
    const ContainerKind kind = RecognizeContainer(file);
    switch (kind) {
        case ContainerKind::kQuickTime:
            return QuickTimeDataEnd(file);
        case ContainerKind::kRiff:
            return RiffDataEnd(file);
        case ContainerKind::kAsf:
            return AsfDataEnd(file);
        case ContainerKind::kMatroska:
            return MatroskaDataEnd(file);
        case ContainerKind::kUnknown:
            return FindZeroPadding(file, file.size);
        default:
            return FindPacketContainerEnd(kind, file);
    }
}

}  // namespace layer
