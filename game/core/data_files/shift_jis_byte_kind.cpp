/*
 * Classifies one byte of a Shift-JIS text by walking from its start, since a byte's role depends
 * on the bytes before it.
 */
#include "game/core/data_files/shift_jis_byte_kind.h"

namespace game {

int GetShiftJisByteKind(std::string_view text, std::size_t n) {
    int state = kSingleByte;
    for (std::size_t i = 0; i <= n; ++i) {
        if (i >= text.size() || text[i] == '\0')
            return kSingleByte;
        const auto byte = static_cast<unsigned char>(text[i]);
        if (state == kSingleByte)
            state = IsShiftJisLeadByte(byte) ? kLeadByte : kSingleByte;
        else if (state == kLeadByte && IsShiftJisTrailByte(byte))
            state = kTrailByte;
        else
            state = state == kTrailByte && IsShiftJisLeadByte(byte) ? kLeadByte : kSingleByte;
    }
    return state;
}

}  // namespace game
