/*
 * Shared character helpers: game-flag lookup and defaults, immediate placement that reports and
 * clamps outside positions, the moving test, and conversion of quarter-pixel positions into screen
 * pixels through the view's scroll. A character counts as moving while its drawn position differs
 * from 2 x TileSize quarter pixels per half tile of its position.
 */
#include "game/map/characters/map_character.h"

#include <cstdlib>

#include "game/core/messages/error_box.h"
#include "game/core/messages/format_text.h"
#include "game/core/settings/display_scale.h"
#include "game/core/settings/game_info.h"
#include "game/map/characters/map_character_texts.h"
#include "game/map/map_state/map_state.h"
#include "game/map/tiles/tile_queries.h"

namespace game {
namespace {

// Quarter pixels of half tiles.
int QuartersOf(int halfTiles) {
    return 2 * TileSize * halfTiles;
}

// Jump height in pixels, a parabola over the jump: zero when jumpRemaining is 0 or 2j, greatest
// halfway through. Example: j = 8 and TileSize 16 give 3 x 64 / 10 = 19 at the top.
int Arc(const MapCharacter& character) {
    const int j = character.jumpHalfLength;
    const int d = std::abs(character.jumpRemaining - j);
    return (3 * j * j - 3 * d * d) / (160 / TileSize);
}

// Raises v by span until it is not negative.
int RaiseOntoScreen(int v, int span) {
    // Ceiling division adds just enough spans: v = -5 with span 320 gives 315.
    if (span <= 0 || v >= 0)
        return v;
    return v + ((-v + span - 1) / span) * span;
}

int ScreenYWithout(const MapCharacter& character, int lift, bool wrap) {
    const MapState& mapState = TheMapState;
    // Quarter pixels divided by 4 give pixels. Adding TileSize moves to the bottom of the tile,
    // and lift raises the sprite.
    int y = (character.pixelY - mapState.scrollY) / 4 + TileSize - lift;
    if (wrap && mapState.loopsVertically != 0)
        y = RaiseOntoScreen(y, GetMapHeight() * TileSize);
    return y + character.screenOffsetY;
}

}  // namespace

MapCharacter::MapCharacter() {
    // When flag 1 is missing the fallback is 8, so the sheet counts as eight-direction by default.
    eightDirectionSheet = GameFlag(1, 8) == 8;
    ApplyCharacterSettings(*this);
}

int GameFlag(int index, int fallback) {
    const auto& flags = TheGameInfo.gameFlags;
    // A negative index turns into a huge size_t and so takes the fallback.
    return static_cast<std::size_t>(index) < flags.size() ? flags[static_cast<std::size_t>(index)]
                                                          : fallback;
}

void ApplyCharacterSettings(MapCharacter& character) {
    character.twoRow = GameFlag(9, 0) == 1;
    character.stepSize = GameFlag(8, 0) == 1 ? 2 : 1;
    const int patterns = GameFlag(7, 3);
    // Only 3 or 5 patterns reset the stand frame to the middle one, 1 or 2; any other count keeps
    // the defaults.
    if (patterns == 3 || patterns == 5)
        character.standPattern = character.animationBase = static_cast<std::int16_t>(patterns / 2);
}

void PlaceCharacter(MapCharacter& character, int x, int y, int half) {
    const int width = GetMapWidth();
    const int height = GetMapHeight();
    const int unit = half + 1;
    // unit turns half tiles back into tiles for the bounds test. Example: half 1, width 20 and x =
    // 45 give 22, so x is clamped to 38.
    if (x / unit >= width || y / unit >= height) {
        ShowErrorBox(FormatText(kPlacedOutside, x, y, TheMapState.mapNumber),
                     FormatText(kClampedInside, width - 1, height - 1), "");
        if (x / unit >= width)
            x = half != 0 ? 2 * (width - 1) : width - 1;
        if (y / unit >= height)
            y = half != 0 ? 2 * (height - 1) : height - 1;
    }
    // Remainders by 0 are left out: a map without tiles keeps the position as given.
    character.x = (width > 0 ? x % (2 * width) : x) * (2 - half);
    character.y = (height > 0 ? y % (2 * height) : y) * (2 - half);
    character.pixelX = QuartersOf(character.x);
    character.pixelY = QuartersOf(character.y);
    // Placement clears any remembered facing and leaves the pixels equal to the position, so the
    // character is not moving.
    character.rememberedDirection = 0;
}

bool CheckCharacterMoving(MapCharacter& character) {
    character.moving =
        character.pixelX != QuartersOf(character.x) || character.pixelY != QuartersOf(character.y);
    return character.moving != 0;
}

bool WasCharacterMoving(MapCharacter& character) {
    // Reports moving for one more call after the glide ends, and keeps this call's state for the
    // next call.
    const bool result = character.moving != 0 || character.wasMoving != 0;
    character.wasMoving = character.moving;
    return result;
}

int GetCharacterScreenX(const MapCharacter& character, bool wrap) {
    const MapState& mapState = TheMapState;
    int x = (character.pixelX - mapState.scrollX) / 4 + TileSize / 2;
    if (wrap && mapState.loopsHorizontally != 0)
        x = RaiseOntoScreen(x, GetMapWidth() * TileSize);
    return x + character.screenOffsetX;
}

int GetCharacterScreenY(const MapCharacter& character, bool wrap) {
    return ScreenYWithout(character, character.lift + Arc(character), wrap);
}

int GetCharacterFootScreenY(const MapCharacter& character, bool wrap) {
    return ScreenYWithout(character, 0, wrap);
}

int GetTileTagUnder(const MapCharacter& character) {
    return GetTileTagAt(TheMapState, character.x, character.y);
}

}  // namespace game
