/*
 * Converts UTF-8 text to the codeset of the user's LC_CTYPE locale for a terminal. TerminalText
 * finds that codeset through a locale object of its own, which leaves the program's locale
 * untouched. TextInCodeset runs iconv over the text and puts '?' in place of each sequence the
 * codeset cannot hold. A UTF-8 codeset, the C locale's ASCII, or a locale or converter that fails
 * to open lets the text through unchanged.
 */
#include "platform/text/terminal_text.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cerrno>

namespace platform {
namespace {

// The name glibc gives the codeset of the C and POSIX locales.
constexpr char kPlainLocaleCodeset[] = "ANSI_X3.4-1968";

bool IsUtf8(const char* codeset) {
    return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
}

// The length of the UTF-8 sequence at the start of `text` (a byte iconv would not take counts
// as one).
std::size_t SequenceLength(std::string_view text) {
    const auto first = static_cast<unsigned char>(text[0]);
    // The length is judged by the lead byte alone: E3 gives 3 and a stray continuation byte gives
    // 1. A sequence cut off by the end is clipped to what remains, so the input pointer never
    // passes the end.
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    return length <= text.size() ? length : text.size();
}

}  // namespace

std::string TextInCodeset(std::string_view utf8, const char* codeset) {
    if (IsUtf8(codeset))
        return std::string(utf8);
    const iconv_t converter = iconv_open(codeset, "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::string(utf8);
    std::string out;
    char* in = const_cast<char*>(utf8.data());
    std::size_t in_left = utf8.size();
    // Converts in rounds of 256 bytes. E2BIG only means the buffer is full, so its bytes are kept
    // and the next round goes on from where iconv stopped.
    while (in_left > 0) {
        char buffer[256];
        char* written = buffer;
        std::size_t room = sizeof buffer;
        const bool stopped =
            iconv(converter, &in, &in_left, &written, &room) == static_cast<std::size_t>(-1);
        out.append(buffer, static_cast<std::size_t>(written - buffer));
        // Any other error means the input at in cannot be converted, so one sequence is replaced
        // by '?' and skipped; without that skip the loop would stop on it forever.
        if (stopped && errno != E2BIG) {
            const std::size_t skipped = SequenceLength(std::string_view(in, in_left));
            out += '?';
            in += skipped;
            in_left -= skipped;
        }
    }
    char buffer[16];
    char* written = buffer;
    std::size_t room = sizeof buffer;
    // Null input asks iconv to write any shift sequence a stateful codeset needs to end in its
    // initial state.
    iconv(converter, nullptr, nullptr, &written, &room);
    out.append(buffer, static_cast<std::size_t>(written - buffer));
    iconv_close(converter);
    return out;
}

std::string TerminalText(std::string_view utf8) {
    // The empty name takes the locale from the environment, and the object is made for this call
    // alone.
    const locale_t named = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (named == static_cast<locale_t>(nullptr))
        return std::string(utf8);
    const char* codeset = nl_langinfo_l(CODESET, named);
    // In the C or POSIX locale the UTF-8 goes out as it is, rather than having every non-ASCII
    // character turned into '?'.
    std::string out = std::string_view(codeset) == kPlainLocaleCodeset
                          ? std::string(utf8)
                          : TextInCodeset(utf8, codeset);
    freelocale(named);
    return out;
}

}  // namespace platform
