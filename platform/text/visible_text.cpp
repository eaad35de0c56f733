/*
 * Makes UTF-8 or CP932 text printable. Each function walks the text byte by byte and copies a
 * whole well-formed character through. It writes a control byte or a malformed byte as a hex
 * escape.
 */
#include "platform/text/visible_text.h"

#include <cstdio>

#include "platform/text/character_bytes.h"

namespace platform {
namespace {

bool IsControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

void AppendEscape(std::string& out, const char* format, unsigned value) {
    char escape[8];
    const int length = std::snprintf(escape, sizeof(escape), format, value);
    out.append(escape, static_cast<std::size_t>(length));
}

}  // namespace

std::string VisibleUtf8(std::string_view utf8, LineEnds line_ends) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (line_ends == LineEnds::kKept && (byte == '\r' || byte == '\n')) {
            out += utf8[i++];
        } else if (IsControl(byte)) {
            AppendEscape(out, "\\x%02x", byte);
            ++i;
        } else if (byte < 0x80) {
            out += utf8[i++];
        } else if (const std::size_t length = WellFormedUtf8Length(utf8, i); length == 0) {
            AppendEscape(out, "\\x%02x", byte);
            ++i;
        } else if (byte == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            AppendEscape(out, "\\u%04x", static_cast<unsigned char>(utf8[i + 1]));
            i += 2;
        } else {
            out.append(utf8.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string VisibleCp932(std::string_view cp932, bool one_line) {
    std::size_t leading_tabs = 0;
    std::size_t line_end = cp932.size();
    if (one_line) {
        while (leading_tabs < cp932.size() && cp932[leading_tabs] == '\t')
            ++leading_tabs;
        while (line_end > 0 && (cp932[line_end - 1] == '\r' || cp932[line_end - 1] == '\n'))
            --line_end;
    }
    std::string out;
    out.reserve(cp932.size());
    for (std::size_t i = 0; i < cp932.size();) {
        const auto byte = static_cast<unsigned char>(cp932[i]);
        if (IsCp932LeadByte(byte) && i + 1 < cp932.size() &&
            IsCp932TrailByte(static_cast<unsigned char>(cp932[i + 1]))) {
            out.append(cp932.substr(i, 2));
            i += 2;
            continue;
        }
        // With one_line, "\tA\tB\n" gives leading_tabs 1 and line_end 4, so the first TAB and the
        // LF stay and the second TAB becomes "\x09".
        const bool tab_kept = byte == '\t' && (!one_line || i < leading_tabs);
        const bool line_end_kept = (byte == '\r' || byte == '\n') && (!one_line || i >= line_end);
        // A lead byte that reaches this test has no valid trail byte, so it is escaped even though
        // it is not a control.
        if ((IsControl(byte) && !tab_kept && !line_end_kept) || IsCp932LeadByte(byte))
            AppendEscape(out, "\\x%02x", byte);
        else
            out += cp932[i];
        ++i;
    }
    return out;
}

}  // namespace platform
