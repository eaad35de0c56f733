#include "tests/support/x_access.h"

#include <X11/Xauth.h>
#include <X11/Xlib.h>

#include <fstream>
#include <string_view>

namespace test {
namespace {

// A field of an authority entry: its length in two bytes, high first, then its bytes.
void WriteField(std::ofstream& out, std::string_view bytes) {
    const auto length = static_cast<std::uint16_t>(bytes.size());
    out.put(static_cast<char>(length >> 8)).put(static_cast<char>(length & 0xFF));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Whether the server answered a change of its access control with an error.
bool refused_change = false;

int NoteError(Display*, XErrorEvent*) {
    refused_change = true;
    return 0;
}

}  // namespace

bool WriteXAuthority(const std::filesystem::path& file, const XCookie& cookie) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.put(static_cast<char>(FamilyWild >> 8)).put(static_cast<char>(FamilyWild & 0xFF));
    WriteField(out, "");  // any address
    WriteField(out, "");  // any display number
    WriteField(out, "MIT-MAGIC-COOKIE-1");
    WriteField(out, std::string_view(reinterpret_cast<const char*>(cookie.data()), cookie.size()));
    return out.good();
}

bool ShutOutLocalClients(const std::string& display_name) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr)
        return false;
    const XErrorHandler earlier = XSetErrorHandler(NoteError);
    refused_change = false;
    XEnableAccessControl(display);
    char no_address[] = "";
    XHostAddress local{FamilyLocalHost, 0, no_address};
    XRemoveHost(display, &local);
    XSync(display, False);
    XSetErrorHandler(earlier);
    XCloseDisplay(display);
    return !refused_change;
}

}  // namespace test
