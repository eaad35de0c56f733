#include "layer/graphics/graphs/held_pictures.h"

namespace layer {
namespace {

// Graphs are made and deleted on the main thread only.
std::int64_t held_total = 0;

}  // namespace

std::int64_t HeldPictureBytesOf(const GraphImage& image) {
    return std::int64_t{image.width} * image.height * 4;
}

bool HeldPicturesAdmit(std::int64_t bytes) {
    return bytes <= kMaxHeldPictureBytes - held_total;
}

void HoldPicture(GraphRecord* graph, std::int64_t bytes) {
    graph->PictureBytes = bytes;
    held_total += bytes;
}

void ReleasePicture(GraphRecord* graph) {
    held_total -= graph->PictureBytes;
    graph->PictureBytes = 0;
}

std::int64_t HeldPictureBytes() {
    return held_total;
}

}  // namespace layer
