/*
 * Drives the font table's lifetime around the graphics side. Starting clears the table and the
 * standard font's settings, then resets. A reset frees the font in every slot and makes only the
 * standard font again: from its recorded face, size, thickness, type, charset, edge size and
 * italic when its handle was live, or from fixed defaults otherwise. Ending resets and then frees
 * the standard font. RecreateAllFonts instead keeps every slot: each font is freed and made again
 * in the same slot with the same check number, and its character gap is put back.
 */
#include "layer/media/fonts/font_system.h"

#include <cstring>

#include "layer/core/layer_api.h"
#include "layer/core/log/layer_log.h"
#include "layer/media/fonts/font_table.h"
#include "layer/media/fonts/font_texts.h"
#include "layer/media/media_services.h"

namespace layer {
namespace {

// What re-makes a font: the arguments of its creation and its character gap.
struct FontRecipe {
    char face[kFontRecordFaceSize];
    int check_number;
    int type;
    int charset_index;
    int size;
    int thickness;
    int edge_size;
    int italic;
    int character_gap;
};

// A copy is needed because the record it reads is freed before the font is made again, while the
// recipe must outlive it.
FontRecipe RecipeOf(const FontRecord& record) {
    FontRecipe recipe{};
    std::memcpy(recipe.face, record.face_name, kFontRecordFaceSize);
    recipe.check_number = record.check_number;
    recipe.type = record.type;
    recipe.charset_index = record.charset_index;
    recipe.size = record.size;
    recipe.thickness = record.thickness;
    recipe.edge_size = record.edge_size;
    recipe.italic = record.italic;
    recipe.character_gap = record.character_gap;
    return recipe;
}

// Frees the standard font too. FontHandleInSlot gives -1 for an empty slot, and FreeFontHandle
// refuses a negative handle with -1, so empty slots pass untouched.
void FreeAllFonts() {
    for (int slot = 0; slot < kFontSlotCount; ++slot) {
        FreeFontHandle(FontHandleInSlot(slot));
    }
}

}  // namespace

int ResetFontSystem() {
    // Refuses with -1 before anything is freed when there is no screen to make fonts for.
    if (GraphicsNotReady() != 0) {
        return -1;
    }
    WriteLog(kFontResetStartText);
    IncreaseLogIndent();
    // Null for a dead handle, and also right after StartFontSystem, where the handle is 0 and
    // every slot is empty; the defaults below are then used.
    const FontRecord* standard = GetFontRecord(standard_font_settings.handle);
    const bool remembered = standard != nullptr;
    // Taken before FreeAllFonts frees the record it reads.
    const FontRecipe recipe = remembered ? RecipeOf(*standard) : FontRecipe{};
    FreeAllFonts();
    // The two trailing -1 arguments ask for no particular slot or check number, unlike
    // RecreateAllFonts, so the new handle is stored back here. With no record the font is empty
    // face, size 16, thickness 6.
    standard_font_settings.handle =
        remembered
            ? CreateFontToHandle(recipe.face, recipe.size, recipe.thickness, recipe.type,
                                 recipe.charset_index, recipe.edge_size, recipe.italic, -1, -1)
            : CreateFontToHandle("", 16, 6, -1, -1, -1, 0, -1, -1);
    DecreaseLogIndent();
    WriteLog(kFontResetDoneText);
    return 0;
}

// Empties the table, puts the standard font's settings to their defaults and makes it.
int StartFontSystem() {
    font_table = FontTable{};
    standard_font_settings = StandardFontSettings{};
    standard_font_settings.handle = 0;
    ResetFontSystem();
    return 0;
}

int EndFontSystem() {
    ResetFontSystem();
    // The reset leaves only the standard font, if any, in the table; freeing it here leaves no
    // slot owned.
    FreeFontHandle(standard_font_settings.handle);
    return 0;
}

int RecreateAllFonts() {
    for (int slot = 0; slot < kFontSlotCount; ++slot) {
        const FontRecord* record = font_table.slots[slot];
        if (record == nullptr) {
            continue;
        }
        // Taken before the free, which releases the record.
        const FontRecipe recipe = RecipeOf(*record);
        FreeFontHandle(FontHandleInSlot(slot));
        // Passing the old slot and check number gives the new font the same handle value as the
        // old one.
        const int handle = CreateFontToHandle(recipe.face, recipe.size, recipe.thickness,
                                              recipe.type, recipe.charset_index, recipe.edge_size,
                                              recipe.italic, slot, recipe.check_number);
        // The gap is not a creation argument, so it is set afterwards, and only when the font was
        // actually made.
        if (TestFontHandle(handle) != 0) {
            SetFontCharacterGap(recipe.character_gap, handle);
        }
    }
    return 0;
}

}  // namespace layer
