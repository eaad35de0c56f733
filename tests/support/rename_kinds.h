#pragma once

#include <vector>

#include "platform/files/file_hooks.h"

namespace test {

// The ways file systems rename that the saves' commit must meet: swaps of two names, no-replace
// renames alone (FUSE mounts that refuse swaps), and plain renames alone.
struct RenameKind {
    const char* what;
    bool noExchange;
    bool plainRenamesOnly;
};

inline const std::vector<RenameKind> kRenameKinds = {
    {"renames that swap", false, false},
    {"no-replace renames, none that swap", true, false},
    {"plain renames only", false, true},
};

// The file system's renames as the kind says, until the next call.
inline void RenameAs(const RenameKind& kind) {
    platform::SetNoRenameExchange(kind.noExchange);
    platform::SetPlainRenamesOnly(kind.plainRenamesOnly);
}

}  // namespace test
