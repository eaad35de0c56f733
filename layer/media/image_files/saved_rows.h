#pragma once

#include <cstdint>
#include <functional>

#include "layer/media/images/graph_image.h"
#include "platform/files/file.h"

namespace layer {

// What the PNG and JPEG savers hand to their libraries: rows of R, G, B bytes and a row
// pointer for each, all from tracked memory and freed together.
struct SavedRows {
    std::uint8_t* bytes = nullptr;
    std::uint8_t** rows = nullptr;
};

// Fills the rows from the image's pixels (through FetchImagePixel); false when the memory
// cannot be had or the image has no pixels, with nothing left allocated.
bool MakeSavedRows(GraphImage* image, SavedRows* saved);
void FreeSavedRows(SavedRows* saved);

// Writes a picture file at a game path through the file layer's write in place (confined to
// the game folder, a plain file of its own): `write` fills the open file and gives 0 or -1,
// and a failed write or close removes the file. 0, or -1 also when the file cannot be opened.
int WriteSavedFile(const char* file_name, const std::function<int(platform::File&)>& write);

}  // namespace layer
