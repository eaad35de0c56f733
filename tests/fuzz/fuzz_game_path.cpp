// Bytes as a game path through the resolver, the shown-name conversions and the wildcard
// matcher, against a small tree made once. Aborts when a shown name does not convert back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/files/directory_search.h"
#include "platform/files/display_name.h"
#include "platform/files/game_path.h"
#include "platform/files/wildcard_match.h"
#include "platform/text/character_bytes.h"
#include "platform/text/text_encoding.h"
#include "tests/support/temp_tree.h"

namespace {

class FuzzTree {
  public:
    FuzzTree() {
        for (const char* file : {"Data/BasicData/X.DAT", "表示/ソース.txt", "snow☃.txt",
                                 "\x83\x5C\x95\x5C/raw.txt", "Game.dat"}) {
            tree_.write(file, file);
        }
        platform::SetCurrentDiskFolder(root());
    }
    std::string root() const { return tree_.root().string(); }

  private:
    test::TempTree tree_;
};

bool IsSingleName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

void CheckShownName(std::string_view name) {
    if (!IsSingleName(name))
        return;
    const std::string shown = platform::DisplayName(name);
    if (!platform::IsValidUtf8(name)) {
        // Shown as its bytes, or with escaped bytes that convert back.
        if (shown != name && name.find("&#x") == std::string_view::npos &&
            platform::GameNameToRawBytes(shown) != name)
            std::abort();
    } else if (name.find("&#x") == std::string_view::npos) {
        if (platform::GameNameToUtf8(shown) != name)
            std::abort();
    }
}

void CheckResolution(const FuzzTree& tree, const std::string& path) {
    const std::optional<std::string> disk = platform::ResolveGamePath(path);
    platform::ResolveGamePathForCreate(path);
    if (!disk || disk->rfind(tree.root(), 0) != 0)
        return;
    // A path found inside the tree is found again from its game form.
    if (platform::ResolveGamePath(platform::DiskPathToGamePath(*disk)) != disk)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzTree tree;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    platform::Cp932ToUtf8(bytes);
    platform::Utf8ToCp932(bytes);
    platform::Cp932ToUtf8Strict(bytes);
    CheckShownName(bytes);
    platform::GameNameToUtf8(bytes);
    CheckResolution(tree, bytes);

    const std::string_view view = bytes;
    platform::MatchFileWildcard(view, "Game.dat");
    platform::MatchFileWildcard(view.substr(0, size / 2), view.substr(size / 2));
    // Searches stay below the tree: no absolute paths, no way up.
    if (!bytes.empty() && bytes[0] != '\\' && bytes[0] != '/' &&
        bytes.find("..") == std::string::npos) {
        platform::SearchDirectory(bytes);
    }
    return 0;
}
