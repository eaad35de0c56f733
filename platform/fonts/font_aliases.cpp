/*
 * Reads alias rules out of fontconfig-style XML text by plain substring search, and asks
 * fontconfig which font file a CP932 family name resolves to. ParseFontAliases walks each alias
 * element with NextElement and pulls its family names with Families. MatchFontFile hands its
 * pattern to MatchFontPattern, which destroys it, and keeps only the file, face index and family
 * of the match.
 */
#include "platform/fonts/font_aliases.h"

#include <fontconfig/fontconfig.h>

#include "platform/text/text_encoding.h"

namespace platform {
namespace {

// The text between the next `open` and its `close` at or after `from`; `from` moves past it.
std::optional<std::string_view> NextElement(std::string_view text, std::string_view open,
                                            std::string_view close, std::size_t& from) {
    // A missing close makes this return nullopt with `from` unchanged, so an unterminated element
    // ends the caller's scan even if later elements are complete.
    const std::size_t start = text.find(open, from);
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t body = start + open.size();
    const std::size_t end = text.find(close, body);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    // Elements do not nest: the first close after the open ends the body.
    from = end + close.size();
    return text.substr(body, end - body);
}

std::vector<std::string> Families(std::string_view text) {
    std::vector<std::string> families;
    std::size_t from = 0;
    while (const auto family = NextElement(text, "<family>", "</family>", from)) {
        families.emplace_back(*family);
    }
    return families;
}

}  // namespace

std::vector<FontAlias> ParseFontAliases(std::string_view conf_text) {
    std::vector<FontAlias> aliases;
    std::size_t from = 0;
    // The open tag has no closing bracket so that an alias tag with attributes still matches; the
    // attribute text then leads the body, and Families skips it.
    while (const auto alias = NextElement(conf_text, "<alias", "</alias>", from)) {
        std::size_t prefer_from = 0;
        // These include the families inside the prefer block, so front() is whichever family comes
        // first in the alias. For example,
        // `<alias><family>A</family><prefer><family>B</family></prefer></alias>` gives {A, [B]}.
        const std::vector<std::string> families = Families(*alias);
        const auto prefer = NextElement(*alias, "<prefer>", "</prefer>", prefer_from);
        if (families.empty() || !prefer) {
            continue;
        }
        // An alias with a prefer block but no family inside it still yields an entry, with an
        // empty list.
        aliases.push_back({families.front(), Families(*prefer)});
    }
    return aliases;
}

std::optional<FontFile> MatchFontFile(std::string_view cp932_family) {
    // A name that is not valid CP932 is rejected here, before fontconfig is asked.
    const std::optional<std::string> family = Cp932ToUtf8Strict(cp932_family);
    if (!family) {
        return std::nullopt;
    }
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
        return std::nullopt;
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family->c_str()));
    // MatchFontPattern destroys the pattern on every path, so it is not destroyed here.
    FcPattern* match = MatchFontPattern(pattern);
    if (match == nullptr) {
        return std::nullopt;
    }

    std::optional<FontFile> found;
    FcChar8* file = nullptr;
    FcChar8* match_family = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &match_family) == FcResultMatch) {
        // If the match has no index, the initial 0 is kept.
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        found = FontFile{reinterpret_cast<const char*>(file), index,
                         reinterpret_cast<const char*>(match_family)};
    }
    FcPatternDestroy(match);
    return found;
}

}  // namespace platform
