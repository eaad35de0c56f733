/*
 * Keeps a CharacterSprite in step with the MapCharacter it draws, which is the hero, a party
 * member or a map event found by index, and paints it. A refresh reloads the sheet only when the
 * graphic or tile set changes. It then reloads the shadow when needed and picks cells from the
 * direction and pattern. DrawCharacterSprite refreshes first, then works out screen positions,
 * looping wraps, culling and zoom. It paints the shadow, then the body, either plain, split for
 * bushes or flashed. A graphic number of 0 or more takes a tile from the map's base image. A
 * negative number means a file sheet whose layout is read from marks in its name.
 */
#include "game/map/characters/character_sprite.h"

#include <algorithm>
#include <array>

#include "game/core/data_files/shift_jis_byte_kind.h"
#include "game/core/databases/database.h"
#include "game/core/settings/display_scale.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/characters/map_character.h"
#include "game/map/characters/party.h"
#include "game/map/map_state/map_state.h"
#include "game/map/tiles/tile_queries.h"
#include "game/map/tiles/tile_set.h"
#include "game/map/view/image_cache.h"
#include "game/map/view/screen_tone.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

// Database type 9 holds shadow image names. A first page byte of 255, or no page bytes at all,
// means no shadow.
constexpr int kShadowNamesType = 9;
constexpr int kNoShadow = 255;
constexpr int kRows = 4;
constexpr int kLayers = 3;

// Layer blend modes of the blend kinds 0 (translucent) to 3 (multiply).
constexpr std::array<int, 4> kBlendModes = {1, 2, 3, 11};

// Walking patterns per direction, read from game flag 7. Five patterns switch to the longer cycle
// in character_motion.cpp.
int Patterns() {
    return GameFlag(7, 3);
}

bool ShadowsOn() {
    return GameFlag(5, 1) == 1;
}

bool Contains(const std::string& name, const char* text) {
    return name.find(text) != std::string::npos;
}

// "T.png" marks a stand column only where the T is a character of its own, not the trail
// byte of a two-byte one.
bool HasStandColumnMark(const std::string& name) {
    // Checks every occurrence of each mark, not only the first. It accepts a match only when
    // GetShiftJisByteKind reports the byte at "T" as a single-byte character.
    for (const char* mark : {"T.png", "T.PNG"}) {
        for (auto at = name.find(mark); at != std::string::npos; at = name.find(mark, at + 1)) {
            if (GetShiftJisByteKind(name, at) == kSingleByte)
                return true;
        }
    }
    return false;
}

// A single image loads as one cell. If any other sheet fails to load, loadFailed is set, and every
// later refresh and draw of this sprite then stops early. Cells divide the image into the layout's
// columns and four rows. The anchor sits at bottom centre.
void LoadFileSheet(CharacterSprite& sprite, const MapCharacter& character) {
    const SheetLayout layout =
        ChooseSheetLayout(sprite.graphicName, Patterns(), character.eightDirectionSheet != 0);
    sprite.sheetKind = layout.kind;
    sprite.columns = layout.columns;
    ImageCache& cache = TheImageCache;
    const bool single = layout.kind == CharacterSprite::kSingleImage;
    const bool loaded =
        cache.LoadGraphic(sprite.graphicName, single ? 1 : layout.columns, single ? 1 : kRows, 0);
    sprite.sheet = cache.FindGraphic(sprite.graphicName);
    if (!loaded && !single) {
        sprite.loadFailed = 1;
        return;
    }
    int width = 0;
    int height = 0;
    layer::GetGraphExtent(cache.GraphicHandle(sprite.sheet, 0), &width, &height);
    sprite.cellWidth = single ? width : width / layout.columns;
    sprite.cellHeight = single ? height : height / kRows;
    sprite.anchorX = sprite.cellWidth / 2;
    sprite.anchorY = sprite.cellHeight;
}

void LoadTileGraphic(CharacterSprite& sprite) {
    ImageCache& cache = TheImageCache;
    const std::string& name = TheMapState.baseImageName;
    cache.LoadGraphic(name, TileSize, TileSize, ImageCache::kCellSizes);
    sprite.sheet = cache.FindGraphic(name);
    // Cells are counted from 1, so tile graphic n is cell n + 1.
    sprite.cell = sprite.graphicNumber + 1;
    sprite.anchorX = TileSize / 2;
    sprite.anchorY = TileSize;
    sprite.cellWidth = sprite.cellHeight = TileSize;
    sprite.columns = 8;
}

// Returns whether a file sheet was loaded.
bool ReloadSheet(CharacterSprite& sprite, const MapCharacter& character) {
    // Nothing reloads unless the tile set changed or the graphic number or name differs from the
    // copy held in the sprite.
    if (TheScreenState.tileSetChanged == 0 && character.graphicNumber == sprite.graphicNumber &&
        character.graphicName == sprite.graphicName)
        return false;
    sprite.graphicNumber = character.graphicNumber;
    sprite.graphicName = character.graphicName;
    if (sprite.graphicNumber >= 0) {
        LoadTileGraphic(sprite);
        return false;
    }
    sprite.sheetKind = CharacterSprite::kStandard;
    sprite.columns = 2 * Patterns();
    if (sprite.graphicName.empty()) {
        // An empty name leaves no sheet. It still reports a reload, so the shadow is recomputed.
        sprite.sheet = sprite.shadowSheet = -1;
        return true;
    }
    LoadFileSheet(sprite, character);
    return true;
}

void ReloadShadow(CharacterSprite& sprite, MapCharacter& character, bool sheetReloaded) {
    const int shadow = character.pageBytes.empty() ? kNoShadow : character.pageBytes[0];
    // The shadow is skipped when the sheet is unchanged and either the shadow number is unchanged
    // or the character has no graphic name.
    if (!sheetReloaded && (character.appliedShadow == shadow || character.graphicName.empty()))
        return;
    character.appliedShadow = static_cast<std::int16_t>(shadow);
    // Eight-direction sheets get 2 * patterns shadow columns, others get patterns. With three
    // patterns that is 6 or 3.
    sprite.shadowColumns = 2 * Patterns() / (character.eightDirectionSheet != 0 ? 1 : 2);
    sprite.shadowSheet = -1;
    if (shadow == kNoShadow || !ShadowsOn())
        return;
    const std::string name = SysDataBase.ReadDBString(kShadowNamesType, shadow, 0);
    if (name.empty())
        return;
    ImageCache& cache = TheImageCache;
    cache.LoadGraphic(name, sprite.shadowColumns, kRows, 0);
    sprite.shadowSheet = cache.FindGraphic(name);
    int width = 0;
    int height = 0;
    layer::GetGraphExtent(cache.GraphicHandle(sprite.shadowSheet, 0), &width, &height);
    sprite.shadowAnchorX = width / std::max(1, sprite.shadowColumns) / 2;
    sprite.shadowAnchorY = height / kRows;
}

// Rows come from the direction: 2, 4, 6 and 8 give rows 0 to 3. On an eight-direction sheet the
// odd digits 1, 3, 7 and 9 also give rows 0 to 3, in the right half. For example, with 6 columns,
// direction 9 and pattern 1, the cell is 3 * 6 + 1 + 3 + 1 = 23.
void ChooseCells(CharacterSprite& sprite, MapCharacter& character) {
    if (sprite.graphicNumber >= 0)
        return;
    if (sprite.sheetKind == CharacterSprite::kSingleImage) {
        sprite.cell = 1;
        return;
    }
    const int d = character.direction;
    const int p = character.pattern;
    const int k = sprite.columns;
    const int s = sprite.shadowColumns;
    const bool rightHalf = character.eightDirectionSheet != 0 && d % 2 == 1;
    const int row = rightHalf ? (d <= 3 ? (d - 1) / 2 : (d - 3) / 2) : (d - 2) / 2;
    int column = p;
    // A stand-column sheet uses column 0 while standing and p + 1 while moving. A double sheet
    // puts the moving cells Patterns() columns to the right of the standing ones.
    if (sprite.sheetKind == CharacterSprite::kStandColumn)
        column = WasCharacterMoving(character) ? p + 1 : 0;
    else if (sprite.sheetKind == CharacterSprite::kDoubleSheet)
        column = p + (WasCharacterMoving(character) ? Patterns() : 0);
    sprite.cell = row * k + column + (rightHalf ? k / 2 : 0) + 1;
    sprite.shadowCell = row * s + p + (rightHalf ? s / 2 : 0) + 1;
}

// The cell's place in the whole image, for part draws.
struct CellSource {
    int graph;
    int x;
    int y;
};
// Turns the 1-based cell into its pixel origin using the cache's cell count across. For 6 across,
// cell 23 gives n = 22, so x = 4 cell widths and y = 3 cell heights.
CellSource SourceOf(const CharacterSprite& sprite) {
    const ImageCache& cache = TheImageCache;
    const int across = std::max(1, cache.CellCountX(sprite.sheet));
    const int n = sprite.cell - 1;
    return {cache.GraphicHandle(sprite.sheet, 0), (n % across) * sprite.cellWidth,
            (n / across) * sprite.cellHeight};
}

// Where the cell goes after zoom, in unscaled screen pixels.
struct Placement {
    int x;
    int y;
    int foot;
    int anchorX;
    int anchorY;
    int shadowAnchorX;
    int shadowAnchorY;
    int tile;
    // Set when the display ZoomFactor is not 1 or the map zoom is not 100. Stretched draws
    // multiply every coordinate by ZoomFactor.
    bool stretched;
};

// Scales v's distance from the centre. For v = 200, centre 160 and 150 percent: 200 + 40 * 50 /
// 100 = 220.
int ZoomAbout(int v, int centre, int percent) {
    return v + (v - centre) * (percent - 100) / 100;
}

Placement Place(const CharacterSprite& sprite) {
    const MapState& mapState = TheMapState;
    const int p = mapState.zoomPercent;
    return {ZoomAbout(sprite.screenX, mapState.zoomCentreX, p),
            ZoomAbout(sprite.screenY, mapState.zoomCentreY, p),
            ZoomAbout(sprite.footY, mapState.zoomCentreY, p),
            sprite.anchorX * p / 100,
            sprite.anchorY * p / 100,
            sprite.shadowAnchorX * p / 100,
            sprite.shadowAnchorY * p / 100,
            TileSize * p / 100,
            ZoomFactor != 1 || p != 100};
}

// An unstretched draw paints the strip straight from the sheet. A stretched draw cuts the strip
// into a temporary sub-graph, stretches it into the scaled rectangle and removes it.
void PaintPart(const CharacterSprite& sprite, const Placement& at, int sourceY, int height, int top,
               int bottom) {
    const CellSource source = SourceOf(sprite);
    const int z = ZoomFactor;
    if (!at.stretched) {
        layer::PaintGraphPart(at.x - at.anchorX, top, source.x, source.y + sourceY,
                              sprite.cellWidth, height, source.graph, TransparentDrawFlag, 0);
        return;
    }
    const int part =
        layer::CreateSubGraph(source.x, source.y + sourceY, sprite.cellWidth, height, source.graph);
    layer::PaintGraphStretched((at.x - at.anchorX) * z, top * z, (at.x + at.anchorX) * z,
                               bottom * z, part, TransparentDrawFlag);
    layer::RemoveGraph(part, 0);
}

// The cell once, whole or with its feet in the bush; upperMode is the blend of the upper part.
void PaintBody(const CharacterSprite& sprite, const Placement& at, bool bush, int upperMode,
               int upperParameter) {
    const int z = ZoomFactor;
    if (!bush) {
        const int cell = TheImageCache.GraphicHandle(sprite.sheet, sprite.cell);
        if (at.stretched)
            layer::PaintGraphStretched((at.x - at.anchorX) * z, (at.y - at.anchorY) * z,
                                       (at.x + at.anchorX) * z, at.y * z, cell,
                                       TransparentDrawFlag);
        else
            layer::PaintGraph(at.x - at.anchorX, at.y - at.anchorY, cell, TransparentDrawFlag);
        return;
    }
    // The bottom half tile of the cell is drawn first, in the bush blend SetBlend chose. The rest
    // is drawn above it in the upper blend. The split point is measured from the cell top.
    const int split = sprite.cellHeight - TileSize / 2;
    PaintPart(sprite, at, split, TileSize / 2, at.y - at.tile / 2, at.y);
    layer::ChangeBlendMode(upperMode, upperParameter);
    PaintPart(sprite, at, 0, split, at.y - at.anchorY, at.y - at.tile / 2);
}

void PaintShadow(const CharacterSprite& sprite, const Placement& at) {
    const int shadow = TheImageCache.GraphicHandle(sprite.shadowSheet, sprite.shadowCell);
    if (shadow == -1 || !ShadowsOn())
        return;
    const int z = ZoomFactor;
    const int sx = at.shadowAnchorX;
    const int sy = at.shadowAnchorY;
    // Lift is how far the feet line lies below the drawn base. The shadow narrows by b and
    // flattens by a as the lift grows. For sx = 12 and lift 16: a = min(2, 6) = 2 and b = min(4,
    // 9) = 4.
    const int lift = at.foot - at.y;
    const int a = std::min(lift / 8, sx / 2);
    const int b = std::min(lift / 4, 4 * sx / 5);
    layer::PaintGraphStretched((at.x - sx + b) * z, (at.foot - sy + a) * z, (at.x + sx - b) * z,
                               (at.foot - a) * z, shadow, TransparentDrawFlag);
}

void SetBlend(int kind, int opacity, bool bush) {
    // Kinds outside 0 to 3 leave the current blend mode unchanged.
    if (kind < 0 || kind >= static_cast<int>(kBlendModes.size()))
        return;
    // A bushed lower part is drawn at a third of the opacity, so 255 becomes 85.
    const int divisor = bush ? 3 : 1;
    if (kind == 0 && opacity == 255 && !bush)
        layer::ChangeBlendMode(0, 255);
    else
        layer::ChangeBlendMode(kBlendModes[static_cast<std::size_t>(kind)], opacity / divisor);
}

// The upper part of a bushed character is drawn at full opacity in blend mode kind + 1.
int UpperBlendMode(int kind) {
    // This value goes to ChangeBlendMode directly, not through kBlendModes.
    return kind + 1;
}

void PaintFlash(const CharacterSprite& sprite, const MapCharacter& character, const Placement& at,
                bool bush) {
    // f is the remaining share of the flash in thousandths. e is computed in integers before it
    // becomes a double. For a channel of 255 at f = 500: e = 77, base = 255 and added = 196. For a
    // channel of 0 at f = 1000: e = -100, base = 0 and added = -255.
    const int f = character.flashRemaining * 1000 / std::max(1, character.flashLength);
    std::array<int, 3> base{};
    std::array<int, 3> added{};
    for (int channel = 0; channel < 3; ++channel) {
        const int v = (character.flashColour >> (16 - 8 * channel)) & 0xFF;
        const double e = (v - 100) * f / 1000;
        base[static_cast<std::size_t>(channel)] = static_cast<int>(std::min(255.0, 255 + 2.55 * e));
        added[static_cast<std::size_t>(channel)] = static_cast<int>(std::min(255.0, 2.55 * e));
    }
    // The body is drawn twice: first dimmed by base, then in blend mode 2 with the added
    // brightness. The screen tone is then reapplied to undo the brightness change.
    layer::ChangeBrightRgb(base[0], base[1], base[2]);
    PaintBody(sprite, at, bush, UpperBlendMode(sprite.blendKind), sprite.opacity);
    layer::ChangeBlendMode(2, 255);
    layer::ChangeBrightRgb(added[0], added[1], added[2]);
    PaintBody(sprite, at, bush, 2, sprite.opacity);
    ApplyScreenTone(TheMainInterpreter, false, false);
}

}  // namespace

// Refreshing in the constructor loads the sheet as soon as the sprite exists.
CharacterSprite::CharacterSprite(Owner owner, int index) : owner(owner), index(index) {
    RefreshCharacterSprite(*this);
}

// Party member sprites look up member index + 1. An event index outside the list gives nullptr.
MapCharacter* SpriteCharacter(const CharacterSprite& sprite) {
    switch (sprite.owner) {
        case CharacterSprite::Owner::kHero:
            return &TheParty;
        case CharacterSprite::Owner::kMember:
            return GetPartyCharacter(TheParty, sprite.index + 1);
        case CharacterSprite::Owner::kEvent:
            break;
    }
    auto& events = TheMapState.eventCharacters;
    return sprite.index >= 0 && static_cast<std::size_t>(sprite.index) < events.size()
               ? &events[static_cast<std::size_t>(sprite.index)]
               : nullptr;
}

// Traced with three patterns, not eight-way: a standard sheet has 3 columns, "T.png" gives 4 and
// "TX.png" gives 6. "TX.png" holds no "T.png". A "$.png" name overrides any of these with a single
// image.
SheetLayout ChooseSheetLayout(const std::string& name, int patterns, bool eightDirections) {
    SheetLayout layout{CharacterSprite::kStandard, 2 * patterns};
    if (HasStandColumnMark(name))
        layout = {CharacterSprite::kStandColumn, 2 * patterns + 2};
    else if (Contains(name, "TX.png") || Contains(name, "TX.PNG"))
        layout = {CharacterSprite::kDoubleSheet, 4 * patterns};
    if (!eightDirections)
        layout.columns /= 2;
    if (Contains(name, "$.png") || Contains(name, "$.PNG"))
        layout = {CharacterSprite::kSingleImage, 1};
    return layout;
}

// Tests the row below, y + 1, at columns x and x + 1. A layer counts only when both cells on that
// same layer have the bush attribute. Cells outside the map, and no map (-1), never count.
bool IsBushAt(const MapState& mapState, int x, int y) {
    if (mapState.mapNumber == -1)
        return false;
    auto bush = [&](int c, int layer) {
        if (!IsInsideMap(mapState, c, y + 1))
            return false;
        return (TileAttributeOf(mapState, GetTileIndexAt(mapState, c, y + 1, layer)) & kBush) != 0;
    };
    for (int layer = kLayers - 1; layer >= 0; --layer) {
        if (bush(x, layer) && bush(x + 1, layer))
            return true;
    }
    return false;
}

void RefreshCharacterSprite(CharacterSprite& sprite) {
    MapCharacter* character = SpriteCharacter(sprite);
    // Once set, loadFailed stops every later refresh of this sprite.
    if (character == nullptr || sprite.loadFailed != 0)
        return;
    const bool reloaded = ReloadSheet(sprite, *character);
    if (sprite.loadFailed != 0)
        return;
    // The cell size is copied onto the character for code that reads it there.
    character->spriteCellWidth = sprite.cellWidth;
    character->spriteCellHeight = sprite.cellHeight;
    ReloadShadow(sprite, *character, reloaded);
    ChooseCells(sprite, *character);
}

void DrawCharacterSprite(CharacterSprite& sprite) {
    RefreshCharacterSprite(sprite);
    MapCharacter* found = SpriteCharacter(sprite);
    if (found == nullptr || sprite.loadFailed != 0)
        return;
    const MapCharacter& character = *found;
    const MapState& mapState = TheMapState;
    sprite.screenX = GetCharacterScreenX(character, true) + mapState.shakeOffsetX;
    sprite.screenY = GetCharacterScreenY(character, true) + mapState.shakeOffsetY;
    sprite.footY = GetCharacterFootScreenY(character, true) + mapState.shakeOffsetY;
    sprite.drawOnTopValue = GetDrawOnTopValue(character);
    sprite.opacity = character.opacity;
    sprite.blendKind = character.blendKind;
    // Positions are still recorded when the sprite is invisible, but nothing is painted.
    if (sprite.opacity == 0)
        return;
    // A jumping character is never drawn as bushed.
    const bool bush = IsBushAt(mapState, character.x, character.y) && !IsJumping(character);
    SetBlend(sprite.blendKind, sprite.opacity, bush);
    if (TheImageCache.GraphicHandle(sprite.sheet, sprite.cell) == -1)
        return;
    const int t = TileSize;
    // On a looping map, a sprite past 20 tiles moves left by one map width. Vertically, screenY
    // and footY shift together into the range 1 to span.
    if (mapState.loopsHorizontally != 0 && sprite.screenX > 20 * t)
        sprite.screenX -= GetMapWidth() * t;
    if (mapState.loopsVertically != 0) {
        const int span = GetMapHeight() * t;
        const int shift = sprite.screenY > span ? -span : sprite.screenY < 1 ? span : 0;
        sprite.screenY += shift;
        sprite.footY += shift;
    }
    // Sprites wholly outside one tile either side of a 20-tile-wide view are skipped.
    if (sprite.screenX + sprite.anchorX < -t || sprite.screenX - sprite.anchorX > 21 * t)
        return;
    const Placement at = Place(sprite);
    // The shadow is painted before the body, so the body covers it.
    if (sprite.shadowSheet != -1)
        PaintShadow(sprite, at);
    if (character.flashRemaining >= 1)
        PaintFlash(sprite, character, at, bush);
    else
        PaintBody(sprite, at, bush, UpperBlendMode(sprite.blendKind), sprite.opacity);
}

}  // namespace game
