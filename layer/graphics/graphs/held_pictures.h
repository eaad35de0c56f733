#pragma once

// The pictures that graphs made from decoded images hold, counted at 4 bytes a pixel. Their
// total never passes kMaxHeldPictureBytes, the whole address space of the machines the games
// were made for: a picture that would pass it is refused.

#include <cstdint>

#include "layer/graphics/graphs/graph_record.h"
#include "layer/media/images/graph_image.h"

namespace layer {

constexpr std::int64_t kMaxHeldPictureBytes = std::int64_t{2} << 30;

// The bytes a graph of the image holds, as counted here.
std::int64_t HeldPictureBytesOf(const GraphImage& image);
// True when a picture of `bytes` more stays within the total.
bool HeldPicturesAdmit(std::int64_t bytes);
// Counts `bytes` for the graph, and gives back what the graph counted when it goes.
void HoldPicture(GraphRecord* graph, std::int64_t bytes);
void ReleasePicture(GraphRecord* graph);
// The total the live graphs hold.
std::int64_t HeldPictureBytes();

}  // namespace layer
