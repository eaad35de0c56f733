/*
 * Matches in upper case, but opens archives using the original case of the path's spelling. A
 * look-up first tries the remembered prefix. Otherwise it walks the components after the game
 * folder, and at each separator it builds a candidate archive name and opens it through the cache.
 * The first archive that opens is remembered in state.prefix, and every successful result holds
 * one cache reference.
 */
#include "layer/core/archives/archive_path.h"

#include "layer/core/archives/archive_state.h"
#include "layer/core/files/full_path.h"
#include "layer/core/layer_api.h"
#include "layer/core/routines/double_byte_text.h"

namespace layer {
namespace {

// Used when no extension is set or the set one was too long.
constexpr const char* kDefaultArchiveExtension = "QVA";

// The cache index is always written; the archive path and rest only when their out pointers are
// given.
void Give(int index, const std::string& archive_path, std::string_view rest, int* cache_index,
          std::string* archive_path_out, std::string* rest_out) {
    *cache_index = index;
    if (archive_path_out != nullptr) {
        *archive_path_out = archive_path;
    }
    if (rest_out != nullptr) {
        *rest_out = std::string(rest);
    }
}

// Whether the upper-cased full path lies under the remembered archive's directory prefix.
bool UnderRememberedPrefix(const CachedArchivePrefix& prefix, const std::string& upper) {
    // Requires a separator right after the prefix, so a prefix C:\GAME\DATA does not match
    // C:\GAME\DATABASE\X. Requiring a longer path keeps that index in range.
    return prefix.length > 0 && upper.size() > prefix.length &&
           upper.compare(0, prefix.length, prefix.archive_path, 0, prefix.length) == 0 &&
           IsArchiveSeparator(upper[prefix.length]);
}

// Where the names inside the game folder begin in the upper-cased full path; npos when the
// path lies outside it, or no folder is chosen. Both are full paths with "." and ".." already
// applied, so no ".." leads a look-up above the folder.
std::size_t InsideFolderStart(const std::string& folder, const std::string& upper) {
    if (folder.empty() || upper.compare(0, folder.size(), folder) != 0) {
        return std::string::npos;
    }
    // A folder set through SetArchiveFolder already ends in a separator, so names start right
    // after it. Any other folder needs one more separator after it.
    if (EndsWithPathSeparator(folder.c_str()) == 1) {
        return upper.size() > folder.size() ? folder.size() : std::string::npos;
    }
    return upper.size() > folder.size() + 1 && IsArchiveSeparator(upper[folder.size()])
               ? folder.size() + 1
               : std::string::npos;
}

}  // namespace

int ResolveArchivePath(std::string_view path, int* cache_index, std::string* archive_path,
                       std::string* rest) {
    ArchiveState& state = Archives();
    state.look_up_refusal.clear();
    const std::string full = MakeArchiveFullPath(path);
    std::string upper = full;
    UpperCasePath(&upper);

    CachedArchivePrefix& prefix = state.prefix;
    if (UnderRememberedPrefix(prefix, upper)) {
        // Reopens through the cache with the remembered index as a hint, which normally just adds
        // a reference.
        const int index =
            OpenCachedArchive(prefix.index, prefix.archive_path, prefix.open_path, 0, 0);
        if (index < 0) {
            return -1;
        }
        prefix.index = index;
        // The rest starts after the separator that follows the directory's name.
        Give(index, prefix.archive_path, std::string_view(upper).substr(prefix.length + 1),
             cache_index, archive_path, rest);
        return 0;
    }

    const std::size_t start = InsideFolderStart(state.folder, upper);
    if (start == std::string::npos) {
        return -1;
    }
    std::string extension = state.extension.empty() ? kDefaultArchiveExtension : state.extension;
    std::string upper_extension = extension;
    UpperCasePath(&upper_extension);
    std::size_t component_start = start;
    for (std::size_t i = start; i < upper.size(); ++i) {
        // Skips the trail byte of a Shift-JIS pair, so a trail byte equal to a separator never
        // splits a name.
        if (IsDoubleByteLead(static_cast<unsigned char>(upper[i]), kShiftJisCharset)) {
            ++i;
            continue;
        }
        if (!IsArchiveSeparator(upper[i])) {
            continue;
        }
        // An empty component, as from a doubled separator, ends the look-up with no archive.
        if (i == component_start) {
            return -1;
        }
        component_start = i + 1;
        const std::string key = upper.substr(0, i) + "." + upper_extension;
        // A hint of -1 makes the cache search by path. A directory without an archive falls
        // through to the next, deeper one.
        const int index = OpenCachedArchive(-1, key, full.substr(0, i) + "." + extension, 0, 0);
        if (index >= 0) {
            // The prefix length i is the position of the separator, which UnderRememberedPrefix
            // checks on later look-ups.
            prefix = CachedArchivePrefix{key, full.substr(0, i) + "." + extension, i, index};
            Give(index, key, std::string_view(upper).substr(i + 1), cache_index, archive_path,
                 rest);
            return 0;
        }
    }
    return -1;
}

}  // namespace layer
