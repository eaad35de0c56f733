// SDL reads the text an input method commits (Xutf8LookupString) into a buffer of 32 bytes and
// drops a commit that does not fit: ten kana fit, eleven are lost whole. The program's own
// Xutf8LookupString reads such a commit whole and hands it on as SDL would have, in the same
// place among SDL's events, in pieces SDL's text events hold.
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/xlib/input_method_events.h"
#include "platform/xlib/x_input_context.h"
#include "platform/xlib/xlib_own_function.h"

namespace {

using Lookup = int (*)(XIC, XKeyPressedEvent*, char*, int, KeySym*, Status*);

}  // namespace

extern "C" int Xutf8LookupString(XIC context, XKeyPressedEvent* event, char* buffer, int bytes,
                                 KeySym* symbol, Status* status) {
    static std::atomic<Lookup> found{nullptr};
    const Lookup lookup = platform::FoundXlibFunction(found, "Xutf8LookupString");
    Status own_status = XLookupNone;
    Status* const state = status != nullptr ? status : &own_status;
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
