/*
 * Shows a message box as a plain X window on a connection of its own and waits for an answer.
 * AskInXMessageBox opens the display, installs an error handler that drops this connection's
 * errors, and checks for a true-colour visual and a font before laying the box out on the monitor
 * PlaceForBox picks. BoxWindow creates the window, copies the picture from DrawMessageBox into an
 * XImage pixel by pixel, and turns each event into a button index or -1. AskInWindow pumps events
 * until one answers, polling the connection so that a quit signal is seen within about 100 ms.
 */
#include "platform/x/box_window/x_message_box.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/system/quit_signals.h"
#include "platform/text/text_encoding.h"
#include "platform/text/visible_text.h"
#include "platform/x/box_window/box_placement.h"
#include "platform/box_picture/message_box_picture.h"
#include "platform/x/box_window/x_message_box_texts.h"

namespace platform {
namespace {

// How often the box looks for a quit signal while nothing happens: well within the second a
// quit may take to be answered.
constexpr int kQuitLookMilliseconds = 100;
// Lines a turn of the mouse wheel scrolls the text by.
constexpr int kWheelLines = 3;
// ShowsTrueColour accepts a TrueColor visual only at this depth or more, so 15-bit, 16-bit and
// deeper visuals pass.
constexpr int kSmallestTrueColourDepth = 15;
// This value is used as both the instance name and the class name of the window's WM_CLASS hint.
constexpr char kClassName[] = "qvarn-player";

// Errors on the box's own connection (its window destroyed by another program meanwhile) end
// nothing: the box answers as closed. Those of other connections go where they went before.
Display* box_display = nullptr;
// This holds the handler that was in place when the box's handler was installed; it is called for
// errors on other displays and put back when the box ends.
XErrorHandler earlier_handler = nullptr;

// Returning 0 lets Xlib carry on, so an error on the box's display, such as a request on a window
// another client destroyed, does not end the program.
int OnBoxError(Display* display, XErrorEvent* error) {
    if (display == box_display)
        return 0;
    return earlier_handler != nullptr ? earlier_handler(display, error) : 0;
}

// The display and the earlier handler are globals, so each instance replaces the handler for the
// whole process until its destructor puts the earlier one back.
class BoxErrorsIgnored {
  public:
    explicit BoxErrorsIgnored(Display* display) {
        box_display = display;
        earlier_handler = XSetErrorHandler(OnBoxError);
    }
    ~BoxErrorsIgnored() {
        XSetErrorHandler(earlier_handler);
        box_display = nullptr;
    }
    BoxErrorsIgnored(const BoxErrorsIgnored&) = delete;
    BoxErrorsIgnored& operator=(const BoxErrorsIgnored&) = delete;
};

// Scales an 8-bit value to the mask's width with rounding, then shifts it into place. With mask
// 0xF800 (shift 11, largest 31), 255 gives (255*31+127)/255 = 31, so 0xF800, and 128 gives
// 4095/255 = 16, so 0x8000. A zero mask returns early because countr_zero would give the full
// width and the shift would be undefined.
unsigned long Channel(unsigned value, unsigned long mask) {
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long largest = mask >> shift;
    return ((value * largest + 127) / 255) << shift;
}

// Builds a pixel from 0xRRGGBB using the visual's masks; 0xF0F0F0 on 0xFF0000/0xFF00/0xFF masks
// comes out as 0xF0F0F0 again, since (240*255+127)/255 = 240.
unsigned long PixelOf(std::uint32_t rgb, const Visual* visual) {
    return Channel((rgb >> 16) & 0xFF, visual->red_mask) |
           Channel((rgb >> 8) & 0xFF, visual->green_mask) | Channel(rgb & 0xFF, visual->blue_mask);
}

void SayNotShown(const char* reason) {
    std::fprintf(stderr, kBoxNotShownFormat, reason);
}

// With only_if_exists False the server creates the atom if it lacks it, so the result names the
// property even on first use.
Atom AtomNamed(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

// Stores the value as 8-bit UTF8_STRING data, replacing any earlier value; it sets both the ICCCM
// and the EWMH title properties.
void SetUtf8Property(Display* display, ::Window window, const char* name,
                     const std::string& value) {
    XChangeProperty(display, window, AtomNamed(display, name), AtomNamed(display, "UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(value.data()),
                    static_cast<int>(value.size()));
}

// The box's window and what is drawn in it.
class BoxWindow {
  public:
    // Only references are kept, so the question, font and layout must outlive the box; in
    // AskInWindow they are locals of the caller.
    BoxWindow(Display* display, const MessageBoxQuestion& question, BoxFont& font,
              const MessageBoxLayout& layout)
        : display_(display),
          question_(question),
          font_(font),
          layout_(layout),
          visual_(DefaultVisual(display, DefaultScreen(display))) {}
    ~BoxWindow();
    BoxWindow(const BoxWindow&) = delete;
    BoxWindow& operator=(const BoxWindow&) = delete;

    void Open(const std::string& utf8_caption, const BoxPlace& place);
    // Takes one event; the button it answers, or -1.
    int Take(const XEvent& event);

  private:
    void Redraw();
    // Scrolls the text to show `line` first, as far as it goes.
    void ScrollTo(long long line);
    int TakeKey(const XKeyEvent& key);
    int TakeClick(const XButtonEvent& button);

    Display* display_;
    const MessageBoxQuestion& question_;
    BoxFont& font_;
    const MessageBoxLayout& layout_;
    Visual* visual_;
    ::Window window_ = 0;
    GC gc_ = nullptr;
    XImage* image_ = nullptr;
    Atom protocols_ = 0;
    Atom delete_window_ = 0;
    ::Window earlier_focus_ = 0;
    // Set at the first complete Expose; until then Redraw fills only the image, and the destructor
    // does not move the focus.
    bool shown_ = false;
    // Set when the server reports this window destroyed, so the destructor does not destroy it a
    // second time.
    bool gone_ = false;
    // This is the index of the button under a left press, or -1; a release answers only over that
    // same button.
    int pressed_ = -1;
    // This is the first text line shown, after FirstShownLine has limited it.
    int first_line_ = 0;
    // Keys held when the box came: not taken until released.
    std::array<char, 32> held_keys_{};
};

void BoxWindow::Open(const std::string& utf8_caption, const BoxPlace& place) {
    const int screen = DefaultScreen(display_);
    const ::Window root = RootWindow(display_, screen);
    // The box is centred on the monitor: a monitor at x 1920 with width 1920 and a box 400 wide
    // give x = 1920 + 760 = 2680.
    const int x = place.monitor.x + (place.monitor.width - layout_.width) / 2;
    const int y = place.monitor.y + (place.monitor.height - layout_.height) / 2;
    XSetWindowAttributes attributes{};
    attributes.background_pixel = PixelOf(0xF0F0F0, visual_);
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | StructureNotifyMask;
    window_ = XCreateWindow(display_, root, x, y, static_cast<unsigned>(layout_.width),
                            static_cast<unsigned>(layout_.height), 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWBackPixel | CWEventMask, &attributes);

    XSizeHints size{};
    // Equal minimum and maximum sizes ask the window manager for a box that cannot be resized.
    size.flags = PPosition | PSize | PMinSize | PMaxSize;
    size.x = x;
    size.y = y;
    size.width = size.min_width = size.max_width = layout_.width;
    size.height = size.min_height = size.max_height = layout_.height;
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    std::string class_name = kClassName;
    XClassHint class_hint{class_name.data(), class_name.data()};
    XSetWMProperties(display_, window_, nullptr, nullptr, nullptr, 0, &size, &hints, &class_hint);
    // A window manager keeps the box over the game's window and with it.
    if (place.owner != 0) {
        XSetTransientForHint(display_, window_, place.owner);
    }
    SetUtf8Property(display_, window_, "WM_NAME", utf8_caption);
    SetUtf8Property(display_, window_, "_NET_WM_NAME", utf8_caption);
    protocols_ = AtomNamed(display_, "WM_PROTOCOLS");
    delete_window_ = AtomNamed(display_, "WM_DELETE_WINDOW");
    // With WM_DELETE_WINDOW registered, the window manager's close becomes a ClientMessage, which
    // Take answers as Esc.
    XSetWMProtocols(display_, window_, &delete_window_, 1);
    const Atom dialog = AtomNamed(display_, "_NET_WM_WINDOW_TYPE_DIALOG");
    XChangeProperty(display_, window_, AtomNamed(display_, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
    // Xlib takes 32-bit property data as an array of long, so the pid is stored in a long before
    // being passed.
    const long process = getpid();
    XChangeProperty(display_, window_, AtomNamed(display_, "_NET_WM_PID"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&process), 1);
    // Key repeats come as presses alone, so that a held key's repeats are told from new presses.
    XkbSetDetectableAutoRepeat(display_, True, nullptr);

    gc_ = XCreateGC(display_, window_, 0, nullptr);
    // The image uses ZPixmap format at the screen's depth with 32-bit row padding. Its bytes are
    // zeroed with calloc; if that fails, data stays null and Redraw draws nothing.
    image_ = XCreateImage(display_, visual_, static_cast<unsigned>(DefaultDepth(display_, screen)),
                          ZPixmap, 0, nullptr, static_cast<unsigned>(layout_.width),
                          static_cast<unsigned>(layout_.height), 32, 0);
    if (image_ != nullptr) {
        image_->data = static_cast<char*>(
            std::calloc(static_cast<std::size_t>(image_->bytes_per_line), layout_.height));
    }
    // The picture is drawn into the image before mapping, and reaches the window only at the first
    // Expose.
    Redraw();
    int revert = 0;
    // The focus owner is recorded before the window is mapped, so the focus can be given back
    // afterwards.
    XGetInputFocus(display_, &earlier_focus_, &revert);
    // Asked before the box can have the focus: a key held now is the game's.
    XQueryKeymap(display_, held_keys_.data());
    XMapRaised(display_, window_);
    XFlush(display_);
}

BoxWindow::~BoxWindow() {
    if (image_ != nullptr)
        XDestroyImage(image_);
    if (gc_ != nullptr)
        XFreeGC(display_, gc_);
    if (window_ != 0 && !gone_)
        XDestroyWindow(display_, window_);
    // Where the focus was set (not to the pointer's window), it goes back there.
    if (shown_ && earlier_focus_ != None && earlier_focus_ != PointerRoot)
        XSetInputFocus(display_, earlier_focus_, RevertToParent, CurrentTime);
    // The sync sends the destroy and focus requests and lets any error they cause reach the box's
    // handler while it is still installed.
    XSync(display_, False);
}

void BoxWindow::Redraw() {
    if (image_ == nullptr || image_->data == nullptr)
        return;
    const BoxPicture picture = DrawMessageBox(layout_, question_.labels, font_,
                                              question_.return_button, pressed_, first_line_);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // The picture's pixels are row-major, so a row's width times y plus x indexes them;
            // each pixel is converted for the visual.
            XPutPixel(
                image_, x, y,
                PixelOf(picture.pixels[static_cast<std::size_t>(y) * picture.width + x], visual_));
        }
    }
    if (shown_) {
        XPutImage(display_, window_, gc_, image_, 0, 0, 0, 0, static_cast<unsigned>(layout_.width),
                  static_cast<unsigned>(layout_.height));
    }
}

void BoxWindow::ScrollTo(long long line) {
    const int first = FirstShownLine(layout_, line);
    // Redraws only when the clamped first line changes, so scrolling past either end does no
    // drawing.
    if (first != first_line_) {
        first_line_ = first;
        Redraw();
    }
}

int BoxWindow::Take(const XEvent& event) {
    switch (event.type) {
        case Expose:
            // A count of 0 marks the last Expose of a series, so the box redraws once per series
            // rather than once per rectangle.
            if (event.xexpose.count == 0) {
                if (!shown_) {
                    // On the screen now: it takes the focus.
                    shown_ = true;
                    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
                }
                Redraw();
            }
            return -1;
        case KeyPress:
        case KeyRelease:
            return TakeKey(event.xkey);
        case ButtonPress:
        case ButtonRelease:
            return TakeClick(event.xbutton);
        case ClientMessage:
            // Matching both the message type and the first data word singles out the window
            // manager's close request.
            if (event.xclient.message_type == protocols_ &&
                static_cast<Atom>(event.xclient.data.l[0]) == delete_window_)
                return question_.escape_button;
            return -1;
        case DestroyNotify:
            // StructureNotifyMask delivers this window's own DestroyNotify; any other window's
            // notice answers nothing.
            if (event.xdestroywindow.window != window_)
                return -1;
            gone_ = true;
            return question_.escape_button;
        default:
            return -1;
    }
}

int BoxWindow::TakeKey(const XKeyEvent& key) {
    // held_keys_ is the 256-bit XQueryKeymap vector, one bit per keycode: keycode 36 is byte 36/8
    // = 4, bit 1 << (36 % 8) = 0x10.
    char& held = held_keys_[key.keycode / 8];
    const char bit = static_cast<char>(1 << (key.keycode % 8));
    // A release clears the bit. A press of a key whose bit is still set is ignored, and with
    // detectable auto-repeat a held key's repeats come as presses only, so they are ignored too.
    if (key.type == KeyRelease || (held & bit) != 0) {
        if (key.type == KeyRelease)
            held = static_cast<char>(held & ~bit);
        return -1;
    }
    // XLookupKeysym takes a non-const event, hence the copy; index 0 asks for the keycode's first
    // keysym, without shift.
    XKeyEvent copy = key;
    const KeySym symbol = XLookupKeysym(&copy, 0);
    if (symbol == XK_Return || symbol == XK_KP_Enter)
        return question_.return_button;
    if (symbol == XK_Escape)
        return question_.escape_button;
    // The text's lines the box cannot show at once are scrolled to by the arrow, page, Home and
    // End keys.
    const long long page = layout_.shown_lines;
    const long long all = static_cast<long long>(layout_.lines.size());
    switch (symbol) {
        case XK_Up:
        case XK_KP_Up:
            ScrollTo(first_line_ - 1LL);
            break;
        case XK_Down:
        case XK_KP_Down:
            ScrollTo(first_line_ + 1LL);
            break;
        case XK_Prior:
        case XK_KP_Prior:
            ScrollTo(first_line_ - page);
            break;
        case XK_Next:
        case XK_KP_Next:
            ScrollTo(first_line_ + page);
            break;
        case XK_Home:
        case XK_KP_Home:
            ScrollTo(0);
            break;
        case XK_End:
        case XK_KP_End:
            // The line count is asked for, and ScrollTo shows it as far as the text goes.
            ScrollTo(all);
            break;
        default:
            break;
    }
    return -1;
}

int BoxWindow::TakeClick(const XButtonEvent& button) {
    // Buttons 4 and 5 are the wheel, sent as press and release pairs; only the press scrolls, by
    // kWheelLines.
    if (button.button == Button4 || button.button == Button5) {
        if (button.type == ButtonPress)
            ScrollTo(first_line_ + (button.button == Button4 ? -kWheelLines : kWheelLines));
        return -1;
    }
    if (button.button != Button1)
        return -1;
    int under = -1;
    // If buttons overlap, the last one holding the point wins.
    for (std::size_t i = 0; i < layout_.buttons.size(); ++i) {
        if (layout_.buttons[i].Holds(button.x, button.y))
            under = static_cast<int>(i);
    }
    if (button.type == ButtonPress) {
        pressed_ = under;
        Redraw();
        return -1;
    }
    // A press that began outside every button (-1), or a release away from the pressed button,
    // answers nothing and clears the pressed look.
    const int answered = pressed_ >= 0 && under == pressed_ ? pressed_ : -1;
    pressed_ = -1;
    Redraw();
    return answered;
}

int AskInWindow(Display* display, const MessageBoxQuestion& question, BoxFont& font,
                ::Window owner) {
    const BoxPlace place = PlaceForBox(display, owner);
    // Line widths come from each glyph's x advance in the font, and the chosen monitor's size
    // bounds the box.
    const MessageBoxLayout layout = LayOutMessageBox(
        question.text, question.labels,
        [&font](unsigned code) { return font.GlyphOf(code).metrics.cell_increment_x; },
        font.line_height(), place.monitor.width, place.monitor.height);
    BoxWindow box(display, question, font, layout);
    box.Open(VisibleUtf8(Cp932ToUtf8(question.caption)), place);
    for (;;) {
        // A quit signal is looked for before each batch of events. XPending drains events Xlib has
        // already read, which poll on the socket would not see, and poll then waits up to 100 ms
        // for new data.
        if (IsQuitSignalWaiting())
            return question.escape_button;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            const int answered = box.Take(event);
            if (answered >= 0)
                return answered;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, kQuitLookMilliseconds);
    }
}

bool ShowsTrueColour(Display* display) {
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    return visual->c_class == TrueColor &&
           DefaultDepth(display, DefaultScreen(display)) >= kSmallestTrueColourDepth;
}

}  // namespace

std::optional<int> AskInXMessageBox(const char* display_name, const MessageBoxQuestion& question,
                                    unsigned long owner) {
    Display* display = XOpenDisplay(display_name);
    if (display == nullptr) {
        SayNotShown(kNoXDisplayReason);
        return std::nullopt;
    }
    // The handler stays installed until the function returns, so it covers the box's destructor
    // and XCloseDisplay.
    const BoxErrorsIgnored ignored(display);
    std::optional<int> answer;
    BoxFont font;
    if (!ShowsTrueColour(display))
        SayNotShown(kNoTrueColourReason);
    else if (!font.made())
        SayNotShown(kNoFaceReason);
    else
        answer = AskInWindow(display, question, font, owner);
    XCloseDisplay(display);
    return answer;
}

}  // namespace platform
