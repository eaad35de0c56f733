/*
 * Holds the global font table and maps font handles to the records in its slots. GetFontRecord
 * unpacks a handle's kind, check number and slot and checks each against the table. Every accessor
 * here goes through it and returns -1 or null for a dead handle. FreeFontHandle releases what a
 * record holds, raises its delete notice, frees it and empties the slot.
 */
#include "layer/media/fonts/font_table.h"

#include <cstring>

#include "layer/core/memory/handle_kinds.h"
#include "layer/core/memory/tracked_memory.h"
#include "layer/media/fonts/font_texture_services.h"
#include "layer/media/fonts/text_draw_services.h"
#include "layer/media/media_services.h"

namespace layer {

FontTable font_table;

int MakeFontHandle(int slot, int check_number) {
    return MakeLayerHandle(kFontHandleKind, check_number, slot);
}

FontRecord* GetFontRecord(int handle) {
    // A negative handle, or one whose kind bits (at bit 27) are not the font kind, is refused
    // first.
    if (handle < 0 || (handle & kHandleKindMask) != kFontHandleKind << 27) {
        return nullptr;
    }
    // The low 16 bits are the slot. For example, slot 5 with check number 3 reads 0x20030005: kind
    // 4 at bit 27, 3 at bit 16, 5 below.
    const int slot = handle & 0xFFFF;
    if (slot >= kFontSlotCount) {
        return nullptr;
    }
    FontRecord* record = font_table.slots[slot];
    // The check number must match as well, so a handle to a slot that has since been freed and
    // reused by another font is refused.
    if (record == nullptr || (record->check_number << 16) != (handle & kCheckNumberMask)) {
        return nullptr;
    }
    return record;
}

int TestFontHandle(int value) {
    return GetFontRecord(value) != nullptr ? 1 : 0;
}

int FontHandleInSlot(int slot) {
    const FontRecord* record = font_table.slots[slot];
    return record == nullptr ? -1 : MakeFontHandle(slot, record->check_number);
}

// The graphics side fills the fonts' services when its management first starts.
int GraphicsNotReady() {
    // With no service installed, the fonts count as not ready.
    return text_draw_services.graphics_not_ready == nullptr
               ? 1
               : text_draw_services.graphics_not_ready();
}

int FreeFontHandle(int handle) {
    FontRecord* record = GetFontRecord(handle);
    if (record == nullptr) {
        return -1;
    }
    // The face goes back to the glyph source first, then the cache memory, the work surface and
    // the texture are released.
    platform::CurrentGlyphSource().delete_font(record->face);
    if (record->cache_memory != nullptr) {
        FreeTracked(record->cache_memory);
    }
    if (record->work_surface != -1) {
        text_draw_services.delete_surface(record->work_surface);
        record->work_surface = -1;
    }
    font_texture_services.release_font_texture(*record);
    // The caller's int set through SetFontDeleteNotice turns 1 before the record is freed.
    if (record->delete_notice != nullptr) {
        *record->delete_notice = 1;
    }
    FreeTracked(record);
    // The slot comes from the handle already checked by GetFontRecord.
    font_table.slots[handle & 0xFFFF] = nullptr;
    return 0;
}

int SetFontDeleteNotice(int handle, int* notice) {
    FontRecord* record = GetFontRecord(handle);
    if (record == nullptr) {
        return -1;
    }
    record->delete_notice = notice;
    // A new notice starts at 0, so it reads 1 only after a later free.
    if (notice != nullptr) {
        *notice = 0;
    }
    return 0;
}

int SetFontCharacterGap(int gap, int handle) {
    FontRecord* record = GetFontRecord(handle);
    if (record == nullptr) {
        return -1;
    }
    record->character_gap = gap;
    return 0;
}

int QueryFontInfo(char* face, int* size, int* thickness, int handle) {
    const FontRecord* record = GetFontRecord(handle);
    if (record == nullptr) {
        return -1;
    }
    if (face != nullptr) {
        // Copies all kFontRecordFaceSize bytes, so the face buffer must hold that many.
        std::memcpy(face, record->face_name, kFontRecordFaceSize);
    }
    if (size != nullptr) {
        *size = record->size;
    }
    if (thickness != nullptr) {
        *thickness = record->thickness;
    }
    return 0;
}

int QueryFontSize(int handle) {
    const FontRecord* record = GetFontRecord(handle);
    return record == nullptr ? -1 : record->size;
}

}  // namespace layer
