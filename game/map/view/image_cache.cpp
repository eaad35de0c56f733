/*
 * Caches images by name. LoadGraphic loads a file once and splits it with SplitGraph into the
 * whole graph plus cell graphs. The list goes into handles at the index kept in names, with its
 * cell counts at the same index of cellCountsX and cellCountsY. ReLoadGraphic replaces each list
 * in place with the stored counts, so indices held elsewhere stay valid. ReleaseAllGraphics
 * removes every graph and empties all tables. LoadGraphicSP loads outside the tables and leaves
 * ownership to the caller.
 */
#include "game/map/view/image_cache.h"

#include <optional>

#include "game/core/data_files/image_file_loading.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/system_message_box.h"
#include "game/map/map_state/data_folder.h"
#include "game/map/view/image_cache_texts.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

void ShowLoadError(const std::string& text) {
    ShowSystemMessageBox(text, kCaption, MessageBoxButtons::kOkCancel);
}

// Negative entries hold no graph and are skipped.
void RemoveGraphs(const std::vector<int>& graphs) {
    for (int graph : graphs) {
        if (graph >= 0)
            layer::RemoveGraph(graph, 0);
    }
}

}  // namespace

ImageCache TheImageCache;

// The whole graph comes first even when no cells can be made, including when its extent cannot be
// read. Cell sizes drop leftover pixels. For example, 100 x 128 split 3 x 4 gives 33 x 32 cells,
// and the cell at row 1, column 2 is entry 1 + 1 * 3 + 2 = 6.
std::vector<int> SplitGraph(int whole, int cellsX, int cellsY) {
    std::vector<int> graphs{whole};
    int width = 0;
    int height = 0;
    if (whole < 0 || cellsX <= 0 || cellsY <= 0 ||
        layer::GetGraphExtent(whole, &width, &height) != 0)
        return graphs;
    const int cell_width = width / cellsX;
    const int cell_height = height / cellsY;
    for (int row = 0; row < cellsY; ++row) {
        for (int column = 0; column < cellsX; ++column)
            graphs.push_back(layer::CreateSubGraph(column * cell_width, row * cell_height,
                                                   cell_width, cell_height, whole));
    }
    return graphs;
}

bool ImageCache::LoadGraphic(const std::string& name, int cellsX, int cellsY, int sizeMode) {
    // A name already cached returns before loading, so its first split stays whatever counts are
    // passed now.
    if (names.contains(name) || name.empty())
        return true;
    // Names that failed once return false without another box.
    if (failedNames.contains(name))
        return false;
    const std::string path = kDataFolder + name;
    const std::optional<int> whole = LoadWholeImageGraph(path);
    if (!whole) {
        ShowLoadError(FormatText(kLoadFormat, path.c_str()));
        failedNames.insert(name);
        return false;
    }
    // Turns pixel sizes into counts: 256 pixels wide with cellsX 32 gives 8 cells. A size of 0 or
    // less gives 0 cells, and so does an extent that cannot be read, since width and height stay
    // 0.
    if (sizeMode == kCellSizes) {
        int width = 0;
        int height = 0;
        layer::GetGraphExtent(*whole, &width, &height);
        cellsX = cellsX > 0 ? width / cellsX : 0;
        cellsY = cellsY > 0 ? height / cellsY : 0;
    }
    // The index is the size of handles before the push, which keeps names, handles and both count
    // lists aligned.
    names[name] = static_cast<int>(handles.size());
    cellCountsX.push_back(cellsX);
    cellCountsY.push_back(cellsY);
    handles.push_back(SplitGraph(*whole, cellsX, cellsY));
    return true;
}

bool ImageCache::ReLoadGraphic() {
    // Stops at the first file that fails to load. Entries reloaded before it already hold new
    // graphs; the failing one keeps its old ones.
    for (const auto& [name, index] : names) {
        if (name.empty())
            continue;
        const std::string path = kDataFolder + name;
        auto& graphs = handles[static_cast<std::size_t>(index)];
        const std::optional<int> whole = LoadWholeImageGraph(path);
        if (!whole) {
            ShowLoadError(FormatText(kReloadFormat, path.c_str(), name.c_str()));
            return false;
        }
        // Old graphs are removed only after the new whole image has loaded.
        RemoveGraphs(graphs);
        // The stored counts are used, so an image cached with kCellSizes keeps its number of cells
        // even if the new file's size differs.
        graphs = SplitGraph(*whole, CellCountX(index), CellCountY(index));
    }
    return true;
}

bool ImageCache::ReleaseAllGraphics() {
    for (const auto& graphs : handles)
        RemoveGraphs(graphs);
    handles.clear();
    names.clear();
    cellCountsX.clear();
    cellCountsY.clear();
    // Clearing failed names lets a still-missing file show its box again on the next load.
    failedNames.clear();
    return true;
}

int ImageCache::FindGraphic(const std::string& name) const {
    const auto found = names.find(name);
    return found == names.end() ? -1 : found->second;
}

int ImageCache::GraphicHandle(int index, int entry) const {
    if (index < 0 || static_cast<std::size_t>(index) >= handles.size())
        return -1;
    const auto& graphs = handles[static_cast<std::size_t>(index)];
    return entry >= 0 && static_cast<std::size_t>(entry) < graphs.size()
               ? graphs[static_cast<std::size_t>(entry)]
               : -1;
}

int ImageCache::CellCountX(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < cellCountsX.size()
               ? cellCountsX[static_cast<std::size_t>(index)]
               : 0;
}

int ImageCache::CellCountY(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < cellCountsY.size()
               ? cellCountsY[static_cast<std::size_t>(index)]
               : 0;
}

// An image that opens as a data file but fails to load as a graph writes no line.
void NameImageIfMissing(const std::string& path) {
    const layer::FileHandle file = layer::OpenDataFile(path.c_str(), 0);
    if (file != 0) {
        layer::CloseDataFile(file);
        return;
    }
    WriteConsoleLine(FormatText(kMissingImageFormat, path.c_str()));
}

int LoadGraphicSP(const std::string& name, int cellsX, int cellsY, std::vector<int>* cells,
                  bool quiet) {
    if (name.empty())
        return -1;
    const std::string path = kDataFolder + name;
    const std::optional<int> whole = LoadWholeImageGraph(path);
    if (!whole) {
        if (quiet)
            NameImageIfMissing(path);
        else
            ShowLoadError(FormatText(kLoadSpFormat, path.c_str(), cellsX, cellsY));
        return -1;
    }
    // With a single cell, or no list given, *cells is left untouched and only the whole graph is
    // returned.
    if (cells != nullptr && (cellsX > 1 || cellsY > 1))
        *cells = SplitGraph(*whole, cellsX, cellsY);
    return *whole;
}

}  // namespace game
