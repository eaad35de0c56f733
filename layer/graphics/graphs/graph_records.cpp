// Graph records: their flags, their tiles, lookups and deletion.
#include "layer/core/log/layer_log.h"
#include "layer/core/memory/tracked_memory.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/graphs/graph_lifecycle.h"
#include "layer/graphics/graphs/graphics_texts.h"
#include "layer/graphics/graphs/held_pictures.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "layer/graphics/screen/graphics_core.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/media/movies/movie_handles.h"

namespace layer {
namespace {

// Keeps the low 8 bits for the one-byte key fields, so 0x1FF becomes 0xFF and -1 becomes 0xFF.
std::uint8_t Byte(int value) {
    return static_cast<std::uint8_t>(value);
}

// The flags a new graph takes from the caller and the new-graph defaults.
void FillFlags(GraphRecord* record, int want_texture, int alpha_channel, int palette) {
    const NewGraphDefaults& defaults = draw_settings.new_graph;
    FormatKey& key = record->Key;
    // A texture graph needs all four: the caller asking, texture drawing on in the defaults, the
    // 3D device in use and no software draw mode; otherwise the graph gets 2D surfaces.
    key.TextureFlag = want_texture != 0 && defaults.texture_drawing == 1 &&
                              graphics_core.use_3d != 0 && IsSoftwareDrawMode() == 0
                          ? 1
                          : 0;
    record->Mode = defaults.mode_word;
    key.UnmanagedFlag = Byte(defaults.unmanaged);
    // A drawable graph has its alpha channel, alpha test and blend flags forced off whatever the
    // caller asked; otherwise the caller's alpha choice is kept and the blend flag takes the low
    // byte of the mode word.
    if (defaults.draw_valid != 0) {
        key.AlphaChFlag = 0;
        key.DrawValid = 1;
        key.AlphaTestFlag = 0;
        key.BlendGraphFlag = 0;
    } else {
        key.AlphaChFlag = Byte(alpha_channel);
        key.DrawValid = 0;
        key.AlphaTestFlag = Byte(defaults.alpha_test);
        key.BlendGraphFlag = Byte(record->Mode & 0xFF);
    }
    if (key.TextureFlag != 0) {
        // Texture depth is chosen in order: an explicit default depth, else 32 bits when an alpha
        // channel was asked for, else the screen's depth.
        key.ColorBitDepth = Byte(defaults.colour_depth != 0 ? defaults.colour_depth
                                 : alpha_channel == 1       ? 32
                                                            : GetScreenColourBits());
        key.SystemMemFlag = 0;
        // Mode word 1 overrides the choices above with a 32-bit texture carrying an alpha channel,
        // not drawable and without an alpha test.
        if (record->Mode == 1) {
            key.ColorBitDepth = 32;
            key.AlphaTestFlag = 0;
            key.AlphaChFlag = 1;
            key.DrawValid = 0;
        }
        return;
    }
    // When drawing is software-only without display surfaces, a default depth is ignored and the
    // screen's depth is used.
    const bool software_only =
        direct_draw.flags.direct_draw_less != 0 && direct_draw.flags.software_drawing != 0;
    key.ColorBitDepth = Byte(defaults.colour_depth != 0 && !software_only ? defaults.colour_depth
                                                                          : GetScreenColourBits());
    key.SystemMemFlag = Byte(defaults.system_memory);
    // Only 2D graphs reach this point, so only they get the palette flag, and they never keep the
    // unmanaged flag.
    key.PaletteFlag = Byte(palette);
    key.UnmanagedFlag = 0;
}

}  // namespace

GraphRecord* GetGraphRecord(int handle) {
    return graphics_core.graphs.Find(handle);
}

// 1 for a live graph handle, 0 for any other value.
int IsGraphHandleLive(int value) {
    return GetGraphRecord(value) != nullptr ? 1 : 0;
}

int SetGraphDeleteNotice(int handle, int* notice) {
    GraphRecord* record = GetGraphRecord(handle);
    if (record == nullptr) {
        return -1;
    }
    // The int the caller gave is set to 0 at once.
    record->DeleteNotice = notice;
    if (notice != nullptr) {
        *notice = 0;
    }
    return 0;
}

int GetThirdField(const GraphRecord* record) {
    return record->Handle;
}

// Slot indices from 0 up to this value cover every used slot of the graph table; empty slots may
// lie between them.
int GetGraphSlotEnd() {
    return graphics_core.graphs.used_end();
}

int GetGraphHandleInSlot(int slot) {
    return graphics_core.graphs.HandleInSlot(slot);
}

int AllocGraphRecord(int width, int height, int want_texture, GraphRecord** out, int alpha_channel,
                     int palette) {
    GraphRecord* record = nullptr;
    // The table fills in the new record; storing the handle in it lets GetThirdField and
    // ReloadLostGraphs get from a record back to its handle.
    const int handle = graphics_core.graphs.Add(&record);
    record->Handle = handle;
    FillFlags(record, want_texture, alpha_channel, palette);
    record->Width = width;
    record->Height = height;
    // -1 marks no movie bound; DisposeGraph passes this value to DisposeMovie.
    record->Movie = -1;
    if (out != nullptr) {
        *out = record;
    }
    return handle;
}

int CreateGraphSurfaces(int width, int height, int want_texture, int alpha_channel, int palette) {
    GraphRecord* record = nullptr;
    const int handle =
        AllocGraphRecord(width, height, want_texture, &record, alpha_channel, palette);
    // The tiles are made for the kind FillFlags chose rather than for want_texture alone, since
    // the defaults can turn a texture request into a 2D graph.
    const int result =
        record->Key.TextureFlag != 0 ? BuildGraphTextures(record) : CreateGraphSurface2D(record);
    if (result < 0) {
        // A graph without its tiles could never be drawn; it does not stay in the table.
        graphics_core.graphs.Remove(handle);
        return WriteLog(kGraphCreationFailedText);
    }
    return handle;
}

int NewGraph(int width, int height, int no_texture) {
    // no_texture is inverted into the request; alpha comes from the new-graph defaults, and a
    // plain new graph is never a palette graph.
    return CreateGraphSurfaces(width, height, no_texture == 0 ? 1 : 0,
                               draw_settings.new_graph.alpha_channel, 0);
}

int DisposeGraph(int graph, int log_flag) {
    GraphRecord* record = GetGraphRecord(graph);
    if (record == nullptr) {
        return -1;
    }
    // Teardown runs movie, then tiles by the graph's kind, then the log line, which reads FileName
    // and so must come before the record is removed.
    DisposeMovie(record->Movie);
    if (record->Key.TextureFlag != 0) {
        DeleteGraphTextures(record);
    } else {
        DeleteGraphSurfaces2D(record);
    }
    if (log_flag != 0) {
        WriteLogFormat(kGraphDeletedFormat, record->FileName.c_str());
    }
    // ReleasePicture subtracts what HoldPicture counted for this graph (0 for graphs not made from
    // images), keeping the held total equal to the sum over live graphs.
    FreeTracked(record->OwnedBuffer);
    ReleasePicture(record);
    return graphics_core.graphs.Remove(graph);
}

int DisposeAllGraphs(int log_flag) {
    // Nothing is disposed before the graphics system has started; after that each graph in the
    // table goes through DisposeGraph with the same log flag.
    if (graphics_core.started == 0) {
        return 0;
    }
    graphics_core.graphs.DeleteAll([log_flag](int graph) { DisposeGraph(graph, log_flag); });
    return 0;
}

}  // namespace layer
