/*
 * Builds the R, G, B rows the PNG and JPEG savers pass to their libraries and opens the file they
 * write. MakeSavedRows and FreeSavedRows pair up around each save, and WriteSavedFile wraps a
 * saver's write callback with the create, close and remove-on-failure steps.
 */
#include "layer/media/image_files/saved_rows.h"

#include <optional>

#include "layer/core/memory/tracked_memory.h"
#include "layer/media/images/image_pixels.h"
#include "platform/files/file_system.h"

namespace layer {

bool MakeSavedRows(GraphImage* image, SavedRows* saved) {
    if (image->pixels == nullptr || image->width < 1 || image->height < 1) {
        return false;
    }
    // Three bytes per pixel whatever the image's depth: a width of 640 gives 1,920-byte rows.
    const std::size_t row_size = static_cast<std::size_t>(image->width) * 3;
    saved->rows = static_cast<std::uint8_t**>(
        AllocTrackedZeroed(sizeof(std::uint8_t*) * image->height, __FILE__, __LINE__));
    saved->bytes =
        static_cast<std::uint8_t*>(AllocTracked(row_size * image->height, __FILE__, __LINE__));
    if (saved->rows == nullptr || saved->bytes == nullptr) {
        // Releases whichever block was allocated.
        FreeSavedRows(saved);
        return false;
    }
    for (int y = 0; y < image->height; ++y) {
        std::uint8_t* row = saved->bytes + row_size * y;
        saved->rows[y] = row;
        for (int x = 0; x < image->width; ++x) {
            int red = 0, green = 0, blue = 0;
            // Alpha is not requested, so it is dropped from the saved rows.
            FetchImagePixel(image, x, y, &red, &green, &blue, nullptr);
            row[x * 3] = static_cast<std::uint8_t>(red);
            row[x * 3 + 1] = static_cast<std::uint8_t>(green);
            row[x * 3 + 2] = static_cast<std::uint8_t>(blue);
        }
    }
    return true;
}

void FreeSavedRows(SavedRows* saved) {
    FreeTracked(saved->bytes);
    FreeTracked(saved->rows);
    *saved = SavedRows{};
}

int WriteSavedFile(const char* file_name, const std::function<int(platform::File&)>& write) {
    if (file_name == nullptr) {
        return -1;
    }
    std::optional<platform::File> file = platform::CreateFileForWrite(file_name);
    if (!file) {
        return -1;
    }
    const int result = write(*file);
    // Close runs before the result is checked, so the file is closed even when write failed.
    if (!file->Close() || result != 0) {
        platform::RemoveFile(file_name);
        return -1;
    }
    return 0;
}

}  // namespace layer
