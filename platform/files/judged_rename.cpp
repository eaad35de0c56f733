#include "platform/files/judged_rename.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/file_hooks.h"

namespace platform {
namespace {

// Renames at a name another program keeps changing meanwhile, past which the commit gives up.
constexpr int kMostTries = 64;

// The answers of a file system without renames that swap or refuse to replace.
bool FlagsUnsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

int RenameWithFlags(const std::string& from, const std::string& to, unsigned int flags) {
    if (PlainRenamesOnly() || LinksMakeNewFiles() || LinksFailWithIoErrors() ||
        (flags == RENAME_EXCHANGE && NoRenameExchange())) {
        errno = EINVAL;
        return -1;
    }
    return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
}

// The file swapped into the place of what was there: what came out is judged and let go, or,
// when it must stay (a folder, which no file replaces, or a file the judge kept there), swapped
// back.
bool JudgeWhatCameOut(const std::string& from, const std::string& to,
                      const ReplacedFileJudge& judge) {
    struct stat came_out;
    const bool folder = lstat(from.c_str(), &came_out) == 0 && S_ISDIR(came_out.st_mode);
    if (folder || !judge(from)) {
        RenameWithFlags(from, to, RENAME_EXCHANGE);
        errno = folder ? EISDIR : EEXIST;
        return false;
    }
    // Gone already where the judge moved it away.
    unlink(from.c_str());
    return true;
}

// The file at `to` judged in place, then a plain rename over it.
bool RenameOverJudged(const std::string& from, const std::string& to,
                      const ReplacedFileJudge& judge) {
    struct stat there;
    if (lstat(to.c_str(), &there) == 0 && !S_ISDIR(there.st_mode) && !judge(to)) {
        errno = EEXIST;
        return false;
    }
    return rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

bool RenameJudgingReplaced(const std::string& from, const std::string& to,
                           const ReplacedFileJudge& judge) {
    for (int tried = 0; tried < kMostTries; ++tried) {
        if (tried > 0)
            TellEntryChange(to);
        if (RenameWithFlags(from, to, RENAME_EXCHANGE) == 0)
            return JudgeWhatCameOut(from, to, judge);
        const bool swaps = !FlagsUnsupported(errno);
        if (swaps && errno != ENOENT)
            return false;
        // Nothing there to swap with, or no swap at all.
        if (swaps)
            TellEntryChange(to);
        if (RenameWithFlags(from, to, RENAME_NOREPLACE) == 0)
            return true;
        if (errno == EEXIST && swaps)
            continue;
        if (errno != EEXIST && !FlagsUnsupported(errno))
            return false;
        return RenameOverJudged(from, to, judge);
    }
    errno = EBUSY;
    return false;
}

}  // namespace platform
