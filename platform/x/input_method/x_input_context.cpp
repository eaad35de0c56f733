// The window's input context. SDL asks the input method for one that shows the composition in a
// window of the method's own, placed as the method likes (under the game's window, or nowhere in
// full screen). The program's own XCreateIC asks instead, where the method offers it, for the
// composition through callbacks, which the game draws at the cursor of the text being typed;
// where it does not, for the method's window at a spot the program sets there. A request of
// another shape, and one to a method that offers neither, is passed on as it is. SDL's request is
// kept while SDL holds the context it got: where the method ends and comes back, the context is
// made again so on the method opened anew, and stands in the place of the one SDL holds.
#include "platform/x/input_method/x_input_context.h"

#include <X11/Xlib.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/method_events/input_method_events.h"
#include "platform/method_events/method_composition.h"
#include "platform/x/connection/xlib_own_function.h"
#include "platform/x/input_method/x_method_ends.h"

namespace platform {
namespace {

constexpr XIMStyle kAskedBySdl = XIMPreeditNothing | XIMStatusNothing;
constexpr XIMStyle kCallbacks = XIMPreeditCallbacks | XIMStatusNothing;
constexpr XIMStyle kAtSpot = XIMPreeditPosition | XIMStatusNothing;
// The values one request names at most; SDL names three.
constexpr int kMostValues = 16;
// The method's window at the spot draws with fonts of the X server's own.
constexpr const char* kSpotFonts = "-*-*-medium-r-normal--16-*-*-*-*-*-*-*,*";

using CreateContext = XIC (*)(XIM, ...);
using DestroyContext = void (*)(XIC);

struct WindowContext {
    Display* display = nullptr;
    XIC context = nullptr;
    XIMStyle style = 0;
    XFontSet fonts = nullptr;
    // The method's multibyte text, in the codeset of its locale, as UTF-32 of this machine.
    iconv_t to_utf32 = reinterpret_cast<iconv_t>(-1);
    MethodComposition preedit;
    // From the method's start of a composition to its end.
    bool composing = false;
    // The spot the method was told last.
    std::optional<XPoint> told;
    std::array<XIMCallback, 4> callbacks{};

    ~WindowContext() {
        if (to_utf32 != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(to_utf32);
        }
        if (fonts != nullptr) {
            XFreeFontSet(display, fonts);
        }
    }
};

// Made and read on the thread that takes the window system's events in.
std::vector<std::unique_ptr<WindowContext>> contexts;
std::atomic<bool> prefer_spot{false};
XPoint spot{0, 0};
MethodInPlace method_in_place = nullptr;

struct Value {
    const char* name = nullptr;
    XPointer value = nullptr;
};

using Values = std::array<Value, kMostValues + 1>;

// SDL's request of a window's context: the context SDL holds, and the one in its place now (the
// same until the method ends and comes back). Its values are SDL's window and class name, which
// live while SDL holds the context.
struct WindowRequest {
    XIC held = nullptr;
    XIC current = nullptr;
    Values values{};
    int count = 0;
    std::size_t style_at = 0;
};
std::vector<WindowRequest> requests;

bool Offers(XIM method, XIMStyle style) {
    XIMStyles* styles = nullptr;
    if (XGetIMValues(method, XNQueryInputStyle, &styles, nullptr) != nullptr || styles == nullptr) {
        return false;
    }
    const bool offered =
        std::find(styles->supported_styles, styles->supported_styles + styles->count_styles,
                  style) != styles->supported_styles + styles->count_styles;
    XFree(styles);
    return offered;
}

iconv_t ConverterFor(XIM method) {
    const char* locale_name = XLocaleOfIM(method);
    locale_t locale = newlocale(LC_CTYPE_MASK, locale_name != nullptr ? locale_name : "", nullptr);
    const std::string codeset = locale != nullptr ? nl_langinfo_l(CODESET, locale) : "UTF-8";
    if (locale != nullptr) {
        freelocale(locale);
    }
    const char* utf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
    return iconv_open(utf32, codeset.c_str());
}

std::u32string ToUtf32(WindowContext& window, const XIMText& text) {
    if (text.encoding_is_wchar) {
        const wchar_t* wide = text.string.wide_char;
        std::u32string converted;
        for (int i = 0; wide != nullptr && i < text.length && wide[i] != 0; ++i) {
            converted += static_cast<char32_t>(wide[i]);
        }
        return converted;
    }
    if (text.string.multi_byte == nullptr || window.to_utf32 == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    std::string in(text.string.multi_byte);
    std::u32string out(in.size() + 1, U'\0');
    char* in_bytes = in.data();
    std::size_t in_left = in.size();
    char* out_bytes = reinterpret_cast<char*>(out.data());
    std::size_t out_left = out.size() * sizeof(char32_t);
    iconv(window.to_utf32, nullptr, nullptr, nullptr, nullptr);
    while (in_left > 0 && iconv(window.to_utf32, &in_bytes, &in_left, &out_bytes, &out_left) ==
                              static_cast<std::size_t>(-1)) {
        // A byte the codeset does not hold is passed over.
        ++in_bytes;
        --in_left;
    }
    out.resize(out.size() - out_left / sizeof(char32_t));
    return out;
}

std::vector<MethodComposition::Look> LooksOf(const XIMText& text) {
    std::vector<MethodComposition::Look> looks;
    for (int i = 0; text.feedback != nullptr && i < text.length; ++i) {
        const bool selected = (text.feedback[i] & (XIMReverse | XIMHighlight)) != 0;
        looks.push_back(selected ? MethodComposition::Look::kSelected
                                 : MethodComposition::Look::kPlain);
    }
    return looks;
}

void Send(const MethodComposition& preedit) {
    SendComposition(preedit.Utf8(), preedit.SelectedStart(), preedit.SelectedLength());
}

WindowContext& Of(XPointer client) {
    return *reinterpret_cast<WindowContext*>(client);
}

int OnStart(XIC, XPointer client, XPointer) {
    Of(client).preedit.Clear();
    Of(client).composing = true;
    return -1;
}

void OnDone(XIC, XPointer client, XPointer) {
    Of(client).preedit.Clear();
    Of(client).composing = false;
    Send(Of(client).preedit);
}

void OnDraw(XIC, XPointer client, XPointer call) {
    WindowContext& window = Of(client);
    const auto* draw = reinterpret_cast<const XIMPreeditDrawCallbackStruct*>(call);
    if (draw == nullptr) {
        return;
    }
    const XIMText* text = draw->text;
    if (text == nullptr) {
        window.preedit.Replace(draw->chg_first, draw->chg_length, {}, {});
    } else if (!text->encoding_is_wchar && text->string.multi_byte == nullptr) {
        window.preedit.ChangeLooks(draw->chg_first, LooksOf(*text));
    } else {
        window.preedit.Replace(draw->chg_first, draw->chg_length, ToUtf32(window, *text),
                               LooksOf(*text));
    }
    window.preedit.MoveCaret(MethodComposition::CaretMove::kTo, draw->caret);
    Send(window.preedit);
}

MethodComposition::CaretMove MoveOf(XIMCaretDirection direction) {
    switch (direction) {
        case XIMForwardChar:
            return MethodComposition::CaretMove::kForward;
        case XIMBackwardChar:
            return MethodComposition::CaretMove::kBackward;
        case XIMBackwardWord:
        case XIMCaretUp:
        case XIMPreviousLine:
        case XIMLineStart:
            return MethodComposition::CaretMove::kStart;
        case XIMForwardWord:
        case XIMCaretDown:
        case XIMNextLine:
        case XIMLineEnd:
            return MethodComposition::CaretMove::kEnd;
        case XIMAbsolutePosition:
            return MethodComposition::CaretMove::kTo;
        case XIMDontChange:
            break;
    }
    return MethodComposition::CaretMove::kStay;
}

void OnCaret(XIC, XPointer client, XPointer call) {
    auto* caret = reinterpret_cast<XIMPreeditCaretCallbackStruct*>(call);
    if (caret == nullptr) {
        return;
    }
    caret->position = Of(client).preedit.MoveCaret(MoveOf(caret->direction), caret->position);
    Send(Of(client).preedit);
}

template <typename Callback>
XIMCallback CallbackOf(WindowContext& window, Callback function) {
    XIMCallback callback;
    callback.client_data = reinterpret_cast<XPointer>(&window);
    // Xlib calls each with the context, its data and the call's, and reads the start's answer.
    callback.callback = reinterpret_cast<XIMProc>(reinterpret_cast<void (*)()>(function));
    return callback;
}

// The preedit's attributes for the style: the callbacks, or the spot and the fonts.
XVaNestedList PreeditAttributes(WindowContext& window) {
    if (window.style == kCallbacks) {
        window.callbacks = {CallbackOf(window, OnStart), CallbackOf(window, OnDone),
                            CallbackOf(window, OnDraw), CallbackOf(window, OnCaret)};
        return XVaCreateNestedList(0, XNPreeditStartCallback, &window.callbacks[0],
                                   XNPreeditDoneCallback, &window.callbacks[1],
                                   XNPreeditDrawCallback, &window.callbacks[2],
                                   XNPreeditCaretCallback, &window.callbacks[3], nullptr);
    }
    char** missing = nullptr;
    int missing_count = 0;
    char* fallback = nullptr;
    window.fonts = XCreateFontSet(window.display, kSpotFonts, &missing, &missing_count, &fallback);
    if (missing != nullptr) {
        XFreeStringList(missing);
    }
    if (window.fonts == nullptr) {
        return nullptr;
    }
    return XVaCreateNestedList(0, XNSpotLocation, &spot, XNFontSet, window.fonts, nullptr);
}

// Xlib holds back the callbacks a method sends while a request on their context waits for the
// method's answer, until the method sends the next one; and a method that waits for the answer to
// one of them (a composition's start, a caret's move) takes no key meanwhile, and sends none. So a
// context the method draws through callbacks is asked nothing that waits while its composition is
// under way, nor before the method has answered all it was asked before: a round trip on the
// method, which holds nothing back, first takes in what the method sent (its callbacks run as
// they come). False where a composition is under way after it.
bool TakeInWhatTheMethodSent(WindowContext& window) {
    if (window.composing || !window.preedit.IsEmpty()) {
        return false;
    }
    XIMStyles* styles = nullptr;
    if (XGetIMValues(XIMOfIC(window.context), XNQueryInputStyle, &styles, nullptr) == nullptr &&
        styles != nullptr) {
        XFree(styles);
    }
    return !window.composing && window.preedit.IsEmpty();
}

XIC Create(XIM method, const Values& values) {
    static std::atomic<CreateContext> found{nullptr};
    const CreateContext create = FoundXlibFunction(found, "XCreateIC");
    if (create == nullptr) {
        return nullptr;
    }
    const auto& v = values;
    return create(method, v[0].name, v[0].value, v[1].name, v[1].value, v[2].name, v[2].value,
                  v[3].name, v[3].value, v[4].name, v[4].value, v[5].name, v[5].value, v[6].name,
                  v[6].value, v[7].name, v[7].value, v[8].name, v[8].value, v[9].name, v[9].value,
                  v[10].name, v[10].value, v[11].name, v[11].value, v[12].name, v[12].value,
                  v[13].name, v[13].value, v[14].name, v[14].value, v[15].name, v[15].value,
                  v[16].name, nullptr);
}

XIMStyle StyleFor(XIM method) {
    const bool callbacks = Offers(method, kCallbacks);
    const bool at_spot = Offers(method, kAtSpot);
    if (callbacks && !(at_spot && prefer_spot)) {
        return kCallbacks;
    }
    return at_spot ? kAtSpot : kAskedBySdl;
}

// SDL's request with the style its window's context gets, and the preedit's attributes; null
// where the method offers no other style or the attributes cannot be made.
XIC CreateForWindow(XIM method, Values values, int count, std::size_t style_at) {
    auto window = std::make_unique<WindowContext>();
    window->display = XDisplayOfIM(method);
    window->style = StyleFor(method);
    if (window->style == kAskedBySdl || count + 1 > kMostValues) {
        return nullptr;
    }
    window->to_utf32 = ConverterFor(method);
    XVaNestedList preedit = PreeditAttributes(*window);
    if (preedit == nullptr) {
        return nullptr;
    }
    values[style_at].value = reinterpret_cast<XPointer>(window->style);
    values[static_cast<std::size_t>(count)] = {XNPreeditAttributes, static_cast<XPointer>(preedit)};
    window->context = Create(method, values);
    XFree(preedit);
    if (window->context == nullptr) {
        return nullptr;
    }
    XIC context = window->context;
    contexts.push_back(std::move(window));
    return context;
}

// A context its method took with it as it ended or was closed: forgotten, and the composition it
// showed ended.
void EndWindowContext(const void* context) {
    const auto window = std::find_if(contexts.begin(), contexts.end(),
                                     [&](const auto& made) { return made->context == context; });
    if (window == contexts.end()) {
        return;
    }
    if (!(*window)->preedit.IsEmpty()) {
        SendComposition("", 0, 0);
    }
    // Its fonts are the display's still: freed with the record.
    contexts.erase(window);
}

// A request made on `method`, which is watched for its end: with the style SDL's request gets
// where it is SDL's (`style_at` names its style), else as it is.
XIC Make(XIM method, const Values& values, int count, std::size_t style_at) {
    XIC context =
        style_at != values.size() ? CreateForWindow(method, values, count, style_at) : nullptr;
    if (context == nullptr) {
        context = Create(method, values);
    }
    if (context != nullptr) {
        NoteContextMade(method, context, EndWindowContext);
    }
    return context;
}

::Window FocusWindowOf(const WindowRequest& request) {
    for (int i = 0; i < request.count; ++i) {
        if (std::string_view(request.values[static_cast<std::size_t>(i)].name) == XNFocusWindow) {
            return static_cast<::Window>(reinterpret_cast<std::uintptr_t>(
                request.values[static_cast<std::size_t>(i)].value));
        }
    }
    return 0;
}

// A context made anew for a window: the window passes the events it filters to the method, and
// it has the method's focus where the window has the input focus (SDL set it as the window took
// the focus in, on the context that ended).
void Prepare(Display* display, XIC context, ::Window window) {
    long filtered = 0;
    XWindowAttributes attributes{};
    if (window != 0 && XGetICValues(context, XNFilterEvents, &filtered, nullptr) == nullptr &&
        XGetWindowAttributes(display, window, &attributes) != 0 &&
        (attributes.your_event_mask & filtered) != filtered) {
        XSelectInput(display, window, attributes.your_event_mask | filtered);
    }
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (window != 0 && focus == window) {
        XSetICFocus(context);
    }
}

void Destroy(XIC context) {
    static std::atomic<DestroyContext> found{nullptr};
    if (ForgetMadeContext(context)) {
        if (const auto destroy = FoundXlibFunction(found, "XDestroyIC")) {
            destroy(context);
        }
    }
    contexts.erase(std::remove_if(contexts.begin(), contexts.end(),
                                  [&](const auto& window) { return window->context == context; }),
                   contexts.end());
}

}  // namespace

void* ContextInPlaceOf(void* context) {
    const auto request = std::find_if(requests.begin(), requests.end(),
                                      [&](const WindowRequest& r) { return r.held == context; });
    return request != requests.end() ? request->current : context;
}

bool StandsForSdlsWindowContext(const void* context) {
    return std::any_of(requests.begin(), requests.end(),
                       [&](const WindowRequest& r) { return r.current == context; });
}

bool AwaitsMethodReturn() {
    return std::any_of(requests.begin(), requests.end(),
                       [&](const WindowRequest& r) { return IsEndedContext(r.current); });
}

bool WindowContextsReachTheirMethods() {
    return !requests.empty() && !AwaitsMethodReturn();
}

int RemakeWindowContexts(void* method) {
    int made = 0;
    for (WindowRequest& request : requests) {
        if (!IsEndedContext(request.current)) {
            continue;
        }
        XIC context =
            Make(static_cast<XIM>(method), request.values, request.count, request.style_at);
        if (context == nullptr) {
            continue;
        }
        request.current = context;
        Prepare(XDisplayOfIM(static_cast<XIM>(method)), context, FocusWindowOf(request));
        ++made;
    }
    return made;
}

bool IsWindowInputContext(const void* context) {
    return std::any_of(contexts.begin(), contexts.end(),
                       [&](const auto& window) { return window->context == context; });
}

void SetInputMethodSpot(int x, int y) {
    spot = {static_cast<short>(std::clamp(x, -32768, 32767)),
            static_cast<short>(std::clamp(y, -32768, 32767))};
    for (const auto& window : contexts) {
        const bool told = window->told && window->told->x == spot.x && window->told->y == spot.y;
        if (told || (window->style == kCallbacks && !TakeInWhatTheMethodSent(*window))) {
            continue;
        }
        XVaNestedList preedit = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
        XSetICValues(window->context, XNPreeditAttributes, preedit, nullptr);
        XFree(preedit);
        window->told = spot;
    }
}

void ForgetCompositions() {
    for (const auto& window : contexts) {
        window->preedit.Clear();
        window->composing = false;
    }
}

void FindMethodsInPlaceWith(MethodInPlace find) {
    method_in_place = find;
}

void PreferSpotCompositionForTests(bool prefer) {
    prefer_spot = prefer;
}

}  // namespace platform

extern "C" XIC XCreateIC(XIM method, ...) {
    using platform::kMostValues;
    std::array<platform::Value, kMostValues + 1> values{};
    int count = 0;
    std::size_t style_at = values.size();
    va_list arguments;
    va_start(arguments, method);
    for (const char* name = va_arg(arguments, const char*); name != nullptr;
         name = va_arg(arguments, const char*)) {
        if (count == kMostValues) {
            va_end(arguments);
            return nullptr;
        }
        values[static_cast<std::size_t>(count)] = {name, va_arg(arguments, XPointer)};
        if (std::string_view(name) == XNInputStyle &&
            reinterpret_cast<XIMStyle>(values[static_cast<std::size_t>(count)].value) ==
                platform::kAskedBySdl) {
            style_at = static_cast<std::size_t>(count);
        }
        ++count;
    }
    va_end(arguments);
    // A method that ended and came back is asked in its place.
    if (platform::method_in_place != nullptr) {
        method = static_cast<XIM>(platform::method_in_place(method));
    }
    if (platform::IsEndedMethod(method)) {
        return nullptr;
    }
    XIC context = platform::Make(method, values, count, style_at);
    if (context != nullptr && style_at != values.size()) {
        platform::requests.push_back({context, context, values, count, style_at});
    }
    return context;
}

// The context goes before what it drew with (its fonts), and so does the one made anew in its
// place; one its method's end freed is only forgotten.
extern "C" void XDestroyIC(XIC context) {
    auto& requests = platform::requests;
    const auto request =
        std::find_if(requests.begin(), requests.end(),
                     [&](const platform::WindowRequest& r) { return r.held == context; });
    if (request != requests.end()) {
        const XIC current = request->current;
        requests.erase(request);
        if (current != context) {
            platform::Destroy(current);
        }
    }
    platform::Destroy(context);
}
