// The font cache and the font set-up of the message text.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/messages/error_box.h"
#include "game/core/settings/game_info.h"
#include "game/presentation/windows/font_cache_texts.h"
#include "game/presentation/windows/text_layer_calls.h"
#include "game/presentation/windows/text_resources.h"

namespace game {
namespace {

// "ＭＳ ゴシック": the face every slot falls back to.
constexpr char kFontFailure[] = "The font was not generable.";
// Each cache list has one entry per pixel size 0 to 249; larger sizes are never opened.
constexpr int kCacheSizes = 250;
// Once more than 35 fonts have been created, the next request resets all layer fonts before
// opening, so the count never passes 36.
constexpr int kCacheLimit = 35;
// Slots 0 to 3 take their faces from game strings 3 to 6.
constexpr int kFirstFaceString = 3;
// An index into the game flags that selects a row of kFontTypeSettings. A missing or out-of-range
// value keeps the current FontTypes and size factor 100.
constexpr int kFontTypeFlag = 14;

// The layer font types per font type setting: anti-aliased, plain, plain at half size.
struct FontTypeSetting {
    // plain is the layer type for edge 0 and outlined for edge 1; sizeFactor goes to SizeFactor.
    int plain;
    int outlined;
    int sizeFactor;
};
constexpr FontTypeSetting kFontTypeSettings[] = {{2, 3, 100}, {0, 1, 100}, {0, 1, 200}};

// Slot 4 passes this check, so callers that use faces must still reject it.
bool InCache(int slot, int pixelSize, int edge) {
    return slot >= 0 && slot <= 4 && (edge == 0 || edge == 1) && pixelSize >= 0 &&
           pixelSize < kCacheSizes;
}

// Lists come in pairs per slot with the edge varying fastest, so slot 2 with edge 1 is list 5. The
// lists must already hold kCacheSizes entries.
int& CacheEntry(TextResources& textResources, int slot, int pixelSize, int edge) {
    return textResources
        .FontCache[static_cast<std::size_t>(slot * 2 + edge)][static_cast<std::size_t>(pixelSize)];
}

// The charset is the slot's setting, or -1 on the retry after a failure.
int OpenFont(const TextResources& textResources, int slot, int pixelSize, int thickness, int edge,
             int charset) {
    return TheTextLayerCalls.OpenFontHandle(
        textResources.FontFaces[static_cast<std::size_t>(slot)].c_str(), pixelSize, thickness,
        textResources.FontTypes[static_cast<std::size_t>(edge)], charset, -1, 0, -1, -1);
}

}  // namespace

void GetCachedFont(TextResources& textResources, int slot, int pixelSize, int thickness, int edge) {
    // Pads the faces when SetupFonts has not run, so that indexing by slot stays in range.
    if (textResources.FontFaces.size() < 4)
        textResources.FontFaces.resize(4, kFallbackFace);
    TheTextLayerCalls.SetStandardFontFace(textResources.FontFaces[0].c_str(), -1);
    if (textResources.CreatedFontCount > kCacheLimit)
        ClearFontCache(textResources);
    // Slot 4 has a cache list but no face; the renderer never asks for it.
    if (!InCache(slot, pixelSize, edge) || slot > 3)
        return;
    // A cache that was never cleared has no entries yet.
    for (std::vector<int>& list : textResources.FontCache)
        list.resize(kCacheSizes, 0);
    // An entry of 0 means the font has not been opened yet.
    if (CacheEntry(textResources, slot, pixelSize, edge) != 0)
        return;
    const auto face = static_cast<std::size_t>(slot);
    int handle =
        OpenFont(textResources, slot, pixelSize, thickness, edge, textResources.FaceCharsets[face]);
    // The error box shows once per slot. The slot then keeps the fallback face for every later
    // size and edge.
    if (handle <= 0) {
        if (!textResources.FaceFailureShown[face]) {
            textResources.FaceFailureShown[face] = true;
            ShowErrorBox(textResources.FontFaces[face], kFontFailure, "");
        }
        textResources.FontFaces[face] = kFallbackFace;
        handle = OpenFont(textResources, slot, pixelSize, thickness, edge, -1);
    }
    CacheEntry(textResources, slot, pixelSize, edge) = handle;
    ++textResources.CreatedFontCount;
}

// Returns -1 outside the cache range, or 0 for an entry never opened or a list not yet sized. It
// opens nothing.
int CachedFontHandle(const TextResources& textResources, int slot, int pixelSize, int edge) {
    if (!InCache(slot, pixelSize, edge))
        return -1;
    const auto& list = textResources.FontCache[static_cast<std::size_t>(slot * 2 + edge)];
    return static_cast<std::size_t>(pixelSize) < list.size()
               ? list[static_cast<std::size_t>(pixelSize)]
               : 0;
}

// Resetting the layer fonts invalidates every stored handle, so all entries go back to 0.
void ClearFontCache(TextResources& textResources) {
    TheTextLayerCalls.ResetFonts();
    textResources.CreatedFontCount = 0;
    for (std::vector<int>& list : textResources.FontCache)
        list.assign(kCacheSizes, 0);
}

void SetupFonts(TextResources& textResources) {
    const std::vector<std::string>& strings = TheGameInfo.gameStrings;
    // An empty or missing game string gives that slot the fallback face.
    textResources.FontFaces.clear();
    for (std::size_t index = kFirstFaceString; index < kFirstFaceString + 4; ++index) {
        const bool given = index < strings.size() && !strings[index].empty();
        textResources.FontFaces.push_back(given ? strings[index] : kFallbackFace);
    }
    textResources.FaceCharsets.fill(0);
    textResources.FaceFailureShown.fill(false);
    // Handles opened with the old faces must not be reused.
    ClearFontCache(textResources);
    textResources.SizeFactor = 100;
    const std::vector<std::int8_t>& flags = TheGameInfo.gameFlags;
    const int setting = kFontTypeFlag < static_cast<int>(flags.size()) ? flags[kFontTypeFlag] : 0;
    if (setting >= 0 && setting < static_cast<int>(std::size(kFontTypeSettings))) {
        const FontTypeSetting& types = kFontTypeSettings[setting];
        textResources.FontTypes = {types.plain, types.outlined};
        textResources.SizeFactor = types.sizeFactor;
    }
    // The first call, with no buffer, gets the count; the second fills up to that many names, and
    // its result is clamped to 0 to count.
    const int count = TheTextLayerCalls.GetInstalledFontNames(nullptr, 0, 1);
    if (count <= 0)
        return;
    // Each name is a 64-byte field that may lack a terminator, so it is read with strnlen.
    std::vector<std::array<char, 64>> names(static_cast<std::size_t>(count));
    const int filled = std::clamp(TheTextLayerCalls.GetInstalledFontNames(
                                      reinterpret_cast<char(*)[64]>(names.data()), count, 1),
                                  0, count);
    // A slot whose face is an installed font name opens with charset -1; any other slot opens with
    // charset 0.
    for (std::size_t slot = 0; slot < 4; ++slot) {
        for (int name = 0; name < filled; ++name) {
            const std::array<char, 64>& entry = names[static_cast<std::size_t>(name)];
            if (textResources.FontFaces[slot] ==
                std::string(entry.data(), strnlen(entry.data(), 64)))
                textResources.FaceCharsets[slot] = -1;
        }
    }
}

}  // namespace game
