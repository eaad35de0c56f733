#pragma once

#include <functional>
#include <string>

namespace platform {

// Judges a file a rename is about to replace, or has taken out of the place of the file renamed
// there (at `disk_path`, where it lies then): true when it may go, false when it must stay.
using ReplacedFileJudge = std::function<bool(const std::string& disk_path)>;

// Renames the file at `from` to `to` so that what it replaces there is judged at the rename
// itself. Where the file system swaps two names in one rename, the two are swapped, and what
// came out, now at `from`, is judged: removed when it may go (unless the judge moved it away),
// else swapped back. Where nothing is at `to`, the file is renamed there never over a file that
// came meanwhile, which is then swapped and judged in turn. Where the file system has neither
// rename (FUSE mounts, file systems reached over SSH), the file at `to` is judged in place just
// before a plain rename: only what another program puts there between the two goes unjudged. A
// folder at `to` is never replaced. True once the file is in place; false, with what was at
// `to` there again, when a rename failed or the judge kept what is there.
bool RenameJudgingReplaced(const std::string& from, const std::string& to,
                           const ReplacedFileJudge& judge);

}  // namespace platform
