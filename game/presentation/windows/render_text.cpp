// The coded-text renderer. Every pass walks the text from its first byte, so the state that
// control codes set is rebuilt each time; the waits compare positions so that each fires
// once. Divisions truncate toward zero throughout.
#include "game/presentation/windows/render_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/core/data_files/shift_jis_byte_kind.h"
#include "game/core/databases/database.h"
#include "game/core/messages/error_box.h"
#include "game/core/settings/display_scale.h"
#include "game/core/settings/game_info.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/messages/message_text.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/view/image_cache.h"
#include "game/presentation/windows/text_layer_calls.h"
#include "game/presentation/windows/text_resources.h"
#include "game/presentation/windows/text_state.h"

namespace game {
namespace {

constexpr char kDrawFailure[] = "Can't Draw Message.";
constexpr int kColourType = 12;
constexpr int kRubyColour = 13;
constexpr int kTextThickness = 5;
// Sentinel meaning no line-spacing code has been seen. Code 18 decodes through Offset32000 to
// -32000..33535, so it can never produce this value.
constexpr int kDefaultLineSpacing = -1000000;
// Frames that a timed-wait code (code 14) holds the draw pass.
constexpr int kTimedWaitFrames = 16;
constexpr int kIconCount = 1000;
// Indexes into TheGameInfo.gameFlags, read through GameFlag.
constexpr int kTileSizeFlag = 0;
constexpr int kCharSpacingFlag = 10;
constexpr int kLineSpacingFlag = 11;
constexpr int kChoiceLineSpacingFlag = 12;

// Built on first use by Colours and kept until ResetTextColourTable. A database with no type-12
// records leaves an empty but present table, which is not rebuilt on later calls.
std::optional<std::vector<int>> TextColourTable;

const std::vector<int>& Colours() {
    if (!TextColourTable) {
        TextColourTable.emplace();
        // Each record gives red, green and blue in fields 0 to 2; negative fields are raised to 0
        // before the screen colour is made.
        const int count = SysDataBase.GetDBDataCount(kColourType);
        for (int record = 0; record < count; ++record) {
            std::array<int, 3> rgb{};
            for (int part = 0; part < 3; ++part)
                rgb[static_cast<std::size_t>(part)] =
                    std::max(0, SysDataBase.ReadDBValue(kColourType, record, part));
            TextColourTable->push_back(TheTextLayerCalls.MakeScreenColor(rgb[0], rgb[1], rgb[2]));
        }
    }
    return *TextColourTable;
}

// Past the end the last colour is used; without colours, white.
int TextColour(int number) {
    const std::vector<int>& colours = Colours();
    if (colours.empty())
        return TheTextLayerCalls.MakeScreenColor(255, 255, 255);
    // Example: with 5 colours, number 9 reads entry 4 and -3 reads entry 0.
    return colours[static_cast<std::size_t>(std::clamp<int>(number, 0, colours.size() - 1))];
}

int GameFlag(int index) {
    const std::vector<std::int8_t>& flags = TheGameInfo.gameFlags;
    // Flags past the end of the list read as 0.
    return index < static_cast<int>(flags.size()) ? flags[static_cast<std::size_t>(index)] : 0;
}

// Out-of-range indexes read as 0 instead of failing, so metrics lists that are not yet grown give
// 0.
int Entry(const std::vector<int>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size())
               ? list[static_cast<std::size_t>(index)]
               : 0;
}

// Only ever grows the list, never shrinks it; new entries are 0.
void GrowTo(std::vector<int>& list, int count) {
    if (static_cast<int>(list.size()) < count)
        list.resize(static_cast<std::size_t>(count), 0);
}

int Digit(unsigned char byte) {
    // Removes the +14 bias modulo 256. Example: byte 32 gives 18, and byte 13 wraps to 255.
    return (byte - 14) & 0xFF;
}

// Readers of the value bytes that follow a code byte; each value byte holds (part + 14)
// mod 256, two-byte values high byte first.
int NoValue(unsigned char, unsigned char) {
    return 0;
}
int UnsignedByte(unsigned char first, unsigned char) {
    return Digit(first);
}
int SignedByte(unsigned char first, unsigned char) {
    // Reads the byte as signed before removing the bias. Example: 0x0E gives 0 and 0xF0 (-16)
    // gives -30.
    return static_cast<std::int8_t>(first) - 14;
}
// Stored as itself, with 0 written as 0xFF.
int RawByte(unsigned char first, unsigned char) {
    // Example: 0x05 gives 5, 0x80 gives -128, and 0xFF gives 0.
    return first == 0xFF ? 0 : static_cast<std::int8_t>(first);
}
int Base112(unsigned char high, unsigned char low) {
    // Example: bytes 15 and 20 give 1 * 112 + 6 = 118.
    return Digit(high) * 112 + Digit(low);
}
int Base256(unsigned char high, unsigned char low) {
    return Digit(high) * 256 + Digit(low);
}
int Offset32000(unsigned char high, unsigned char low) {
    // Example: high byte 139 and low byte 14 give 125 * 256 + 0 - 32000 = 0.
    return Base256(high, low) - 32000;
}

struct CodeShape {
    // Number of bytes after the code byte that belong to the code; HandleControlCode and
    // VisibleText both skip them.
    int valueBytes;
    // Value bytes added to ControlBytes; the others cost reveal progress like text.
    int countedValueBytes;
    // Turns the value bytes into the handler's argument; unused byte positions arrive as 0.
    int (*decode)(unsigned char first, unsigned char second);
};

// By code byte.
constexpr std::array<CodeShape, 26> kCodeShapes{{
    {0, 0, NoValue},     {0, 0, NoValue},     {2, 2, Base112},     {1, 1, UnsignedByte},
    {1, 1, SignedByte},  {0, 0, NoValue},     {0, 0, NoValue},     {1, 1, RawByte},
    {0, 0, NoValue},     {0, 0, NoValue},     {0, 0, NoValue},     {0, 0, NoValue},
    {2, 2, Base256},     {0, 0, NoValue},     {0, 0, NoValue},     {0, 0, NoValue},
    {0, 0, NoValue},     {1, 1, SignedByte},  {2, 2, Offset32000}, {0, 0, NoValue},
    {0, 0, NoValue},     {0, 0, NoValue},     {2, 0, Base256},     {0, 0, NoValue},
    {2, 0, Offset32000}, {2, 0, Offset32000},
}};

// Code bytes that VisibleText handles itself; they match the backslash, ruby and inline-image
// entries of kCodeHandlers.
constexpr unsigned char kEscapedBackslashCode = 1;
constexpr unsigned char kRubyCode = 9;
constexpr unsigned char kInlineImageCode = 23;

// The values of one pass that the TextState does not keep.
struct Pass {
    TextState& text;
    // True on a draw pass; false on a measure pass, which records line metrics and skips waits,
    // speed and reveal progress.
    bool draw;
    double zoomX;
    double zoomY;
    // True when either zoom differs from 1; positions and sizes are then multiplied by the zoom
    // and the scaled print call is used.
    bool scaled;
    // Height of the tallest item on the current line so far, in unscaled units; items are drawn
    // bottom-aligned against it.
    int lineHeightSoFar = 0;
    int spacingReduction = 0;
    // Taken from game flag 10 at pass start; half of it per byte is subtracted from each
    // character's advance.
    int charSpacing = 0;
    int lineSpacing = kDefaultLineSpacing;
    // 0 left, 1 centred, 2 right, used as the multiplier of half the shortfall in AlignmentOffset.
    int alignment = 0;
    // While set, reveal progress follows the bytes taken, so text shows without waiting for the
    // reveal.
    bool revealAll = false;
    // Set when the text ends inside a control code.
    bool ended = false;
};

int HalfScale(const Pass& pass, int value) {
    // Example: with Scale 4, a value of 18 gives 36; with Scale 1, a value of 7 gives 3.
    return value * pass.text.Scale / 2;
}

int CurrentFont(const Pass& pass) {
    const int pixels = HalfScale(pass, pass.text.FontSize);
    // GetCachedFont may empty the cache, so the handle is read only after it returns.
    GetCachedFont(TheTextResources, pass.text.FontSlot, pixels, kTextThickness, pass.text.EdgeOn);
    return CachedFontHandle(TheTextResources, pass.text.FontSlot, pixels, pass.text.EdgeOn);
}

// Positions are summed and zoomed wide and held within an int (cut toward zero, as a cast
// cuts): a text at the farthest origin or zoom a script sets lands off screen rather than
// overflowing.
int ToInt(double value) {
    return static_cast<int>(std::clamp(value, -2147483648.0, 2147483647.0));
}

template <typename... Parts>
int Sum(Parts... parts) {
    // Adds in double so that an intermediate total beyond the int range is clamped instead of
    // wrapping.
    return ToInt((0.0 + ... + static_cast<double>(parts)));
}

// Centred lines move by half their shortfall to the widest line, right-aligned by all of it.
int AlignmentOffset(const Pass& pass) {
    const TextState& text = pass.text;
    const double shortfall =
        static_cast<double>(text.MaxLinePixelWidth) - Entry(text.LinePixelWidths, text.LineIndex);
    return ToInt(shortfall * pass.alignment * pass.zoomX / 2.0);
}

int ItemX(const Pass& pass, int penX) {
    return Sum(pass.text.OriginX, pass.scaled ? ToInt(pass.zoomX * penX) : penX);
}

// y of an item whose top lies `offset` below the pen's line top (pixels and logical units
// added as they are).
int ItemY(const Pass& pass, int offset) {
    const int y = Sum(pass.text.PenY, offset);
    return Sum(pass.text.OriginY, pass.scaled ? ToInt(pass.zoomY * y) : y);
}

bool InVisibleBand(const Pass& pass, int x, int y, int width, int height) {
    // Held in 64 bits so that the bound arithmetic below cannot overflow int.
    std::int64_t w = width;
    std::int64_t h = height;
    if (pass.scaled) {
        w = ToInt(width * pass.zoomX);
        h = ToInt(height * pass.zoomY);
    }
    // Example: with TileSize 16 and ZoomFactor 1 the item must start left of x 320 and above y
    // 240, and not more than its size plus 32 pixels off the left or top edge. Skipped items still
    // advance the pen.
    return x > -(w + 2 * TileSize) * ZoomFactor && x < TileSize * 20 * ZoomFactor &&
           y < TileSize * 15 * ZoomFactor && y > -(h + 2 * TileSize) * ZoomFactor;
}

// Draws a string with the shadow that the text switch asks for; reports a failed draw once
// per layout.
void DrawString(Pass& pass, int x, int y, const std::string& text, int colour, int font) {
    const TextLayerCalls& calls = TheTextLayerCalls;
    const auto print = [&](int px, int py, int pcolour) {
        if (pass.scaled)
            return calls.PrintTextScaledWithFont(px, py, pass.zoomX, pass.zoomY, text.c_str(),
                                                 pcolour, font, 0, 0);
        return calls.PrintTextWithFont(px, py, text.c_str(), pcolour, font, 0, 0);
    };
    // The black shadow is printed first, one pixel right and down, so the coloured text covers it.
    if (TheMainInterpreter.TextDrawSwitch != 0)
        print(Sum(x, 1), Sum(y, 1), calls.MakeScreenColor(0, 0, 0));
    const int result = print(x, y, colour);
    // Only unscaled prints are checked for a -1 result; DrawFailureShown keeps the box to one
    // report until it is cleared.
    if (!pass.scaled && result == -1 && pass.text.DrawFailureShown == 0) {
        pass.text.DrawFailureShown = 1;
        ShowErrorBox(kDrawFailure, pass.text.SourceText, "");
    }
}

int Advance(const Pass& pass, int width, int bytes) {
    // Example at Scale 2: width 20, reduction 2, spacing 4 and a two-byte character give 20 - 2 -
    // 8 / 2 = 14.
    return width - HalfScale(pass, pass.spacingReduction) -
           HalfScale(pass, bytes * pass.charSpacing) / 2;
}

void ApplyChoiceHeights(Pass& pass) {
    // In choice layout the height list is cut or zero-padded to the choice count; a negative count
    // empties it.
    if (pass.text.ChoiceLayout != 0)
        pass.text.LineHeights.resize(
            static_cast<std::size_t>(std::max(0, TheScreenState.choiceCount)), 0);
}

void DrawCharacter(Pass& pass, const std::string& character) {
    TextState& text = pass.text;
    // Raised before y is computed so that this character and later ones sit on the same bottom
    // line. Example: line height 24 and font 16 draw the character 8 below the line top.
    pass.lineHeightSoFar = std::max(pass.lineHeightSoFar, text.FontSize);
    const int font = CurrentFont(pass);
    if (pass.draw) {
        const int x = ItemX(pass, text.PenX);
        const int y = ItemY(pass, pass.lineHeightSoFar - text.FontSize);
        if (InVisibleBand(pass, x, y, text.FontSize, text.FontSize))
            DrawString(pass, Sum(x, AlignmentOffset(pass)), y, character,
                       TextColour(text.ColourNumber), font);
    }
    const int bytes = static_cast<int>(character.size());
    const int width = TheTextLayerCalls.MeasureTextWidthWithFont(character.c_str(), bytes, font, 0);
    text.PenX += Advance(pass, width, bytes);
    // A measure pass records metrics after every character, so the widths include each one.
    if (!pass.draw)
        text.RecordLineMetrics(pass.lineHeightSoFar);
    ApplyChoiceHeights(pass);
}

void StartNewLine(Pass& pass) {
    TextState& text = pass.text;
    text.PenX = 0;
    // Moves down by the scaled height of the line just ended.
    text.PenY += HalfScale(pass, pass.lineHeightSoFar);
    if (text.ChoiceLayout != 0)
        GrowTo(text.LineHeights, text.LineIndex + 1);
    // Spacing is added only after a line whose stored height is non-zero.
    if (Entry(text.LineHeights, text.LineIndex) != 0) {
        const int tile = GameFlag(kTileSizeFlag);
        if (pass.lineSpacing == kDefaultLineSpacing) {
            const int flag =
                GameFlag(text.ChoiceLayout != 0 ? kChoiceLineSpacingFlag : kLineSpacingFlag);
            // The default spacing is taken from flag 12 in choice layout and flag 11 otherwise,
            // scaled by the tile flag over 32. Example: flag 4 and tile 16 give HalfScale(2).
            text.PenY += HalfScale(pass, flag * tile / 32);
        } else {
            // A line-spacing code is scaled first and then multiplied by tile / 32, so the
            // truncation falls in a different place than on the default path.
            text.PenY += HalfScale(pass, pass.lineSpacing) * tile / 32;
        }
    }
    ++text.LineIndex;
    pass.lineHeightSoFar = 0;
    // Outside choice layout the new line starts as tall as the current font; a measure pass seeds
    // its height entry with that scaled size.
    if (text.ChoiceLayout == 0) {
        pass.lineHeightSoFar = text.FontSize;
        GrowTo(text.LineHeights, text.LineIndex + 1);
        if (!pass.draw)
            text.LineHeights[static_cast<std::size_t>(text.LineIndex)] =
                HalfScale(pass, text.FontSize);
    }
}

// The next character from ByteIndex: two bytes for a lead byte that is not the last byte.
std::string TakeCharacter(TextState& text) {
    const auto at = static_cast<std::size_t>(text.ByteIndex);
    // A lead byte that is the last byte of the text is taken alone as a one-byte character.
    const bool twoBytes = IsShiftJisLeadByte(static_cast<unsigned char>(text.WorkingText[at])) &&
                          at + 1 < text.WorkingText.size();
    const std::size_t length = twoBytes ? 2 : 1;
    text.ByteIndex += static_cast<int>(length);
    return text.WorkingText.substr(at, length);
}

// The characters up to the terminator, which is passed over. A character that begins at the
// text's last byte ends the run without being taken.
std::vector<std::string> TakeCharactersUntil(TextState& text, char terminator) {
    std::vector<std::string> characters;
    const int length = static_cast<int>(text.WorkingText.size());
    while (text.ByteIndex < length) {
        // The text's final byte is never taken; the index jumps to the end, which ends the outer
        // loop too.
        if (text.ByteIndex == length - 1) {
            text.ByteIndex = length;
            break;
        }
        std::string character = TakeCharacter(text);
        if (character.size() == 1 && character[0] == terminator)
            break;
        characters.push_back(std::move(character));
    }
    return characters;
}

// An icon or an inline image of w x h pixels.
void DrawGraph(Pass& pass, int graph, int width, int height, bool image) {
    TextState& text = pass.text;
    // The image counts toward the line height before its y is found, which bottom-aligns it like
    // text.
    pass.lineHeightSoFar = std::max(pass.lineHeightSoFar, height);
    if (pass.draw) {
        const int x = ItemX(pass, text.PenX);
        const int y = ItemY(pass, pass.lineHeightSoFar - height);
        if (InVisibleBand(pass, x, y, width, height)) {
            const int a = AlignmentOffset(pass);
            // With 16-pixel tiles the bottom edge gets an extra shift: the image height at Scale
            // 4, or up half the line height when scaled at other Scales.
            const bool smallTiles = TileSize == 16;
            const int span = HalfScale(pass, width);
            int x2 = 0;
            int y2 = 0;
            if (!pass.scaled) {
                const int extra = smallTiles && text.Scale == 4 ? height : 0;
                // Unscaled: the right edge is the aligned left edge plus the scaled width, and the
                // bottom is the line's bottom plus any extra.
                x2 = Sum(x, a, span);
                y2 = Sum(text.OriginY, text.PenY, pass.lineHeightSoFar, extra);
            } else {
                const int extra = !smallTiles       ? 0
                                  : text.Scale == 4 ? height
                                                    : -pass.lineHeightSoFar / 2;
                x2 = Sum(text.OriginX, a,
                         ToInt(pass.zoomX * (static_cast<double>(text.PenX) + span)));
                // Scale is 2 * ZoomFactor, or ZoomFactor when SizeFactor is 200, so this
                // multiplies by exactly 1 or 2 before the zoom is applied.
                const int below = (pass.lineHeightSoFar + extra) * ZoomFactor * 2 / text.Scale;
                y2 =
                    Sum(text.OriginY, ToInt(pass.zoomY * (static_cast<double>(text.PenY) + below)));
            }
            TheTextLayerCalls.PaintGraphStretched(Sum(x, a), y, x2, y2, graph, TransparentDrawFlag);
        }
    }
    // Unlike text, images get no per-byte character spacing, only the spacing reduction.
    text.PenX += HalfScale(pass, width) - HalfScale(pass, pass.spacingReduction);
    // On a draw pass, reveal progress jumps past the image's name bytes so the image is not held
    // back by them.
    if (image && pass.draw)
        text.Progress = std::max(text.Progress, static_cast<double>(text.ByteIndex));
    if (!pass.draw)
        text.RecordLineMetrics(pass.lineHeightSoFar);
}

void DrawIcon(Pass& pass, int number) {
    // The width list is grown even when no icon is drawn, so AlignmentOffset finds an entry for
    // this line.
    GrowTo(pass.text.LinePixelWidths, pass.text.LineIndex + 1);
    const TextResources& resources = TheTextResources;
    // Icon numbers outside 0 to 999 or beyond the loaded icons draw nothing and do not move the
    // pen; their value bytes have already been consumed.
    if (number < 0 || number >= kIconCount ||
        number >= static_cast<int>(resources.IconHandles.size()))
        return;
    const int graph = resources.IconHandles[static_cast<std::size_t>(number)];
    if (graph <= 0)
        return;
    DrawGraph(pass, graph, Entry(resources.IconWidths, number),
              Entry(resources.IconHeights, number), false);
}

// A file that cannot load is reported once by the image cache, which remembers it without
// entering it; it then has no handle and nothing is drawn.
void DrawInlineImage(Pass& pass) {
    GrowTo(pass.text.LinePixelWidths, pass.text.LineIndex + 1);
    std::string name;
    for (const std::string& character : TakeCharactersUntil(pass.text, ']'))
        name += character;
    name = RevertControlCodes(name);
    // Loads only when the name is not yet known, so a pass repeated every frame does not reload
    // it.
    if (TheImageCache.FindGraphic(name) == -1)
        TheImageCache.LoadGraphic(name, 1, 1, ImageCache::kCellCounts);
    const int graph = TheImageCache.GraphicHandle(TheImageCache.FindGraphic(name), 0);
    if (graph <= 0)
        return;
    int width = 0;
    int height = 0;
    // The image is drawn at its own pixel size, passed to DrawGraph as its width and height.
    TheTextLayerCalls.GetGraphExtent(graph, &width, &height);
    DrawGraph(pass, graph, width, height, true);
}

void DrawRubyString(Pass& pass, int x, int y, const std::string& ruby, int font) {
    const int a = AlignmentOffset(pass);
    // Same x as ItemX, with the alignment offset added inside the clamped sum.
    const int left = Sum(pass.text.OriginX, a, pass.scaled ? ToInt(pass.zoomX * x) : x);
    DrawString(pass, left, y, ruby, TextColour(pass.text.ColourNumber), font);
}

// Base text, ",", ruby text, "]": the ruby is drawn small over the base, centred when wider,
// spread evenly otherwise; the whole group shows at once when it is reached.
void DrawRubyGroup(Pass& pass) {
    TextState& text = pass.text;
    pass.lineHeightSoFar = std::max(pass.lineHeightSoFar, text.FontSize);
    // A measure pass records the line before the group is taken, so the line exists even if the
    // group is empty.
    if (!pass.draw)
        text.RecordLineMetrics(pass.lineHeightSoFar);
    // The base font is fixed before FontSize is changed for the ruby.
    const int baseFont = CurrentFont(pass);
    const int savedSize = text.FontSize;
    const int savedColour = text.ColourNumber;
    const int baseLeft = text.PenX;
    for (const std::string& character : TakeCharactersUntil(text, ',')) {
        if (pass.draw)
            DrawString(pass, Sum(ItemX(pass, text.PenX), AlignmentOffset(pass)),
                       ItemY(pass, pass.lineHeightSoFar - text.FontSize), character,
                       TextColour(text.ColourNumber), baseFont);
        const int bytes = static_cast<int>(character.size());
        const int width =
            TheTextLayerCalls.MeasureTextWidthWithFont(character.c_str(), bytes, baseFont, 0);
        // Negative advances are raised to 0, so the base text never moves the pen left and
        // baseWidth is never negative.
        text.PenX += std::max(0, Advance(pass, width, bytes));
    }
    // Ruby size is 10 when the tile-size flag is 32, otherwise 5; it is restored from savedSize
    // below.
    text.FontSize = GameFlag(kTileSizeFlag) == 32 ? 10 : 5;
    const int rubyFont = CurrentFont(pass);
    // The base text's top is lineHeightSoFar - savedSize below the pen's line top; the ruby sits
    // its own scaled height above that. The zoom is applied even when the pass is unscaled, where
    // it is 1.
    const int rubyTop = Sum(
        text.OriginY, ToInt(pass.zoomY * (static_cast<double>(text.PenY) + pass.lineHeightSoFar -
                                          savedSize - HalfScale(pass, text.FontSize))));
    const std::vector<std::string> characters = TakeCharactersUntil(text, ']');
    std::string ruby;
    for (const std::string& character : characters)
        ruby += character;
    const int rubyWidth = TheTextLayerCalls.MeasureTextWidthWithFont(
        ruby.c_str(), static_cast<int>(ruby.size()), rubyFont, 0);
    text.ColourNumber = kRubyColour;
    if (pass.draw) {
        const int baseWidth = text.PenX - baseLeft;
        const int count = static_cast<int>(characters.size());
        // Example: base from 100 to 140 and ruby 60 wide; the ruby starts at 120 - 30 = 90.
        if (rubyWidth > baseWidth) {
            DrawRubyString(pass, (baseLeft + text.PenX) / 2 - rubyWidth / 2, rubyTop, ruby,
                           rubyFont);
        } else {
            for (int i = 0; i < count; ++i) {
                const std::string& character = characters[static_cast<std::size_t>(i)];
                const int width = TheTextLayerCalls.MeasureTextWidthWithFont(
                    character.c_str(), static_cast<int>(character.size()), rubyFont, 0);
                // Each ruby character gets an equal slot of the base. Example: base 60 wide with 3
                // characters gives slots starting at 0, 20 and 40, each character centred in its
                // 20. With no ruby characters the loop does not run, so count never divides.
                const int left = baseLeft + baseWidth * i / count;
                DrawRubyString(pass, left + (baseWidth / count - width) / 2, rubyTop, character,
                               rubyFont);
            }
        }
        // Progress jumps to the end of the group so the whole group is revealed at once.
        text.Progress = std::max(text.Progress, static_cast<double>(text.ByteIndex));
    }
    text.ColourNumber = savedColour;
    text.FontSize = savedSize;
    if (!pass.draw)
        text.RecordLineMetrics(pass.lineHeightSoFar);
}

using CodeHandler = void (*)(Pass& pass, int value);

void IgnoreCode(Pass&, int) {}

// Indexed by code byte like kCodeShapes; each handler gets the value that its shape decoded.
const std::array<CodeHandler, 26> kCodeHandlers{{
    IgnoreCode,
    [](Pass& pass, int) { DrawCharacter(pass, "\\"); },
    [](Pass& pass, int value) {
        // Numbers above the last colour are cut to it. A Base112 value is never negative.
        const int last = std::max<int>(0, Colours().size() - 1);
        pass.text.ColourNumber = std::min(value, last);
    },
    [](Pass& pass, int value) {
        pass.text.FontSize = ClampFontSize(value);
        pass.lineHeightSoFar = std::max(pass.lineHeightSoFar, pass.text.FontSize);
    },
    [](Pass& pass, int value) { pass.lineHeightSoFar = value; },
    [](Pass& pass, int) { pass.text.EdgeOn = 1; },
    [](Pass& pass, int) { pass.text.EdgeOn = 0; },
    [](Pass& pass, int value) { pass.spacingReduction = value; },
    IgnoreCode,
    [](Pass& pass, int) { DrawRubyGroup(pass); },
    [](Pass& pass, int) { pass.revealAll = true; },
    [](Pass& pass, int) { pass.revealAll = false; },
    [](Pass& pass, int value) {
        // Only a draw pass sets the speed; 0 and 65535 (both value bytes 13) select the
        // interpreter's default.
        if (pass.draw)
            pass.text.Speed =
                value == 0 || value == 65535 ? TheMainInterpreter.StringPictureSpeed : value;
    },
    IgnoreCode,
    [](Pass& pass, int) {
        TextState& text = pass.text;
        // Fires once per position: after this, TimedWaitEnd is one past the code's end, so a later
        // pass reaching the same code sees ByteIndex not above it. Example: ByteIndex 40 sets
        // TimedWaitEnd 41, and while frames remain PassStops ends passes once a byte beyond 40 is
        // taken.
        if (pass.draw && text.ByteIndex > text.TimedWaitEnd) {
            text.TimedWaitEnd = text.ByteIndex + 1;
            text.TextWaitFrames = kTimedWaitFrames;
        }
    },
    [](Pass& pass, int) {
        TextState& text = pass.text;
        // Choice layouts ignore key waits; KeyWaitPosition keeps one wait from firing again on
        // later passes.
        if (pass.draw && text.ChoiceLayout == 0 && text.ByteIndex > text.KeyWaitPosition) {
            text.KeyWaitPosition = text.ByteIndex;
            text.KeyWaitReached = 1;
        }
    },
    [](Pass& pass, int) {
        if (pass.draw)
            pass.text.CloseWithoutKey = 1;
    },
    [](Pass& pass, int value) { pass.text.FontSlot = std::clamp(value, 0, 3); },
    [](Pass& pass, int value) { pass.lineSpacing = value; },
    [](Pass& pass, int) { pass.alignment = 0; },
    [](Pass& pass, int) { pass.alignment = 1; },
    [](Pass& pass, int) { pass.alignment = 2; },
    DrawIcon,
    [](Pass& pass, int) { DrawInlineImage(pass); },
    IgnoreCode,
    IgnoreCode,
}};

// The code byte at ByteIndex and its value bytes.
void HandleControlCode(Pass& pass) {
    TextState& text = pass.text;
    const std::string& bytes = text.WorkingText;
    const auto length = static_cast<int>(bytes.size());
    // An escape byte at the very end of the text ends the pass.
    if (text.ByteIndex >= length) {
        pass.ended = true;
        return;
    }
    const auto code = static_cast<unsigned char>(bytes[static_cast<std::size_t>(text.ByteIndex)]);
    ++text.ByteIndex;
    // The escape and code bytes are counted so that they do not use up reveal progress.
    text.ControlBytes += 2;
    // Unknown codes consume only the escape and code bytes and have no effect.
    if (code >= kCodeShapes.size())
        return;
    const CodeShape& shape = kCodeShapes[code];
    const int valueBytes = shape.valueBytes;
    // Value bytes cut off by the end of the text end the pass without running the handler.
    if (text.ByteIndex + valueBytes > length) {
        pass.ended = true;
        return;
    }
    const auto byteAt = [&](int offset) {
        return offset < valueBytes ? static_cast<unsigned char>(
                                         bytes[static_cast<std::size_t>(text.ByteIndex + offset)])
                                   : static_cast<unsigned char>(0);
    };
    const int value = shape.decode(byteAt(0), byteAt(1));
    text.ByteIndex += valueBytes;
    // Codes 22, 24 and 25 count none of their value bytes here, so those bytes use reveal progress
    // like text.
    text.ControlBytes += shape.countedValueBytes;
    kCodeHandlers[code](pass, value);
}

void StartPass(Pass& pass) {
    TextState& text = pass.text;
    // A new source text resets the state; otherwise progress and wait positions carry over between
    // passes.
    if (text.SourceText != text.LaidOutText)
        text.ResetText();
    text.ByteIndex = 0;
    text.ColourNumber = 0;
    text.FontSlot = 0;
    text.EdgeOn = 0;
    text.FontSize = ClampFontSize(TheMainInterpreter.DefaultFontSize);
    // Makes sure the default font at slot 0 without edge is in the cache before the first
    // character.
    GetCachedFont(TheTextResources, 0, text.FontSize, kTextThickness, 0);
    text.PenX = 0;
    text.PenY = 0;
    text.LineIndex = 0;
    text.ControlBytes = 0;
    pass.charSpacing = GameFlag(kCharSpacingFlag);
    // Example: ZoomFactor 2 gives Scale 4 at SizeFactor 100 and 2 at SizeFactor 200.
    text.Scale = 2 * ZoomFactor / (TheTextResources.SizeFactor == 200 ? 2 : 1);
}

// Steps that end the pass right after a character's (or a code's first) byte was taken.
bool PassStops(Pass& pass) {
    TextState& text = pass.text;
    // While revealAll is set, progress follows the non-control bytes taken so far.
    if (pass.draw && pass.revealAll)
        text.Progress =
            std::max(text.Progress, static_cast<double>(text.ByteIndex - text.ControlBytes));
    // Example: Progress 10.5 and ControlBytes 4 end the pass when a step takes ByteIndex to 15;
    // that step's character is not handled.
    if (pass.draw && !pass.revealAll &&
        text.ByteIndex > static_cast<long long>(text.Progress) + text.ControlBytes)
        return true;
    // A reached key wait ends every pass at the first byte past it.
    if (text.KeyWaitReached != 0 && text.KeyWaitPosition < text.ByteIndex)
        return true;
    // While timed-wait frames remain, the pass ends once ByteIndex passes TimedWaitEnd - 1.
    return text.TextWaitFrames > 0 && text.TimedWaitEnd - 1 < text.ByteIndex;
}

}  // namespace

void RenderText(TextState& textState, int drawFlag, double zoomX, double zoomY) {
    // An empty source returns before any state is touched.
    if (textState.SourceText.empty())
        return;
    // Before the fonts are set up the factor is 0; the text is then drawn at its own size.
    const int factor = std::max(1, TheTextResources.SizeFactor / 100);
    zoomX *= factor;
    zoomY *= factor;
    // The factor is applied before scaled is decided, so SizeFactor 200 makes every pass scaled.
    Pass pass{textState, drawFlag != 0, zoomX, zoomY, !(zoomX == 1.0 && zoomY == 1.0)};
    // Builds the colour table before the first code can read it.
    Colours();
    StartPass(pass);
    const int length = static_cast<int>(textState.WorkingText.size());
    // The loop also ends when a control code is cut off by the end of the text.
    while (textState.ByteIndex < length && !pass.ended) {
        const std::string character = TakeCharacter(textState);
        if (PassStops(pass))
            break;
        if (character.size() == 2)
            DrawCharacter(pass, character);
        else if (character[0] == '\x01')
            HandleControlCode(pass);
        else if (character[0] == '\n')
            StartNewLine(pass);
        else if (character[0] != '\r')
            DrawCharacter(pass, character);
    }
}

// Works on the coded string alone and touches no TextState.
std::string VisibleText(const std::string& coded) {
    std::string visible;
    std::size_t at = 0;
    // The characters up to a terminator, which is passed over.
    const auto takeUntil = [&](char terminator) {
        std::string run;
        while (at < coded.size()) {
            const std::size_t length =
                IsShiftJisLeadByte(static_cast<unsigned char>(coded[at])) && at + 1 < coded.size()
                    ? 2
                    : 1;
            if (length == 1 && coded[at] == terminator) {
                ++at;
                break;
            }
            run += coded.substr(at, length);
            at += length;
        }
        return run;
    };
    while (at < coded.size()) {
        const auto byte = static_cast<unsigned char>(coded[at]);
        if (IsShiftJisLeadByte(byte) && at + 1 < coded.size()) {
            visible += coded.substr(at, 2);
            at += 2;
            continue;
        }
        ++at;
        if (byte != '\x01') {
            if (byte != '\r')
                visible += static_cast<char>(byte);
            continue;
        }
        // An escape at the very end is dropped.
        if (at >= coded.size())
            break;
        const auto code = static_cast<unsigned char>(coded[at++]);
        // Value bytes are skipped without being decoded; this may move past the end, which the
        // loop condition handles.
        if (code < kCodeShapes.size())
            at += static_cast<std::size_t>(kCodeShapes[code].valueBytes);
        if (code == kEscapedBackslashCode) {
            visible += '\\';
        } else if (code == kRubyCode) {
            // For a ruby group only the base text before "," is kept; the ruby up to "]" is read
            // and dropped.
            visible += takeUntil(',');
            takeUntil(']');
        } else if (code == kInlineImageCode) {
            takeUntil(']');
        }
    }
    return visible;
}

void ResetTextColourTable() {
    // The next Colours call rebuilds the table from the database.
    TextColourTable.reset();
}

}  // namespace game
