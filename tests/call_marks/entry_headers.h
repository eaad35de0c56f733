#pragma once

#include <clang/AST/DeclBase.h>
#include <clang/Basic/SourceManager.h>

#include <map>
#include <string>
#include <vector>

namespace call_marks {

// The headers the game includes of the layer, as the compiler found them: every file that lies
// in the layer/ folder of one of the source roots (the source tree and the folder of the headers
// the build makes), however an include reached it.
class EntryHeaders {
  public:
    EntryHeaders(const clang::SourceManager& sources, std::vector<std::string> roots);

    // Whether the declaration is written in one of the headers (where a macro wrote it: where
    // the macro was used).
    bool Hold(const clang::Decl* declaration) const;
    // "layer/core/layer_api.h:12": the header, relative to its root, and the line of the
    // declaration.
    std::string Place(const clang::Decl* declaration) const;

  private:
    // The file's path relative to its root, or "" for a file that is no entry header.
    const std::string& PathOf(clang::SourceLocation location) const;

    const clang::SourceManager& sources_;
    std::vector<std::string> roots_;
    mutable std::map<clang::FileID, std::string> paths_;
};

}  // namespace call_marks
