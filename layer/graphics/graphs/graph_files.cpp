// Graphs from image files (with their "_a" alpha companions), and graphs that show movies.
#include <cstring>
#include <string>

#include "layer/core/files/file_operation_table.h"
#include "layer/core/layer_api.h"
#include "layer/core/log/layer_log.h"
#include "layer/core/routines/text_format.h"
#include "layer/core/window/message_pump.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/graphs/graph_lifecycle.h"
#include "layer/graphics/graphs/graphics_texts.h"
#include "layer/graphics/graphs/held_pictures.h"
#include "layer/graphics/screen/graphics_core.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/media/images/image_creation.h"
#include "layer/media/images/image_loading.h"
#include "layer/media/images/image_pixels.h"
#include "layer/media/movies/movie_handles.h"
#include "layer/media/undecodable_file.h"

namespace layer {
namespace {

int GraphFromLoadedImage(const char* path, GraphImage* image, GraphImage* alpha, int want_texture,
                         int mirror) {
    // Only the value 1 mirrors, and it does so in place, alpha included, before the graph is
    // built.
    if (mirror == 1) {
        MirrorImageRows(image);
        if (alpha != nullptr) {
            MirrorImageRows(alpha);
        }
    }
    const int graph = BuildGraphFromImage(image, alpha, want_texture, mirror, 0);
    if (graph >= 0) {
        // The path is recorded only for a graph that was built.
        SetGraphSourceName(graph, path, -1);
    }
    return graph;
}

void NameRefusedPicture(const char* path) {
    // Buffer sized to the path, the format text and a terminator.
    std::string line(std::strlen(path) + std::strlen(kHeldPicturesFullFormat) + 1, '\0');
    FormatText(line.data(), line.size(), kHeldPicturesFullFormat, path);
    PrintConsoleText(line.c_str());
}

// Frame callback: the context pointer is the GraphRecord registered by GraphForMovie.
int MoveFrameIntoGraph(MovieRecord* movie, void* graph) {
    return WriteMovieFrameToTiles(movie, static_cast<GraphRecord*>(graph));
}

// A graph of the movie's size that receives its frames: 2D surfaces in system memory, or
// unmanaged textures, of the screen's depth.
int GraphForMovie(const char* path, int movie, int width, int height, int want_texture) {
    NewGraphDefaults& defaults = draw_settings.new_graph;
    const NewGraphDefaults kept = defaults;
    // The three defaults are changed only for this creation. They are put back before the result
    // is checked, so a failure restores them too.
    defaults.colour_depth = GetScreenColourBits();
    defaults.system_memory = 1;
    defaults.unmanaged = 1;
    const int graph =
        CreateGraphSurfaces(width, height, want_texture, GetMovieRecord(movie)->AlphaBeside, 0);
    defaults.colour_depth = kept.colour_depth;
    defaults.system_memory = kept.system_memory;
    defaults.unmanaged = kept.unmanaged;
    if (graph < 0) {
        // A movie without its graph would decode for nothing until the end.
        DisposeMovie(movie);
        return WriteLogFormat(kMovieGraphFailedFormat, path);
    }
    GraphRecord* record = GetGraphRecord(graph);
    record->Movie = movie;
    // From here each decoded frame is written into this graph's tiles.
    SetMovieFrameCallback(movie, MoveFrameIntoGraph, record);
    return graph;
}

}  // namespace

int OpenGraphFile(const char* path, int want_texture, int mirror, int movie_option) {
    if (graphics_core.started == 0) {
        // No graphs before graphics has started.
        return -1;
    }
    EndScene3D();
    WaitWhileInactive();
    GraphImage image;
    GraphImage alpha;
    // Negative means not a loadable image. Zero means an alpha companion came with it. Other
    // non-negative values mean no alpha is used.
    const int loaded = LoadImageWithAlpha(path, nullptr, 0, 0, nullptr, 0, 0, &image, &alpha, 0);
    // A picture the held-picture budget refuses is freed, named on the console and reported as a
    // load failure.
    if (loaded >= 0 && !HeldPicturesAdmit(HeldPictureBytesOf(image))) {
        FreeGraphImage(&image);
        FreeGraphImage(&alpha);
        NameRefusedPicture(path);
        return WriteLogFormat(kGraphFileLoadFailedFormat, path);
    }
    if (loaded >= 0) {
        const int graph = GraphFromLoadedImage(path, &image, loaded == 0 ? &alpha : nullptr,
                                               want_texture, mirror);
        // Both images are freed after the build, whether it succeeded or not.
        FreeGraphImage(&image);
        FreeGraphImage(&alpha);
        return graph;
    }
    // Not an image: the file is opened only to tell a missing file from an undecodable one.
    const FileHandle file = DispatchFileOpen(path, 0, 1, 0);
    if (file == 0) {
        return WriteLogFormat(kGraphFileMissingFormat, path);
    }
    // Closed at once; only its existence mattered.
    DispatchFileClose(file);
    int width = 0;
    int height = 0;
    const int movie = OpenMovie(path, &width, &height, movie_option);
    // Neither image nor movie: the file is named as undecodable.
    if (movie < 0) {
        NameUndecodableImageOrMovie(path);
        return WriteLogFormat(kGraphFileLoadFailedFormat, path);
    }
    // A decodable movie becomes a graph that receives its frames.
    return GraphForMovie(path, movie, width, height, want_texture);
}

}  // namespace layer
