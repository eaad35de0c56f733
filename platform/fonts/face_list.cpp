// The faces the system lists, in place of the system's family enumeration.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/fonts/font_config.h"
#include "platform/fonts/glyph_source.h"
#include "platform/text/text_encoding.h"

namespace platform {
namespace {

// The most bytes a face name may have in CP932; longer names are not listed.
constexpr std::size_t kLongestFaceName = 63;

// Flags merged by OR over every font of a family. A family counts as TrueType when any of its
// fonts has TrueType or CFF outlines, and as Japanese when any of its fonts supports Japanese.
struct FamilyFacts {
    bool truetype = false;
    bool japanese = false;
};

std::string StringOf(const FcChar8* text) {
    return reinterpret_cast<const char*>(text);
}

// The family's Japanese name when it has one, else its first.
std::string ShownFamily(FcPattern* font) {
    FcChar8* family = nullptr;
    FcChar8* language = nullptr;
    // Family names and their FC_FAMILYLANG entries share an index, so entry i gives the language
    // of name i.
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
        if (FcPatternGetString(font, FC_FAMILYLANG, i, &language) == FcResultMatch &&
            std::strcmp(reinterpret_cast<const char*>(language), "ja") == 0) {
            return StringOf(family);
        }
    }
    // With no Japanese name, the first family name is used, or empty when the font has none.
    return FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch ? StringOf(family)
                                                                            : std::string();
}

FamilyFacts FactsOf(FcPattern* font) {
    FamilyFacts facts;
    FcChar8* format = nullptr;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch) {
        const std::string name = StringOf(format);
        facts.truetype = name == "TrueType" || name == "CFF";
    }
    FcLangSet* languages = nullptr;
    if (FcPatternGetLangSet(font, FC_LANG, 0, &languages) == FcResultMatch) {
        // Any answer but FcLangDifferentLang counts, so Japanese of any territory marks the font.
        facts.japanese = FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("ja")) !=
                         FcLangDifferentLang;
    }
    return facts;
}

void AddFace(std::vector<InstalledFace>& faces, const std::string& utf8, FamilyFacts facts) {
    // Names with no strict CP932 form, empty names and overlong names are dropped. A name already
    // listed is skipped, so its first entry keeps its facts.
    const std::optional<std::string> name = Utf8ToCp932Strict(utf8);
    if (!name || name->empty() || name->size() > kLongestFaceName) {
        return;
    }
    const bool listed = std::any_of(faces.begin(), faces.end(),
                                    [&](const InstalledFace& face) { return face.name == *name; });
    if (!listed) {
        faces.push_back({*name, facts.truetype, facts.japanese});
    }
}

}  // namespace

// Lists aliases first, each under its own name with the facts of its first installed substitute,
// then every shown family name in byte order.
std::vector<InstalledFace> ListInstalledFaces() {
    std::vector<InstalledFace> faces;
    FcConfig* config = FontConfig();
    FcPattern* any = FcPatternCreate();
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FONTFORMAT, FC_LANG, nullptr);
    // If any fontconfig object could not be made, the maps stay empty, no alias finds a
    // substitute, and the list comes back empty.
    FcFontSet* fonts = config != nullptr && any != nullptr && objects != nullptr
                           ? FcFontList(config, any, objects)
                           : nullptr;
    // Every family name of every font (so that an alias finds its stand-in under any of its
    // names), and the shown name of each family.
    std::map<std::string, FamilyFacts> by_any_name;
    std::map<std::string, FamilyFacts> shown;
    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        const FamilyFacts facts = FactsOf(font);
        FcChar8* family = nullptr;
        for (int j = 0; FcPatternGetString(font, FC_FAMILY, j, &family) == FcResultMatch; ++j) {
            // A font with several family names marks each of those names.
            FamilyFacts& known = by_any_name[StringOf(family)];
            known.truetype |= facts.truetype;
            known.japanese |= facts.japanese;
        }
        // Fonts sharing a shown name are merged here, so a single TrueType font makes the whole
        // family TrueType.
        FamilyFacts& known = shown[ShownFamily(font)];
        known.truetype |= facts.truetype;
        known.japanese |= facts.japanese;
    }
    for (const FontAlias& alias : FontAliases()) {
        for (const std::string& substitute : alias.substitutes) {
            const auto found = by_any_name.find(substitute);
            if (found != by_any_name.end()) {
                AddFace(faces, alias.name, found->second);
                // Substitutes are tried in order; later ones are ignored once one is installed.
                break;
            }
        }
    }
    // A shown name that equals an alias name already listed is skipped by AddFace.
    for (const auto& [name, facts] : shown) {
        AddFace(faces, name, facts);
    }
    // Each fontconfig object is freed only if it was made.
    if (fonts != nullptr) {
        FcFontSetDestroy(fonts);
    }
    if (objects != nullptr) {
        FcObjectSetDestroy(objects);
    }
    if (any != nullptr) {
        FcPatternDestroy(any);
    }
    return faces;
}

}  // namespace platform
