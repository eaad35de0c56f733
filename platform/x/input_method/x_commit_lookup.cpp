// SDL reads the text an input method commits (Xutf8LookupString) into a buffer of 32 bytes and
// drops a commit that does not fit: ten kana fit, eleven are lost whole. The program's own
// Xutf8LookupString reads such a commit whole and hands it on as SDL would have, in the same
// place among SDL's events, in pieces SDL's text events hold. A key of a context whose method
// ended is read with no context, as with no method.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/method_events/input_method_events.h"
#include "platform/x/connection/xlib_own_function.h"
#include "platform/x/input_method/x_input_context.h"
#include "platform/x/input_method/x_method_ends.h"

namespace {

using Lookup = int (*)(XIC, XKeyPressedEvent*, char*, int, KeySym*, Status*);

// The key's symbol and its Latin-1 text, as UTF-8 where it fits the buffer.
int LookUpWithoutContext(XKeyPressedEvent* event, char* buffer, int bytes, KeySym* symbol,
                         Status* state) {
    char latin1[8] = {};
    KeySym found = NoSymbol;
    const int count = XLookupString(event, latin1, sizeof latin1, &found, nullptr);
    std::string utf8;
    for (int i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(latin1[i]);
        if (byte < 0x80) {
            utf8 += static_cast<char>(byte);
        } else {
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    if (symbol != nullptr) {
        *symbol = found;
    }
    const bool fits = !utf8.empty() && static_cast<int>(utf8.size()) <= bytes;
    if (fits) {
        std::copy(utf8.begin(), utf8.end(), buffer);
    }
    *state = fits ? (found != NoSymbol ? XLookupBoth : XLookupChars)
                  : (found != NoSymbol ? XLookupKeySym : XLookupNone);
    return fits ? static_cast<int>(utf8.size()) : 0;
}

}  // namespace

extern "C" int Xutf8LookupString(XIC held, XKeyPressedEvent* event, char* buffer, int bytes,
                                 KeySym* symbol, Status* status) {
    static std::atomic<Lookup> found{nullptr};
    // A context made anew where the method came back stands in the place of the one SDL holds.
    const auto context = static_cast<XIC>(platform::ContextInPlaceOf(held));
    const Lookup lookup = platform::FoundXlibFunction(found, "Xutf8LookupString");
    Status own_status = XLookupNone;
    Status* const state = status != nullptr ? status : &own_status;
    if (platform::IsEndedContext(context)) {
        return LookUpWithoutContext(event, buffer, bytes, symbol, state);
    }
    if (lookup == nullptr) {
        *state = XLookupNone;
        return 0;
    }
    const int length = lookup(context, event, buffer, bytes, symbol, state);
    if (*state != XBufferOverflow || length <= 0 || !platform::IsWindowInputContext(context)) {
        return length;
    }
    std::string whole(static_cast<std::size_t>(length), '\0');
    const int read = lookup(context, event, whole.data(), length, symbol, state);
    if (*state != XLookupChars && *state != XLookupBoth) {
        return read;
    }
    whole.resize(static_cast<std::size_t>(std::max(read, 0)));
    platform::SendCommittedText(whole);
    *state = XLookupNone;
    if (symbol != nullptr) {
        *symbol = NoSymbol;
    }
    return 0;
}
