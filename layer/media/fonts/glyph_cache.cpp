/*
 * Renders glyphs from the current glyph source into a font's cache and keeps the character map
 * pointing at them. Each character code has a map slot, and each cached glyph has an entry that
 * owns one cell. Entry and slot point at each other, so either side can unlink the pair. RenderOne
 * takes the entry at next_entry, which advances round robin over cell_count entries and evicts
 * whatever that entry held. A cell is either rows of the record's cache memory or a texture cell
 * reached through font_texture_services.
 */
#include "layer/media/fonts/glyph_cache.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "layer/core/lifecycle/fatal_stop.h"
#include "layer/core/log/layer_log.h"
#include "layer/core/memory/tracked_memory.h"
#include "layer/core/routines/double_byte_text.h"
#include "layer/media/fonts/font_table.h"
#include "layer/media/fonts/font_texts.h"
#include "layer/media/fonts/font_texture_services.h"
#include "layer/media/fonts/glyph_placement.h"
#include "layer/media/fonts/text_draw_services.h"

namespace layer {
namespace {

// Strings of up to this many bytes collect their missing characters on the stack; longer ones
// allocate.
constexpr int kShortStringBytes = 256;

// A glyph's offsets and advance as the cache keeps them: a font file may claim advances past
// the 16-bit range, which keep the nearest end instead of wrapping to the other sign.
std::int16_t CacheShort(int value) {
    return static_cast<std::int16_t>(std::clamp<int>(value, INT16_MIN, INT16_MAX));
}

// A double-byte character gives lead byte high and trail byte low; for example, bytes 0x82 0xA0
// give 0x82A0. Otherwise it is the single byte.
unsigned GlyphCode(const CharacterCell& cell, int charset_index) {
    return IsDoubleByteLead(cell.bytes[0], charset_index) != 0
               ? static_cast<unsigned>(cell.bytes[0] << 8 | cell.bytes[1])
               : cell.bytes[0];
}

// Takes the next entry for the character, unlinking the one it held.
TextCacheEntry& TakeEntry(FontRecord& record, const CharacterCell& cell) {
    // The entry at next_entry is taken whatever it holds, so the oldest glyph is evicted first.
    // Its map slot is cleared, so that character renders again when next met.
    TextCacheEntry& entry = record.entries[record.next_entry];
    if (entry.in_use != 0) {
        *entry.map_slot = CharacterMapSlot{0, nullptr};
        entry.in_use = 0;
    }
    CharacterMapSlot& slot = record.character_map[CharacterCode(cell)];
    slot = CharacterMapSlot{1, &entry};
    // This back link lets a later eviction or ClearTextCache clear the slot without searching the
    // map.
    entry.map_slot = &slot;
    entry.in_use = 1;
    return entry;
}

// A glyph the source cannot render shows as nothing with the space's advance.
void StoreFailedGlyph(FontRecord& record, TextCacheEntry& entry, platform::GlyphFormat format) {
    WriteLog(kGlyphOutlineFailedText);
    platform::GlyphMetrics space{};
    // A null buffer with size 0 reads only the space's metrics.
    platform::CurrentGlyphSource().read_glyph(record.face, 0x20, format, &space, nullptr, 0);
    entry.origin_x = 0;
    entry.top = 0;
    entry.advance = CacheShort(space.cell_increment_x);
    entry.box_width = 0;
    entry.box_height = 0;
}

void RenderOne(FontRecord& record, const CharacterCell& cell) {
    TextCacheEntry& entry = TakeEntry(record, cell);
    const bool texture = record.texture_cache != 0;
    std::uint8_t* cell_memory = nullptr;
    if (texture) {
        font_texture_services.clear_glyph_work_image(record);
    } else {
        // Cells stack down one column of cache memory, cell_size rows each. With cells_per_column
        // 8, cell index 11 uses row 3, starting 3 × cell_size × cache_pitch bytes in.
        const int row = entry.cell_index % record.cells_per_column;
        cell_memory = record.cache_memory +
                      static_cast<std::size_t>(row) * record.cell_size * record.cache_pitch;
        // Cleared because the evicted glyph's pixels are still there, and the placement writes
        // only where the new glyph has ink.
        std::memset(cell_memory, 0,
                    static_cast<std::size_t>(record.cell_size) * record.cache_pitch);
    }

    const platform::GlyphSource& source = platform::CurrentGlyphSource();
    const platform::GlyphFormat format = (record.type & kFontTypeAntiAlias) != 0
                                             ? platform::GlyphFormat::kGray4
                                             : platform::GlyphFormat::kBitmap;
    const unsigned code = GlyphCode(cell, record.charset_index);
    platform::GlyphMetrics metrics{};
    // This first read passes no buffer. A negative result stores the failed glyph, and only a
    // result above 0 is read again into a buffer of that many bytes.
    const int size = source.read_glyph(record.face, code, format, &metrics, nullptr, 0);
    if (size < 0) {
        StoreFailedGlyph(record, entry, format);
    } else if (IsSpaceCharacter(cell)) {
        entry.advance = CacheShort(metrics.cell_increment_x);
        entry.box_width = 0;
        entry.box_height = 0;
    } else {
        // A glyph larger than its cell is cut to the cell less the edge margin.
        const int room =
            record.cell_size - ((record.type & kFontTypeEdge) != 0 ? 2 * record.edge_size : 0);
        const int width = std::clamp(metrics.box_width, 0, std::max(room, 0));
        const int height = std::clamp(metrics.box_height, 0, std::max(room, 0));
        entry.origin_x = CacheShort(metrics.origin_x);
        // The top is counted from the cell's top as ascent minus the source's origin_y.
        entry.top = CacheShort(record.ascent - metrics.origin_y);
        entry.advance = CacheShort(metrics.cell_increment_x);
        entry.box_width = static_cast<std::int16_t>(width);
        entry.box_height = static_cast<std::int16_t>(height);
        if (size > 0) {
            auto* bits = static_cast<std::uint8_t*>(AllocTracked(size, __FILE__, __LINE__));
            if (bits == nullptr) {
                AbortWithError(kGlyphBufferNoMemoryText);
            }
            // The second read must return exactly the size of the first; anything else stores the
            // failed glyph.
            if (source.read_glyph(record.face, code, format, &metrics, bits, size) != size) {
                StoreFailedGlyph(record, entry, format);
            } else {
                // The stride follows the source's full width while width and height are the cut
                // ones, so rows of a cut glyph still step correctly.
                const GlyphBitmap glyph{bits, platform::GlyphRowStride(format, metrics.box_width),
                                        width, height};
                if (texture) {
                    font_texture_services.place_glyph_in_texture(
                        record, glyph, format == platform::GlyphFormat::kGray4, entry.cell_index);
                } else {
                    PlaceGlyphInCell(glyph, record.type, record.edge_size, cell_memory,
                                     record.cache_pitch);
                }
            }
            // Freed on both the failed and the placed path.
            FreeTracked(bits);
        }
    }
    // Applied to failed and space glyphs as well. With edge size 2, a glyph 10 wide with advance
    // 12 becomes 14 wide with advance 16.
    if ((record.type & kFontTypeEdge) != 0) {
        const int edges = 2 * record.edge_size;
        entry.advance = CacheShort(entry.advance + edges);
        entry.box_width = static_cast<std::int16_t>(entry.box_width + edges);
        entry.box_height = static_cast<std::int16_t>(entry.box_height + edges);
    }
    // Wraps to 0 after the last cell, giving the round-robin reuse.
    record.next_entry = (record.next_entry + 1) % record.cell_count;
}

}  // namespace

int ClearTextCache(int handle) {
    FontRecord* record = GetFontRecord(handle);
    if (record == nullptr) {
        return -1;
    }
    // Only the entries in use link map slots: unlinking them empties the map without writing
    // all of it.
    for (TextCacheEntry& entry : record->entries) {
        if (entry.in_use != 0) {
            *entry.map_slot = CharacterMapSlot{0, nullptr};
        }
    }
    // The zeroing runs after the unlinking above, because the unlinking needs the entries'
    // map_slot pointers.
    std::memset(record->entries, 0, sizeof record->entries);
    for (int i = 0; i < record->cell_count; ++i) {
        // Entry i owns cell i for the cache's life; only the contents of entries change.
        record->entries[i].cell_index = i;
    }
    // The entry after the last cell is marked with cell index -1.
    record->entries[record->cell_count].cell_index = -1;
    record->next_entry = 0;
    return 0;
}

int RestoreFontCacheSurfaces(int handle) {
    FontRecord* record = GetFontRecord(handle);
    if (record == nullptr) {
        return -1;
    }
    // The flag's address is handed to add_work_surface together with the new surface.
    if (record->work_surface_lost == 1) {
        record->work_surface_lost = 0;
        record->work_surface = text_draw_services.add_work_surface(
            (record->type & kFontTypeAntiAlias) != 0 ? 1 : 0, &record->work_surface_lost);
        if (record->work_surface == -1) {
            return -1;
        }
    }
    // Clearing after a texture restore makes every glyph render again into the restored texture.
    if (record->texture_cache != 0 && record->texture_lost == 1) {
        if (font_texture_services.restore_font_texture(*record) != 0) {
            return -1;
        }
        ClearTextCache(handle);
    }
    return 0;
}

TextCacheEntry* RenderGlyphsToCache(int handle, int count, const CharacterCell* cells) {
    FontRecord* record = GetFontRecord(handle);
    if (GraphicsNotReady() != 0 || record == nullptr) {
        return nullptr;
    }
    TextCacheEntry* last = nullptr;
    for (int i = 0; i < count; ++i) {
        RenderOne(*record, cells[i]);
        // The map is read after each render, so after the loop this holds the last character's
        // entry.
        last = record->character_map[CharacterCode(cells[i])].entry;
    }
    return last;
}

// The handle and the record must name the same font: the record serves the lookup and the handle
// the render.
TextCacheEntry* FindOrRenderGlyph(int handle, FontRecord& record, const CharacterCell& cell) {
    const CharacterMapSlot& slot = record.character_map[CharacterCode(cell)];
    if (slot.cached != 0) {
        return slot.entry;
    }
    return RenderGlyphsToCache(handle, 1, &cell);
}

int PrepareStringGlyphs(int max_length, const char* text, int handle, CharacterCell* cells,
                        int* count) {
    const FontRecord* record = GetFontRecord(handle);
    if (record == nullptr) {
        return -1;
    }
    // A max_length of -1 takes the whole string, and a larger max never reads past the terminator.
    int length = static_cast<int>(std::strlen(text));
    if (max_length != -1 && max_length < length) {
        length = max_length;
    }
    CharacterCell fixed_missing[kShortStringBytes];
    CharacterCell* missing = fixed_missing;
    if (length > kShortStringBytes) {
        missing = static_cast<CharacterCell*>(AllocTracked(
            sizeof(CharacterCell) * static_cast<std::size_t>(length), __FILE__, __LINE__));
        if (missing == nullptr) {
            return -1;
        }
    }
    // Codes collected in this walk, so that a repeated character is rendered once.
    const auto collected = [&](int code, int found) {
        // A linear search, so n collected characters cost about n²/2 comparisons.
        return std::any_of(missing, missing + found,
                           [&](const CharacterCell& cell) { return CharacterCode(cell) == code; });
    };
    int characters = 0;
    int missing_count = 0;
    for (int i = 0; i < length;) {
        CharacterCell cell{};
        cell.bytes[0] = static_cast<unsigned char>(text[i]);
        if (IsDoubleByteLead(cell.bytes[0], record->charset_index) != 0) {
            // A lead byte at the end takes the byte after it, the terminator at most.
            cell.bytes[1] = static_cast<unsigned char>(text[i + 1]);
            // A trail byte of 0 counts as one byte, so the walk stops at the terminator.
            i += cell.bytes[1] != 0 ? 2 : 1;
        } else {
            ++i;
        }
        if (cells != nullptr) {
            // The cells array needs one element per character, at most length of them.
            cells[characters] = cell;
        }
        ++characters;
        const int code = CharacterCode(cell);
        // At most cell_count characters are collected, since a larger batch would evict its own
        // earlier glyphs. Characters past that limit are left for FindOrRenderGlyph to render
        // later.
        if (record->character_map[code].cached == 0 && missing_count < record->cell_count &&
            !collected(code, missing_count)) {
            missing[missing_count++] = cell;
        }
    }
    if (missing_count > 0) {
        RenderGlyphsToCache(handle, missing_count, missing);
    }
    if (count != nullptr) {
        *count = characters;
    }
    if (missing != fixed_missing) {
        FreeTracked(missing);
    }
    return 0;
}

}  // namespace layer
