// Graphs made from pictures in memory, and pictures written into graphs.
#include "layer/core/files/file_operation_table.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/graphs/graph_lifecycle.h"
#include "layer/graphics/graphs/held_pictures.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/software/picture_writers_2d.h"
#include "layer/graphics/software/surface_2d.h"
#include "layer/media/images/image_creation.h"
#include "layer/media/images/image_loading.h"
#include "layer/media/images/image_pixels.h"

namespace layer {
namespace {

// The current folder as the file dispatch reports it; graphs note it beside their file name, and
// ReloadLostGraphs sets it again before opening that file.
std::string CurrentFolder() {
    std::string folder;
    DispatchGetCurrentDir(&folder);
    return folder;
}

// Turns the rows of the colour image over, and those of the alpha image when there is one;
// BuildGraphFromImage calls it before and after writing so the caller's images end in the order
// they came.
void MirrorBoth(GraphImage* image, GraphImage* alpha) {
    MirrorImageRows(image);
    if (alpha != nullptr) {
        MirrorImageRows(alpha);
    }
}

}  // namespace

int CreateGraphForImage(const GraphImage* image, const GraphImage* alpha, int want_texture) {
    // An alpha image must match the colour image pixel for pixel, so a different width or height
    // is refused before any record is made.
    if (alpha != nullptr && (alpha->width != image->width || alpha->height != image->height)) {
        return -1;
    }
    // Alpha comes from mask bits in the colour format or from a separate alpha image, and a
    // palette graph is made only for a 1-byte-per-pixel picture with neither: an 8-bit image alone
    // gives alpha_channel 0 and palette 1, while a 32-bit image with an alpha mask gives 1 and 0.
    const bool alpha_bits = image->format.alpha_mask != 0;
    const int alpha_channel = alpha_bits || alpha != nullptr ? 1 : 0;
    const int palette =
        image->format.bytes_per_pixel == 1 && !alpha_bits && alpha == nullptr ? 1 : 0;
    return CreateGraphSurfaces(image->width, image->height, want_texture, alpha_channel, palette);
}

int BuildGraphFromImage(GraphImage* image, GraphImage* alpha_image, int want_texture, int mirror,
                        int mirror_for_transfer) {
    // The picture is counted at 4 bytes a pixel whatever its format, so a 1024 by 768 image counts
    // 3,145,728 bytes; one that would take the held total past its limit is refused before
    // anything changes.
    const std::int64_t picture_bytes = HeldPictureBytesOf(*image);
    if (!HeldPicturesAdmit(picture_bytes)) {
        return -1;
    }
    SetFormatUnusedBits(&image->format);
    if (alpha_image != nullptr) {
        SetFormatUnusedBits(&alpha_image->format);
    }
    EndScene3D();
    // The transparent colour is saved here and put back once the graph is written, so the caller's
    // setting survives whatever the writing steps do with it.
    const std::uint32_t transparent = draw_settings.transparent_colour;
    // Mirroring happens here only when both flags are 1; CreateGraphFromMemory passes 0 for
    // mirror_for_transfer because it has already mirrored its own copies, and GraphFromImageRecord
    // passes mirror 0.
    const bool mirrored = mirror == 1 && mirror_for_transfer == 1;
    if (mirrored) {
        MirrorBoth(image, alpha_image);
    }
    int graph = CreateGraphForImage(image, alpha_image, want_texture);
    if (graph >= 0) {
        PictureSource picture;
        picture.colour = image;
        picture.alpha = alpha_image;
        // A graph whose picture could not be written would show garbage: it is given up.
        if (RewriteGraphImage(picture, nullptr, 0, 0, graph, 0) < 0) {
            DisposeGraph(graph, 0);
            graph = -1;
        } else {
            // Only a fully written graph is counted, so the ReleasePicture in DisposeGraph gives
            // back exactly these bytes.
            HoldPicture(GetGraphRecord(graph), picture_bytes);
        }
    }
    draw_settings.transparent_colour = transparent;
    // Turning the caller's images back leaves them as they were passed in.
    if (mirrored) {
        MirrorBoth(image, alpha_image);
    }
    return graph;
}

int GraphFromImageRecord(GraphImage* image) {
    // A texture graph when the defaults allow one, never mirrored.
    return BuildGraphFromImage(image, nullptr, 1, 0, 1);
}

int CreateGraphFromMemory(const void* image, int image_size, const void* alpha_image,
                          int alpha_size, int want_texture, int mirror) {
    GraphImage colour;
    GraphImage alpha;
    // A result of 0 means an alpha image was decoded too, a positive result only the colour one,
    // and a negative result a failure.
    const int loaded = LoadImageWithAlpha(nullptr, image, image_size, 1, alpha_image, alpha_size, 1,
                                          &colour, &alpha, 0);
    if (loaded < 0) {
        return -1;
    }
    GraphImage* alpha_part = loaded == 0 ? &alpha : nullptr;
    if (mirror == 1) {
        MirrorBoth(&colour, alpha_part);
    }
    // The decoded images are freed whatever BuildGraphFromImage returned, once the graph's
    // surfaces have been written from them.
    const int graph = BuildGraphFromImage(&colour, alpha_part, want_texture, mirror, 0);
    FreeGraphImage(&colour);
    FreeGraphImage(&alpha);
    return graph;
}

int WriteImageToGraph(const PictureSource& picture, const char* name, const Rect& source_rect,
                      int x, int y, int graph, int load_option) {
    GraphRecord* record = GetGraphRecord(graph);
    if (record == nullptr) {
        return -1;
    }
    // The folder, name, offset and option noted here are what ReloadLostGraphs reads to load the
    // picture again after a display loss; a null name becomes "", and that reload passes such
    // graphs over.
    record->FileDir = CurrentFolder();
    record->FileName = name != nullptr ? name : "";
    record->SourceX = source_rect.left;
    record->SourceY = source_rect.top;
    record->LoadOption = load_option;
    // Texture graphs are written tile by tile through the 3D path, other graphs into their 2D
    // surfaces.
    if (record->Key.TextureFlag != 0) {
        return WriteImageRectToGraphTiles(picture, source_rect, x, y, record);
    }
    return WriteImageToGraphSurfaces2D(picture, source_rect, x, y, record);
}

int RewriteGraphImage(const PictureSource& picture, const char* name, int source_x, int source_y,
                      int graph, int load_option) {
    GraphRecord* record = GetGraphRecord(graph);
    if (record == nullptr) {
        return -1;
    }
    // Passing -1 asks for no other graph to copy the file from, so a null name leaves the record
    // with an empty name.
    SetGraphSourceName(graph, name, -1);
    record->LoadOption = load_option;
    record->SourceX = source_x;
    record->SourceY = source_y;
    if (record->Key.TextureFlag != 0) {
        return WriteImageToGraphTiles(picture, source_x, source_y, record);
    }
    return WriteImageToGraphTiles2D(picture, source_x, source_y, record);
}

// A given name keeps the current folder; without one the other graph's folder and name are copied;
// with neither the name is cleared. An empty folder is then filled from the current folder.
int SetGraphSourceName(int graph, const char* name, int other_graph) {
    GraphRecord* record = GetGraphRecord(graph);
    if (record == nullptr) {
        return -1;
    }
    // Cleared first so a name given here is never paired with a folder left over from an earlier
    // file.
    record->FileDir.clear();
    if (name != nullptr) {
        record->FileName = name;
    } else if (const GraphRecord* other = GetGraphRecord(other_graph); other != nullptr) {
        record->FileDir = other->FileDir;
        record->FileName = other->FileName;
    } else {
        record->FileName.clear();
    }
    if (record->FileDir.empty()) {
        record->FileDir = CurrentFolder();
    }
    return 0;
}

int FillGraphColour(int graph, int red, int green, int blue, int alpha) {
    GraphRecord* record = GetGraphRecord(graph);
    if (record == nullptr) {
        return -1;
    }
    // Texture graphs are filled through their textures, other graphs through their 2D surfaces;
    // the colour parts are passed on unchanged.
    if (record->Key.TextureFlag != 0) {
        return FillGraphTextures(record, red, green, blue, alpha);
    }
    return FillGraphSurfaces2D(record, red, green, blue, alpha);
}

}  // namespace layer
