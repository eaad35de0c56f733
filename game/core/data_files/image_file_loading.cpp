/*
 * Reads a data file whole and decodes it as one graph through the layer, naming the file when the
 * bytes do not decode.
 */
#include "game/core/data_files/image_file_loading.h"

#include "game/core/data_files/data_file_loading.h"
#include "layer/core/layer_api.h"

namespace game {

std::optional<int> LoadWholeImageGraph(const std::string& path) {
    const auto image = ReadWholeDataFile(path);
    if (!image)
        return std::nullopt;
    const int size = static_cast<int>(image->size());
    const int graph = layer::GraphFromMemoryImage(image->data(), size, nullptr, 0, 1, 0);
    // The negative graph is still returned.
    if (graph < 0)
        layer::NameUndecodableFile(path.c_str(), layer::kImageFile, image->data(), size);
    return graph;
}

}  // namespace game
