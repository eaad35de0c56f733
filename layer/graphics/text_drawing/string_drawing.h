#pragma once

// Strings drawn and measured in a font, for the layer's entries, the log console and text input.
// Colours are pixel values of the screen format.

namespace layer {

int DrawFontString(int x, int y, const char* text, int colour, int font, int edge_colour,
                   int vertical);
int DrawFontStringScaled(int x, int y, double scale_x, double scale_y, const char* text, int colour,
                         int font, int edge_colour, int vertical);
int DrawStandardFontString(int x, int y, const char* text, int colour, int edge_colour);
int MeasureFontString(const char* text, int length, int font, int vertical);
int MeasureStandardFontString(const char* text, int length, int vertical);

}  // namespace layer
