#include "platform/files/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/files/display_name.h"
#include "platform/files/file_hooks.h"
#include "platform/files/game_path.h"

namespace platform {
namespace {

constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kNewFolderMode = 0777;
constexpr mode_t kReplacementFileMode = 0644;
// CreateReplacementFile's names: this prefix and the six letters or digits mkostemp picks.
constexpr std::string_view kReplacementPrefix = ".replacement.";
constexpr std::size_t kReplacementUniqueLength = 6;

bool IsAsciiLetterOrDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsReplacementName(std::string_view name) {
    if (name.size() != kReplacementPrefix.size() + kReplacementUniqueLength ||
        !name.starts_with(kReplacementPrefix))
        return false;
    for (const char c : name.substr(kReplacementPrefix.size())) {
        if (!IsAsciiLetterOrDigit(c))
            return false;
    }
    return true;
}

// The replacement takes the mode of the file it replaces, else the mode of a new save file.
mode_t ReplacementMode(const std::string& target_disk_path) {
    struct stat status;
    if (stat(target_disk_path.c_str(), &status) == 0)
        return status.st_mode & 07777;
    return kReplacementFileMode;
}

// What a write in place may open: a regular file of one name. A FIFO would hold the open until
// a reader comes, a device may act on being opened, and a file with another name (a hard link)
// may be one anywhere, which the write would change.
bool IsOwnPlainFile(const struct stat& status) {
    return S_ISREG(status.st_mode) && status.st_nlink == 1;
}

// Opens the file a write in place reaches, its links followed to their end, made when missing and
// emptied when `empty`: never waiting, and only a file of its own. Anything else there is refused
// and reported, and left as it is. The open does not follow a link put at the file's own name
// after the links were followed; a folder on the way that became a link since is followed.
std::optional<File> OpenInPlace(std::string_view game_path, int flags, bool empty) {
    const std::optional<std::string> disk_path =
        ResolveWriteTarget(game_path, WriteReach::kThroughLinks).disk_path;
    if (TakeOpenFailure() || !disk_path)
        return std::nullopt;
    // Judged before the open as well as after it, since the open itself may act on a device.
    struct stat status;
    if (lstat(disk_path->c_str(), &status) == 0 && !IsOwnPlainFile(status)) {
        ReportNotOwnPlainFile(game_path, *disk_path);
        return std::nullopt;
    }
    const int descriptor = open(
        disk_path->c_str(), flags | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
    if (descriptor < 0)
        return std::nullopt;
    File file(descriptor);
    if (fstat(descriptor, &status) != 0)
        return std::nullopt;
    if (!IsOwnPlainFile(status)) {
        ReportNotOwnPlainFile(game_path, *disk_path);
        return std::nullopt;
    }
    if (fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0 ||
        (empty && ftruncate(descriptor, 0) != 0))
        return std::nullopt;
    return file;
}

}  // namespace

std::optional<File> OpenFileForRead(std::string_view game_path) {
    // Opened without waiting, since a FIFO or a device in place of the file would block the
    // open for ever; anything but a regular file then counts as a file that cannot be read.
    const std::optional<std::string> disk_path = ResolveGamePath(game_path);
    if (TakeOpenFailure() || !disk_path || ReadsDenied())
        return std::nullopt;
    const int descriptor = open(disk_path->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    File file(descriptor);
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0)
        return std::nullopt;
    return file;
}

ReadRefusal WhyNotReadable(std::string_view game_path) {
    const std::optional<std::string> disk_path = ResolveGamePath(game_path);
    struct stat status;
    if (!disk_path || stat(disk_path->c_str(), &status) != 0)
        return ReadRefusal::kNone;
    if (!S_ISREG(status.st_mode))
        return ReadRefusal::kNotARegularFile;
    if (ReadsDenied())
        return ReadRefusal::kPermissionDenied;
    const int descriptor = open(disk_path->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor >= 0) {
        close(descriptor);
        return ReadRefusal::kNone;
    }
    return errno == EACCES || errno == EPERM ? ReadRefusal::kPermissionDenied : ReadRefusal::kNone;
}

bool IsRegularFile(std::string_view game_path) {
    const std::optional<std::string> disk_path = ResolveGamePath(game_path);
    struct stat status;
    return disk_path && stat(disk_path->c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::optional<File> CreateFileForWrite(std::string_view game_path) {
    return OpenInPlace(game_path, O_RDWR, true);
}

std::optional<File> OpenFileForAppend(std::string_view game_path) {
    return OpenInPlace(game_path, O_WRONLY | O_APPEND, false);
}

std::optional<File> CreateFileAtDiskPath(const std::string& disk_path) {
    const int descriptor =
        open(disk_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
    if (descriptor < 0)
        return std::nullopt;
    return File(descriptor);
}

std::optional<ReplacementFile> CreateReplacementFile(std::string_view game_path,
                                                     const WriteAllowance* allowance,
                                                     bool* refused) {
    WriteTarget target = ResolveWriteTarget(game_path, WriteReach::kThroughLinks, allowance);
    if (refused != nullptr)
        *refused = target.refused;
    if (!target.disk_path)
        return std::nullopt;
    return CreateReplacementFileFor(std::move(*target.disk_path), game_path);
}

std::optional<ReplacementFile> CreateReplacementFileFor(std::string target_disk_path,
                                                        std::string_view game_path) {
    if (TakeOpenFailure() || TakeDiskFull(DiskFull::kNoInodes))
        return std::nullopt;
    const std::string folder = DiskFolderOf(target_disk_path);
    std::string name = JoinDiskPath(
        folder, std::string(kReplacementPrefix) + std::string(kReplacementUniqueLength, 'X'));
    const int descriptor = mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    ReplacementFile replacement{
        File(descriptor), std::move(name), std::move(target_disk_path), std::string(game_path), {}};
    fchmod(descriptor, ReplacementMode(replacement.target_disk_path));
    return replacement;
}

bool CommitReplacementFile(ReplacementFile& replacement, const ReplacedFileJudge* judge) {
    if (const std::optional<FileIdentity> identity = replacement.file.Identity())
        replacement.identity = *identity;
    if (!replacement.file.Close() || TakeRenameFailure())
        return false;
    // A FIFO, a device or a file with another name gives its name to the new file: said once
    // the rename is done, since the user may have meant it to be written through.
    struct stat status;
    TellEntryChange(replacement.target_disk_path);
    const bool replaces_other =
        lstat(replacement.target_disk_path.c_str(), &status) == 0 && !IsOwnPlainFile(status);
    const bool renamed =
        judge != nullptr
            ? RenameJudgingReplaced(replacement.disk_path, replacement.target_disk_path, *judge)
            : rename(replacement.disk_path.c_str(), replacement.target_disk_path.c_str()) == 0;
    if (!renamed)
        return false;
    TouchRenamedFile(replacement.target_disk_path);
    // The new file is in place whatever this flush gives: a failure here loses nothing.
    FlushFolder(DiskFolderOf(replacement.target_disk_path));
    if (replaces_other)
        ReportNotOwnPlainFileReplaced(replacement.game_path, replacement.target_disk_path);
    return true;
}

bool LastFailureWasDiskFull() {
    return errno == ENOSPC || errno == EDQUOT;
}

void DiscardReplacementFile(ReplacementFile& replacement) {
    replacement.file.Close();
    unlink(replacement.disk_path.c_str());
}

std::optional<std::int64_t> FreeBytesAt(std::string_view game_path) {
    const std::optional<std::string> target = ResolveGamePathForCreate(game_path);
    if (!target)
        return std::nullopt;
    if (const long long bytes = FreeBytesForTests(); bytes >= 0)
        return bytes;
    struct statvfs disk;
    if (statvfs(DiskFolderOf(*target).c_str(), &disk) != 0)
        return std::nullopt;
    return static_cast<std::int64_t>(disk.f_bavail) * static_cast<std::int64_t>(disk.f_frsize);
}

bool RemoveFile(std::string_view game_path) {
    const std::optional<std::string> disk_path =
        ResolveWriteTarget(game_path, WriteReach::kEntry).disk_path;
    if (!disk_path)
        return false;
    TellEntryChange(*disk_path);
    return unlink(disk_path->c_str()) == 0;
}

bool RenamePath(std::string_view from_game_path, std::string_view to_game_path) {
    const std::optional<std::string> from =
        ResolveWriteTarget(from_game_path, WriteReach::kEntry).disk_path;
    if (!from)
        return false;
    const std::optional<std::string> to =
        ResolveWriteTarget(to_game_path, WriteReach::kEntry).disk_path;
    if (!to || rename(from->c_str(), to->c_str()) != 0)
        return false;
    TouchRenamedFile(*to);
    return true;
}

UnusedNameRename RenameToUnusedName(std::string_view from_game_path,
                                    std::string_view to_game_path) {
    const WriteTarget from = ResolveWriteTarget(from_game_path, WriteReach::kEntry);
    if (from.refused)
        return UnusedNameRename::kRefused;
    const WriteTarget to = ResolveWriteTarget(to_game_path, WriteReach::kEntry);
    if (to.refused)
        return UnusedNameRename::kRefused;
    if (!from.disk_path || !to.disk_path)
        return UnusedNameRename::kFailed;
    return RenameDiskEntryToUnusedName(*from.disk_path, *to.disk_path);
}

std::optional<int> RemoveLeftoverReplacementFiles(std::string_view folder_game_path) {
    const std::optional<std::string> found = ResolveGamePath(folder_game_path);
    const std::optional<std::string> folder = found ? RealDiskPath(*found) : std::nullopt;
    if (!folder)
        return std::nullopt;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder->c_str()), &closedir);
    if (!listing)
        return std::nullopt;
    int removed = 0;
    while (const dirent* entry = readdir(listing.get())) {
        if (!IsReplacementName(entry->d_name))
            continue;
        const std::string path = JoinDiskPath(*folder, entry->d_name);
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
            !MayWriteAt(std::string(folder_game_path) + "\\" + DisplayName(entry->d_name), path))
            continue;
        if (unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

bool MakeFolder(std::string_view game_path) {
    const std::optional<std::string> disk_path =
        ResolveWriteTarget(game_path, WriteReach::kEntry).disk_path;
    return disk_path && mkdir(disk_path->c_str(), kNewFolderMode) == 0;
}

namespace {

std::optional<FileStatus> StatusOf(std::string_view game_path,
                                   int (*stat_call)(const char*, struct stat*)) {
    const std::optional<std::string> disk_path = ResolveGamePath(game_path);
    struct stat status;
    if (!disk_path || stat_call(disk_path->c_str(), &status) != 0)
        return std::nullopt;
    FileStatus result;
    result.is_folder = S_ISDIR(status.st_mode);
    result.is_regular_file = S_ISREG(status.st_mode);
    result.is_link = S_ISLNK(status.st_mode);
    result.size = result.is_folder ? 0 : status.st_size;
    result.modified_unix_seconds = status.st_mtim.tv_sec;
    result.identity = IdentityOf(status);
    return result;
}

}  // namespace

std::optional<FileStatus> StatPath(std::string_view game_path) {
    return StatusOf(game_path, &stat);
}

std::optional<FileStatus> StatEntry(std::string_view game_path) {
    return StatusOf(game_path, &lstat);
}

std::optional<FileIdentity> IdentifyPath(std::string_view game_path) {
    const std::optional<std::string> disk_path = ResolveGamePath(game_path);
    struct stat status;
    if (!disk_path || stat(disk_path->c_str(), &status) != 0)
        return std::nullopt;
    return IdentityOf(status);
}

std::string GetCurrentFolder() {
    return DiskPathToGamePath(CurrentDiskFolder());
}

bool SetCurrentFolder(std::string_view game_path) {
    std::optional<std::string> disk_path = ResolveGamePath(game_path);
    struct stat status;
    if (!disk_path || stat(disk_path->c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return false;
    }
    SetCurrentDiskFolder(std::move(*disk_path));
    return true;
}

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    if (folder == nullptr || folder[0] != '/')
        folder = "/tmp";
    return DiskPathToGamePath(folder);
}

}  // namespace platform
