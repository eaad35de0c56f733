/*
 * Maps declarations to the entry header they are written in. It resolves each file's real path and
 * keeps the part from "layer/" on when the file lies under a root's layer/ folder. Results are
 * cached per file, including the empty path of a file outside every root.
 */
#include "tests/call_marks/entry_headers.h"

#include <clang/Basic/FileEntry.h>
#include <llvm/ADT/SmallString.h>
#include <llvm/Support/FileSystem.h>

#include <utility>

namespace call_marks {

EntryHeaders::EntryHeaders(const clang::SourceManager& sources, std::vector<std::string> roots)
    : sources_(sources), roots_(std::move(roots)) {}

bool EntryHeaders::Hold(const clang::Decl* declaration) const {
    return !PathOf(declaration->getLocation()).empty();
}

std::string EntryHeaders::Place(const clang::Decl* declaration) const {
    // getFileLoc takes a location a macro wrote back to where the macro was used.
    clang::SourceLocation location = sources_.getFileLoc(declaration->getLocation());
    return PathOf(location) + ":" + std::to_string(sources_.getSpellingLineNumber(location));
}

const std::string& EntryHeaders::PathOf(clang::SourceLocation location) const {
    clang::FileID file = sources_.getFileID(sources_.getFileLoc(location));
    auto known = paths_.find(file);
    if (known != paths_.end()) {
        return known->second;
    }
    // The entry is made before any lookup, so a file that has no entry or whose real path fails is
    // cached as "" and not tried again.
    std::string& path = paths_[file];
    const clang::FileEntry* entry = sources_.getFileEntryForID(file);
    if (entry == nullptr) {
        return path;
    }
    // The real path: an include through "..", "./" or a link reaches the file where it lies.
    llvm::SmallString<256> real_path;
    if (llvm::sys::fs::real_path(entry->getName(), real_path)) {
        return path;
    }
    std::string real = real_path.str().str();
    for (const std::string& root : roots_) {
        std::string layer = root + "/layer/";
        if (real.compare(0, layer.size(), layer) == 0) {
            // Root "/src" and real path "/src/layer/core/a.h" give "layer/core/a.h"; the first
            // matching root wins.
            path = real.substr(root.size() + 1);
            break;
        }
    }
    return path;
}

}  // namespace call_marks
