// The defaults that shape new graphs.
#include "layer/graphics/drawing/draw_setters.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "layer/graphics/screen/graphics_services.h"

namespace layer {

// FillFlags reads these defaults when a record is allocated, so they shape graphs made afterwards,
// not those already made. A depth of 0 lets FillFlags choose: 32 bits for alpha textures, else the
// screen's.
int SetNewGraphColourDepth(int bits) {
    draw_settings.new_graph.colour_depth = bits;
    return 0;
}

int GetNewGraphColourDepth() {
    return draw_settings.new_graph.colour_depth;
}

int SetNewGraphDrawValidOption(int flag) {
    draw_settings.new_graph.draw_valid = flag;
    return 0;
}

int SetNewGraphAlphaTestFlag(int flag) {
    draw_settings.new_graph.alpha_test = flag;
    return 0;
}

int GetNewGraphAlphaTestFlag() {
    return draw_settings.new_graph.alpha_test;
}

int SetNewGraphAlphaChannel(int flag) {
    draw_settings.new_graph.alpha_channel = flag;
    return 0;
}

int GetNewGraphAlphaChannel() {
    return draw_settings.new_graph.alpha_channel;
}

// Without display surfaces every graph lives in system memory.
int SetNewGraphSystemMemory(int flag) {
    draw_settings.new_graph.system_memory = IsDirectDrawMode() != 0 ? flag : 1;
    return 0;
}

int GetNewGraphSystemMemory() {
    return draw_settings.new_graph.system_memory;
}

int SetGraphsInVideoMemory(int flag) {
    // The flag has the opposite sense of system_memory: 1 in display-surface mode stores 0, and
    // any other value or mode stores 1.
    draw_settings.new_graph.system_memory = flag == 1 && IsDirectDrawMode() != 0 ? 0 : 1;
    return 0;
}

int SetNewGraphUnmanaged(int flag) {
    draw_settings.new_graph.unmanaged = flag;
    return 0;
}

int GetNewGraphUnmanaged() {
    return draw_settings.new_graph.unmanaged;
}

int GetNewGraphModeWord() {
    return draw_settings.new_graph.mode_word;
}

int SetNewGraphModeWord(int mode) {
    // Its low byte becomes the blend flag of graphs not made drawable, and the value 1 makes
    // texture graphs 32-bit with an alpha channel.
    draw_settings.new_graph.mode_word = mode;
    return 0;
}

int SetTransparentColour(int red, int green, int blue) {
    // With an 8-bit screen the call is ignored; otherwise the low bytes are packed as 0x00RRGGBB,
    // so (255, 0, 128) gives 0x00FF0080 and 256 counts as 0.
    if (direct_draw.screen_bits == 8) {
        return 0;
    }
    draw_settings.transparent_colour = static_cast<std::uint32_t>(red & 0xFF) << 16 |
                                       static_cast<std::uint32_t>(green & 0xFF) << 8 |
                                       static_cast<std::uint32_t>(blue & 0xFF);
    return 0;
}

}  // namespace layer
