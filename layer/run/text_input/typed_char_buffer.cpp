/*
 * A ring of typed bytes with its own read and write positions: PushTypedChar adds at write,
 * ReadTypedChar takes whole one- or two-byte characters from read, and FlushTypedChars drains the
 * ring and resets both positions to 0. Read equal to write means empty, and Next(write) equal to
 * read means full, which is why one byte always stays unused.
 */
#include "layer/run/text_input/typed_char_buffer.h"

#include <algorithm>
#include <array>

#include "layer/core/log/layer_log.h"
#include "layer/core/routines/double_byte_text.h"
#include "layer/core/window/message_pump.h"
#include "layer/media/media_services.h"
#include "layer/run/text_input/typed_char_buffer_texts.h"

namespace layer {
namespace {

// The bytes the editing keys push; ReadTypedChar reads these as one-byte characters without asking
// the charset whether they lead a two-byte one.
constexpr std::array<unsigned char, 9> kEditingCodes{0x10, 0x1D, 0x1C, 0x1E, 0x1F,
                                                     0x1A, 0x19, 0x17, 0x15};

// Wraps index 1024 back to 0.
int Next(int index) {
    return (index + 1) % kTypedCharBufferSize;
}

}  // namespace

TypedCharBuffer typed_char_buffer;

int IsTypedCharBufferFull() {
    return Next(typed_char_buffer.write) == typed_char_buffer.read ? 1 : 0;
}

// Example: with write 3 and read 1020, (3 - 1020 + 1025) % 1025 = 8 bytes are held, leaving 1025 -
// 1 - 8 = 1016 free.
int TypedCharBufferRoom() {
    const int held = (typed_char_buffer.write - typed_char_buffer.read + kTypedCharBufferSize) %
                     kTypedCharBufferSize;
    return kTypedCharBufferSize - 1 - held;
}

int PushTypedChar(unsigned char byte) {
    if (IsTypedCharBufferFull() != 0) {
        return -1;
    }
    typed_char_buffer.bytes[typed_char_buffer.write] = byte;
    typed_char_buffer.write = Next(typed_char_buffer.write);
    return 0;
}

int IsEditingCode(unsigned char code) {
    return std::find(kEditingCodes.begin(), kEditingCodes.end(), code) != kEditingCodes.end() ? 1
                                                                                              : 0;
}

// A lead byte whose second byte is not yet in the ring gives 0 and leaves read where it is, so the
// whole character is read on a later call.
int ReadTypedChar(unsigned char character[2], int take) {
    const int first = typed_char_buffer.read;
    if (first == typed_char_buffer.write) {
        return 0;
    }
    character[0] = typed_char_buffer.bytes[first];
    int length = 1;
    if (IsEditingCode(character[0]) == 0 &&
        IsDoubleByteLead(character[0], standard_font_settings.charset_index) != 0) {
        const int second = Next(first);
        if (second == typed_char_buffer.write) {
            return 0;
        }
        character[1] = typed_char_buffer.bytes[second];
        length = 2;
    }
    if (take != 0) {
        // The modulo wraps the position: a two-byte character starting at index 1024 moves read to
        // 1.
        typed_char_buffer.read = (first + length) % kTypedCharBufferSize;
    }
    return length;
}

int FlushTypedChars() {
    // The pump runs once per pass. The loop stops when it returns nonzero, the ring is empty or a
    // 0 byte is taken; each 0xFF byte taken is logged.
    while (RunMessagePump() == 0 && typed_char_buffer.read != typed_char_buffer.write) {
        const unsigned char byte = typed_char_buffer.bytes[typed_char_buffer.read];
        typed_char_buffer.read = Next(typed_char_buffer.read);
        if (byte == 0) {
            break;
        }
        if (byte == 0xFF) {
            WriteLog(kTypedCharErrorText);
        }
    }
    // Whatever the loop left unread is dropped here.
    typed_char_buffer.read = 0;
    typed_char_buffer.write = 0;
    return 0;
}

}  // namespace layer
