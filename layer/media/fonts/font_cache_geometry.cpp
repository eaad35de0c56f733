/*
 * Derives a font's glyph cache sizes from its metrics. MeasureFontCell gives the square cell and
 * the line height. From that cell side, the memory cache gets its cell count, and the texture
 * cache gets its size and cell count.
 */
#include "layer/media/fonts/font_cache_geometry.h"

#include <algorithm>
#include <limits>

#include "layer/media/fonts/font_record.h"

namespace layer {
namespace {

constexpr int kMemoryCacheBytes = 327680;
constexpr int kMinMemoryCacheCells = 20;
constexpr int kTextureCacheSide = 512;
constexpr int kMinTextureCacheCells = 10;

}  // namespace

FontCellSize MeasureFontCell(int max_char_width, int text_height, int type, int edge_size) {
    const long long edges = (type & kFontTypeEdge) != 0 ? edge_size * 2LL : 0;
    long long line_height = text_height + edges;
    // An odd height is raised to even: 17 becomes 18.
    line_height += line_height & 1;
    // The width gets a spare pixel on each side plus the edges, rounded up to 8: a width of 13
    // with edges of 4 gives 19, and (19 + 7) / 8 * 8 = 24.
    const long long cell_size = std::max((max_char_width + 2LL + edges + 7) / 8 * 8, line_height);
    const auto in_range = [](long long value) {
        return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
    };
    return {in_range(cell_size), in_range(line_height)};
}

int MemoryCacheCellCount(int cell_size) {
    const int count = kMemoryCacheBytes / (cell_size * cell_size);
    return std::clamp(count, kMinMemoryCacheCells, kMaxTextCacheCells);
}

TextureCacheGeometry MeasureTextureCache(int cell_size) {
    TextureCacheGeometry geometry{kTextureCacheSide, kTextureCacheSide, 0};
    const auto count = [&] { return (geometry.width / cell_size) * (geometry.height / cell_size); };
    geometry.cell_count = count();
    while (geometry.cell_count < kMinTextureCacheCells) {
        (geometry.width <= geometry.height ? geometry.width : geometry.height) *= 2;
        geometry.cell_count = count();
    }
    geometry.cell_count = std::min(geometry.cell_count, kMaxTextCacheCells);
    return geometry;
}

}  // namespace layer
