// Graphs that show a rectangle of another graph and share its pixels.
#include <algorithm>

#include "layer/core/log/layer_log.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/graphs/graph_lifecycle.h"
#include "layer/graphics/graphs/graphics_texts.h"
#include "layer/graphics/screen/graphics_core.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/software/surface_2d.h"

namespace layer {

// Returns the new graph's handle or -1. The rectangle's origin must lie inside the source.
int DeriveSubGraph(int x, int y, int width, int height, int source_graph) {
    const GraphRecord* source = GetGraphRecord(source_graph);
    if (source == nullptr || x < 0 || x >= source->Width || y < 0 || y >= source->Height) {
        return -1;
    }
    // Size clipped to the source: x 80 in a 100-wide source turns a width of 50 into 20.
    width = std::min(width, source->Width - x);
    height = std::min(height, source->Height - y);
    // Zero or negative sizes are refused.
    if (width <= 0 || height <= 0) {
        return -1;
    }
    GraphRecord* record = nullptr;
    const int graph = AllocGraphRecord(width, height, source->Key.TextureFlag, &record,
                                       source->Key.AlphaChFlag, source->Key.PaletteFlag);
    record->Movie = source->Movie;
    record->FileName = source->FileName;
    record->FileDir = source->FileDir;
    // The whole format key is copied after allocation, so every format byte matches the source.
    record->Key = source->Key;
    record->LoadOption = source->LoadOption;
    // Offsets add up: a rectangle at x 10 of a graph that itself starts at 5 starts at 15.
    record->SourceX = x + source->SourceX;
    record->SourceY = y + source->SourceY;
    // Texture graphs share their source's textures; 2D graphs share its surface.
    const int result = record->Key.TextureFlag != 0
                           ? DeriveGraphTextures(record, x, y, width, height, source)
                           : DeriveGraphSurface2D(record, x, y, width, height, source);
    if (result < 0) {
        // The half-made graph shares nothing yet; it leaves the table without touching the
        // source's movie or pixels.
        graphics_core.graphs.Remove(graph);
        return WriteLog(kGraphDeriveFailedText);
    }
    return graph;
}

}  // namespace layer
