// The entries on text, fonts, held images and sounds: most pass their arguments on unchanged.
#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "layer/core/layer_api.h"
#include "layer/core/routines/double_byte_text.h"
#include "layer/core/routines/text_format.h"
#include "layer/graphics/text_drawing/string_drawing.h"
#include "layer/media/images/held_images.h"
#include "layer/media/media_services.h"

namespace layer {
namespace {

// Size of the stack buffer for the formatted text, terminator included.
constexpr std::size_t kFormattedTextSize = 1024;
// The values below take the place of a -1 argument in the standard-font setters.
constexpr int kDefaultFontSize = 16;
constexpr int kDefaultFontThickness = 6;
constexpr int kDefaultFontType = 0;

// Only exactly -1 selects the fallback; every other value passes through unchanged. For example,
// OrDefault(-1, 16) is 16, while OrDefault(-2, 16) and OrDefault(0, 16) return the value itself.
int OrDefault(int value, int fallback) {
    return value == -1 ? fallback : value;
}

}  // namespace

int PrintText(int x, int y, const char* text, int colour, int edge_colour) {
    return DrawStandardFontString(x, y, text, colour, edge_colour);
}

int PrintTextWithFont(int x, int y, const char* text, int colour, int font, int edge_colour,
                      int vertical) {
    return DrawFontString(x, y, text, colour, font, edge_colour, vertical);
}

int PrintTextScaledWithFont(int x, int y, double scale_x, double scale_y, const char* text,
                            int colour, int font, int edge_colour, int vertical) {
    return DrawFontStringScaled(x, y, scale_x, scale_y, text, colour, font, edge_colour, vertical);
}

// A text longer than the buffer is cut at a character boundary.
void PrintFormattedText(int x, int y, int colour, const char* format, ...) {
    char text[kFormattedTextSize];
    va_list arguments;
    va_start(arguments, format);
    // The argument list is read once here and released before drawing, so the draw call never sees
    // it.
    FormatTextV(text, sizeof text, format, arguments);
    va_end(arguments);
    // The formatted text is drawn in the standard font with edge colour 0.
    DrawStandardFontString(x, y, text, colour, 0);
}

int GetInstalledFontNames(char (*names)[64], int max_count, int flag) {
    return ListFontFaces(names, max_count, flag);
}

int ResetFonts() {
    return ResetFontSystem();
}

int OpenFontHandle(const char* face, int size, int thickness, int type, int charset, int edge_size,
                   int italic, int handle_slot, int flag) {
    return CreateFontToHandle(face, size, thickness, type, charset, edge_size, italic, handle_slot,
                              flag);
}

int SetStandardFontSize(int size) {
    // The setting is stored first and then applied as a whole, so the other standard-font fields
    // take part in the apply unchanged; 0 is returned in every case.
    standard_font_settings.size = OrDefault(size, kDefaultFontSize);
    ApplyStandardFontSettings();
    return 0;
}

int SetStandardFontThickness(int thickness) {
    standard_font_settings.thickness = OrDefault(thickness, kDefaultFontThickness);
    ApplyStandardFontSettings();
    return 0;
}

// A face name too long for the settings is cut at a character boundary.
int SetStandardFontFace(const char* face, int charset) {
    // A null face is handled as an empty name, which stores just the terminator.
    const char* name = face != nullptr ? face : "";
    // The copy is capped one byte short of the face field to leave room for the terminator written
    // at [length]. It is then trimmed so that no double-byte character is split in half.
    const std::size_t length = TrimToCharBoundary(
        name, std::min(std::strlen(name), sizeof standard_font_settings.face - 1));
    std::memcpy(standard_font_settings.face, name, length);
    standard_font_settings.face[length] = '\0';
    // A charset of -1 selects kShiftJisCharset; any other value is stored as given.
    standard_font_settings.charset_index = OrDefault(charset, kShiftJisCharset);
    ApplyStandardFontSettings();
    return 0;
}

int SetStandardFontType(int type) {
    standard_font_settings.type = OrDefault(type, kDefaultFontType);
    ApplyStandardFontSettings();
    return 0;
}

int MeasureTextWidth(const char* text, int length, int vertical) {
    return MeasureStandardFontString(text, length, vertical);
}

int MeasureTextWidthWithFont(const char* text, int length, int font, int vertical) {
    return MeasureFontString(text, length, font, vertical);
}

// The slot bound is read again on every pass. A handle of -1 marks an empty slot and is skipped. 0
// is returned whether or not anything was deleted.
int RemoveAllHeldImages() {
    for (int slot = 0; slot < GetHeldImageSlotEnd(); ++slot) {
        const int handle = GetHeldImageHandleInSlot(slot);
        if (handle != -1) {
            DeleteHeldImage(handle);
        }
    }
    return 0;
}

int RemoveAllSounds(int flag) {
    return DeleteAllSoundHandles(flag);
}

int LoadSoundFromMemory(const void* image, int size, int buffer_count, int option) {
    return CreateSoundFromFileImage(image, size, buffer_count, option);
}

int LoadSoundFromMemorySingle(const void* image, int size, int option) {
    // Same as LoadSoundFromMemory with the buffer count fixed at 1.
    return CreateSoundFromFileImage(image, size, 1, option);
}

int RemoveSound(int sound, int flag) {
    return DeleteSoundHandle(sound, flag);
}

int StartSound(int sound, int play_type, int restart) {
    return PlaySoundHandle(sound, play_type, restart);
}

int HaltSound(int sound) {
    return StopSoundHandle(sound);
}

int IsSoundPlaying(int sound) {
    return IsSoundHandlePlaying(sound);
}

int GetSoundPositionMs(int sound) {
    return GetSoundHandlePlayPositionMs(sound);
}

int GetSoundLengthMs(int sound) {
    return GetSoundHandleLengthMs(sound);
}

// Forwards to SetSoundLoopPointMs, with the milliseconds first and the handle second, in the order
// this entry receives them.
int SetSoundPositionMs(int milliseconds, int sound) {
    return SetSoundLoopPointMs(milliseconds, sound);
}

int SetSoundLoadMode(int mode) {
    return StoreSoundLoadMode(mode);
}

}  // namespace layer
