// The texture format a graph or a glyph cache asks for, and the entries of the format table.
#include "layer/graphics/devices_3d/device_state.h"
#include "layer/graphics/graphs/format_key.h"
#include "layer/graphics/graphs/surface_data.h"

namespace layer {

const PixelFormat* SelectTextureFormat(int alpha_channel, int alpha_test, int wide,
                                       int draw_valid) {
    FormatKey key;
    // The flags are normalised to 0 or 1, and the colour depth is 32 for wide and 16 otherwise.
    key.AlphaChFlag = static_cast<std::uint8_t>(alpha_channel != 0 ? 1 : 0);
    key.AlphaTestFlag = static_cast<std::uint8_t>(alpha_test != 0 ? 1 : 0);
    key.DrawValid = static_cast<std::uint8_t>(draw_valid != 0 ? 1 : 0);
    key.ColorBitDepth = static_cast<std::uint8_t>(wide != 0 ? 32 : 16);
    // This yields null when the chosen index falls outside the format table.
    return GetTexturePixelFormat(ChooseTextureFormat(key));
}

const TextureFormat* GetTextureFormat(int index) {
    // Any index that is negative or not below kTextureFormatCount gives null.
    return index >= 0 && index < kTextureFormatCount ? &direct3d.TextureFormats[index] : nullptr;
}

const PixelFormat* GetTexturePixelFormat(int index) {
    const TextureFormat* format = GetTextureFormat(index);
    return format != nullptr ? &format->format : nullptr;
}

const platform::DdPixelFormat* GetZBufferFormat() {
    return &direct3d.ZBufferFormat;
}

}  // namespace layer
