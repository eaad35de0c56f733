/*
 * The one size check of every decoder; the byte product is computed only after both sides pass
 * their range tests.
 */
#include "layer/media/image_files/image_loaders.h"
#include "layer/media/images/image_creation.h"

namespace layer {

bool FitsDecodeBudget(std::int64_t width, std::int64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height * 4 * kPictureCopiesAtPeak <= kMaxDecodedBytes;
}

}  // namespace layer
