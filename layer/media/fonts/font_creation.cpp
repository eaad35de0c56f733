// Making a font: its system font, its cell and its glyph cache.
#include <cstring>
#include <iterator>
#include <new>

#include "layer/core/log/layer_log.h"
#include "layer/core/memory/tracked_memory.h"
#include "layer/core/routines/double_byte_text.h"
#include "layer/media/fonts/font_cache_geometry.h"
#include "layer/media/fonts/font_table.h"
#include "layer/media/fonts/font_texts.h"
#include "layer/media/fonts/font_texture_services.h"
#include "layer/media/fonts/glyph_cache.h"
#include "layer/media/fonts/text_draw_services.h"
#include "layer/media/media_services.h"
#include "platform/fonts/font_config.h"

namespace layer {
namespace {

constexpr int kDefaultSize = 16;
constexpr int kDefaultThickness = 6;
constexpr int kHangulCodePage = 949;

// The system character set of each charset index.
constexpr int kCharsetTable[] = {platform::kDefaultCharsetValue, platform::kShiftJisCharsetValue,
                                 platform::kHangulCharsetValue};

// Returns the lowest slot holding no record, or -1 when all kFontSlotCount slots are taken.
int FirstEmptySlot() {
    for (int slot = 0; slot < kFontSlotCount; ++slot) {
        if (font_table.slots[slot] == nullptr) {
            return slot;
        }
    }
    return -1;
}

// The system font, trying the character sets (and for the default face, the faces) the
// system may refuse one by one.
platform::FontFace* MakeSystemFont(const FontRecord& record, int charset) {
    const platform::GlyphSource& source = platform::CurrentGlyphSource();
    // The weight is the thickness times 100: the default of 6 gives 600.
    const int weight = record.thickness * 100;
    const bool named = record.face_name[0] != '\0';
    struct Attempt {
        const char* face;
        int italic;
        int charset;
    };
    // A named face is tried in the asked character set, then the default one, then the Shift JIS
    // one, keeping the asked italic each time.
    const Attempt named_attempts[] = {
        {record.face_name, record.italic, charset},
        {record.face_name, record.italic, platform::kDefaultCharsetValue},
        {record.face_name, record.italic, platform::kShiftJisCharsetValue},
    };
    // The default face drops italic after its first try, and the last try passes a null face name.
    const Attempt default_attempts[] = {
        {kDefaultFaceName, record.italic, charset},
        {kDefaultFaceName, 0, platform::kDefaultCharsetValue},
        {nullptr, 0, platform::kDefaultCharsetValue},
    };
    // The first face the source makes is returned; the log is written only when all three tries
    // fail.
    for (const Attempt& attempt : named ? named_attempts : default_attempts) {
        platform::FontFace* face = source.create_font(
            {attempt.face, record.size, weight, attempt.italic, attempt.charset});
        if (face != nullptr) {
            return face;
        }
    }
    WriteLog(named ? kNamedFontFailedText : kDefaultFontFailedText);
    return nullptr;
}

// Undoes a creation that failed after the record was placed.
int Abandon(int handle) {
    // Callers return this -1 straight as the result of CreateFontToHandle.
    FreeFontHandle(handle);
    return -1;
}

int SetUpMemoryCache(FontRecord& record) {
    // Type 0 keeps one bit a pixel; any edge or anti-alias bit gives eight.
    record.cache_bits_per_pixel = record.type == 0 ? 1 : 8;
    record.cell_count = MemoryCacheCellCount(record.cell_size);
    record.cache_width = record.cell_size;
    // The cells stand in one column, each cell_size wide, and the pitch rounds a row's bits up to
    // whole bytes: a 24-pixel cell takes 3 bytes at 1 bit and 24 bytes at 8 bits.
    record.cache_height = record.cell_count * record.cell_size;
    record.cells_per_column = record.cell_count;
    record.cache_pitch = (record.cell_size * record.cache_bits_per_pixel + 7) / 8;
    record.cache_memory = static_cast<std::uint8_t*>(AllocTracked(
        static_cast<std::size_t>(record.cache_pitch) * record.cache_height, __FILE__, __LINE__));
    if (record.cache_memory == nullptr) {
        WriteLog(kFontCacheNoMemoryText);
        return -1;
    }
    return 0;
}

}  // namespace

int DefaultCharsetIndex() {
    // A Hangul OEM code page picks the Hangul charset index; any other picks the Shift JIS one.
    return platform::GetOemCodePage() == kHangulCodePage ? kHangulCharset : kShiftJisCharset;
}

int CreateFontToHandle(const char* face, int size, int thickness, int type, int charset_index,
                       int edge_size, int italic, int slot, int check_number) {
    if (GraphicsNotReady() != 0) {
        return -1;
    }
    // Throughout, -1 asks for the default: type 0, edge 1, size 16, thickness 6, the system's
    // charset index, the first free slot and the next check number.
    if (type == -1) {
        type = 0;
    }
    // An edge of 2 or more adds the edge bit to whatever type was asked; an edge of 0 or 1 leaves
    // the type as given.
    if (edge_size > 1) {
        type |= kFontTypeEdge;
    }
    edge_size = edge_size == -1 ? 1 : edge_size;
    size = size == -1 ? kDefaultSize : size;
    thickness = thickness == -1 ? kDefaultThickness : thickness;
    charset_index = charset_index == -1 ? DefaultCharsetIndex() : charset_index;

    if (slot == -1) {
        slot = FirstEmptySlot();
        if (slot == -1) {
            return WriteLogFormat(kFontTableFullText, kFontSlotCount);
        }
    } else if (slot < 0 || slot >= kFontSlotCount || font_table.slots[slot] != nullptr) {
        return -1;
    }

    // The record is zero-filled, so fields not set below, such as next_entry and character_gap,
    // start at 0.
    auto* record =
        static_cast<FontRecord*>(AllocTrackedZeroed(sizeof(FontRecord), __FILE__, __LINE__));
    if (record == nullptr) {
        return WriteLog(kFontRecordNoMemoryText);
    }
    // -1 marks each surface and graph as not yet made.
    record->work_surface = -1;
    record->texture_graph = -1;
    record->edge_texture_graph = -1;
    // On an 8-bit screen the anti-alias bit is cleared before the type is stored, so the cell
    // measure and the cache set-up below see the cleared type.
    if (text_draw_services.screen_bits() == 8) {
        type &= ~kFontTypeAntiAlias;
    }
    record->edge_size = edge_size;
    record->type = type;
    record->size = size;
    record->thickness = thickness;
    record->italic = italic;
    // Check numbers go round modulo kFontCheckNumberCount, and the handle carries both the slot
    // and the check number.
    if (check_number == -1) {
        check_number = font_table.check_counter;
        font_table.check_counter = (font_table.check_counter + 1) % kFontCheckNumberCount;
    }
    record->check_number = check_number;
    // The record sits in its slot before any system font is made, so every later failure goes
    // through Abandon with this handle.
    font_table.slots[slot] = record;
    const int handle = MakeFontHandle(slot, check_number);

    record->texture_cache = font_texture_services.texture_cache_available();
    const char* name = face != nullptr ? face : "";
    // The face name is cut to at most 255 bytes and then trimmed to a character boundary; the
    // zero-filled record supplies its NUL.
    const std::size_t length = TrimToCharBoundary(name, strnlen(name, kFontRecordFaceSize - 1));
    std::memcpy(record->face_name, name, length);

    // An index outside the table asks for the default character set.
    const bool known_charset = charset_index >= 0 && charset_index < std::ssize(kCharsetTable);
    record->face = MakeSystemFont(
        *record, known_charset ? kCharsetTable[charset_index] : platform::kDefaultCharsetValue);
    if (record->face == nullptr) {
        return Abandon(handle);
    }
    const platform::FaceMetrics metrics = platform::CurrentGlyphSource().read_metrics(record->face);
    const FontCellSize cell =
        MeasureFontCell(metrics.max_char_width, metrics.height, type, edge_size);
    // A cell beyond kLargestFontCell is refused with the out-of-memory log instead of being
    // allocated.
    if (cell.cell_size > kLargestFontCell) {
        WriteLog(kFontCacheNoMemoryText);
        return Abandon(handle);
    }
    record->cell_size = cell.cell_size;
    record->line_height = cell.line_height;
    record->ascent = metrics.ascent;

    // Setting texture_lost to 1 asks the restore to make the texture graph. If that restore fails,
    // the font falls back to the memory cache below; if the glyph work image fails, the creation
    // ends.
    if (record->texture_cache != 0) {
        font_texture_services.set_up_texture_cache(*record);
        record->texture_lost = 1;
        if (RestoreFontCacheSurfaces(handle) != 0) {
            WriteLog(kTextureCacheFailedText);
            record->texture_cache = 0;
        } else if (font_texture_services.set_up_glyph_work_image(*record) != 0) {
            WriteLog(kGlyphWorkNoMemoryText);
            return Abandon(handle);
        }
    }
    if (record->texture_cache == 0) {
        if (SetUpMemoryCache(*record) != 0) {
            return Abandon(handle);
        }
        // Marking the work surface lost asks the restore to make it.
        record->work_surface_lost = 1;
        if (RestoreFontCacheSurfaces(handle) != 0) {
            WriteLog(kFontWorkSurfaceFailedText);
            return Abandon(handle);
        }
    }
    // The cache is cleared only once every surface exists. charset_index is stored as asked, even
    // when it lay outside the table.
    ClearTextCache(handle);
    record->charset_index = charset_index;
    record->delete_notice = nullptr;
    return handle;
}

}  // namespace layer
