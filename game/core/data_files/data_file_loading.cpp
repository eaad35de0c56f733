#include "game/core/data_files/data_file_loading.h"

#include <limits>

#include "layer/core/layer_api.h"

namespace game {
namespace {

// The first `size` bytes of an open file, which is closed; nothing when they cannot be read.
std::optional<std::vector<std::uint8_t>> ReadAndClose(layer::FileHandle file, int size) {
    std::vector<std::uint8_t> image(static_cast<std::size_t>(size));
    bool whole = true;
    if (size > 0) {
        // Plain files answer 1 for a whole read, archive entries the byte count.
        const int result = layer::ReadDataFile(image.data(), size, file);
        whole = result == 1 || result == size;
    }
    layer::CloseDataFile(file);
    if (!whole)
        return std::nullopt;
    return image;
}

}  // namespace

BoundedDataFile ReadDataFileUpTo(const std::string& path, std::size_t largest) {
    BoundedDataFile read;
    const layer::FileHandle file = layer::OpenDataFile(path.c_str(), 0);
    if (file == 0)
        return read;
    // The layer tells no size past the int range.
    const int size = layer::GetDataFileSize(path.c_str());
    if (size < 0 || static_cast<std::size_t>(size) > largest) {
        layer::CloseDataFile(file);
        read.tooLarge = true;
        return read;
    }
    read.bytes = ReadAndClose(file, size);
    return read;
}

std::optional<std::vector<std::uint8_t>> ReadSoundDataFile(const std::string& path) {
    const layer::FileHandle file = layer::OpenDataFile(path.c_str(), 0);
    if (file == 0)
        return std::nullopt;
    const int size = layer::GetSoundDataSize(file);
    if (size < 0) {
        layer::CloseDataFile(file);
        return std::nullopt;
    }
    return ReadAndClose(file, size);
}

std::optional<std::vector<std::uint8_t>> ReadWholeDataFile(const std::string& path) {
    return ReadDataFileUpTo(path, std::numeric_limits<std::size_t>::max()).bytes;
}

}  // namespace game
