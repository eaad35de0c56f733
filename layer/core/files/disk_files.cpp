// The game's file operations on disk paths: whole-file writes that replace a file at once, at
// the call or in the background, appends, removals (of a listed file only while its name holds
// it), renames, folders and what a path is.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "layer/core/files/background_writes.h"
#include "layer/core/files/whole_file_replacement.h"
#include "layer/core/layer_api.h"
#include "layer/core/log/layer_log.h"
#include "platform/files/file_system.h"
#include "platform/files/listed_file_removal.h"

namespace layer {
namespace {

// Going names are short: with the number the removal adds, they fit any folder's names.
constexpr std::size_t kMostGoingNameBytes = 200;

bool IsValidBlock(const void* data, int size) {
    return size >= 0 && (data != nullptr || size == 0);
}

bool WriteAll(platform::File& file, const void* data, int size) {
    return size == 0 || file.Write(data, static_cast<std::size_t>(size)) == size;
}

// The file a whole-file write of `size` bytes at `data` to `path` replaces; none, with
// `failure` the write's answer, for a call that names no file or block, or a refused target.
std::optional<std::string> WholeFileTarget(const char* path, const void* data, int size,
                                           const LinkedFileKind* kind, int& failure) {
    if (path == nullptr || !IsValidBlock(data, size))
        return std::nullopt;
    bool refused = false;
    std::optional<std::string> target = FindWholeFileTarget(path, kind, refused);
    if (refused) {
        failure = kWriteRefused;
        return std::nullopt;
    }
    return target;
}

// A going name (the caller's own, that a listed file is renamed to while it is removed): a plain
// name of the folder it lies in, the same on disk as in the game.
bool IsGoingName(const char* name) {
    if (name == nullptr || name[0] == '\0' || std::strlen(name) > kMostGoingNameBytes)
        return false;
    return std::all_of(name, name + std::strlen(name),
                       [](char c) {
                           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                                  (c >= 'a' && c <= 'z') || c == '.' || c == '-';
                       }) &&
           std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

platform::FileIdentity IdentityOf(const FileStamp& stamp) {
    return {stamp.device, stamp.inode, stamp.size, stamp.modified_ns};
}

// The name written where the buffer holds it and its NUL; an empty name where it cannot.
void CopyName(const std::string& name, char* buffer, int capacity) {
    if (buffer == nullptr || capacity <= 0)
        return;
    const bool fits = name.size() < static_cast<std::size_t>(capacity);
    std::memcpy(buffer, name.data(), fits ? name.size() : 0);
    buffer[fits ? name.size() : 0] = '\0';
}

int KindOf(const std::optional<platform::FileStatus>& status) {
    if (!status)
        return kPathMissing;
    if (status->is_link)
        return kPathLink;
    if (status->is_folder)
        return kPathFolder;
    return status->is_regular_file ? kPathFile : kPathOther;
}

}  // namespace

int WriteWholeFile(const char* path, const void* data, int size, const LinkedFileKind* kind,
                   FileStamp* written, const ReplacedFileJudge* replaced) {
    // A write handed over before, of this file or another, lands first.
    FinishBackgroundWrites();
    int failure = -1;
    std::optional<std::string> target = WholeFileTarget(path, data, size, kind, failure);
    if (!target)
        return failure;
    return ReplaceWholeFile(std::move(*target), path, data, size, written, replaced);
}

int GetFileStamp(const char* path, FileStamp* stamp) {
    const std::optional<platform::FileIdentity> identity =
        path != nullptr ? platform::IdentifyPath(path) : std::nullopt;
    if (!identity)
        return 0;
    if (stamp != nullptr)
        *stamp = StampOf(*identity);
    return 1;
}

int WriteWholeFileInBackground(const char* path, const void* data, int size,
                               const LinkedFileKind* kind) {
    int failure = -1;
    std::optional<std::string> target = WholeFileTarget(path, data, size, kind, failure);
    if (!target)
        return failure;
    QueueBackgroundWrite(std::move(*target), path, data, size);
    return 0;
}

int RemoveLeftoverWriteFiles(const char* folder) {
    if (folder == nullptr)
        return -1;
    const std::optional<int> removed = platform::RemoveLeftoverReplacementFiles(folder);
    if (!removed)
        return -1;
    if (*removed > 0)
        WriteLogFormat("RemoveLeftoverWriteFiles: %d unfinished files removed from %s\n", *removed,
                       folder);
    return *removed;
}

int GetPathKind(const char* path) {
    return KindOf(path != nullptr ? platform::StatPath(path) : std::nullopt);
}

int GetEntryKind(const char* path) {
    return KindOf(path != nullptr ? platform::StatEntry(path) : std::nullopt);
}

int GetEntryStamp(const char* path, FileStamp* stamp) {
    const std::optional<platform::FileStatus> status =
        path != nullptr ? platform::StatEntry(path) : std::nullopt;
    if (status && stamp != nullptr)
        *stamp = StampOf(status->identity);
    return KindOf(status);
}

int MayChangeEntry(const char* path) {
    return path != nullptr && platform::MayChangeEntry(path) ? 1 : 0;
}

int RenameToUnusedName(const char* from, const char* to) {
    if (from == nullptr || to == nullptr)
        return -1;
    switch (platform::RenameToUnusedName(from, to)) {
        case platform::UnusedNameRename::kRenamed:
            return 0;
        case platform::UnusedNameRename::kNameTaken:
            return 1;
        case platform::UnusedNameRename::kRefused:
            return kWriteRefused;
        case platform::UnusedNameRename::kFailed:
            break;
    }
    return -1;
}

int RemoveListedFile(const char* path, const FileStamp* listed, const char* going_name,
                     char* left_going, int capacity) {
    if (path == nullptr || listed == nullptr || !IsGoingName(going_name))
        return kListedFileStays;
    const platform::ListedRemovalResult removal =
        platform::RemoveListedFile(path, IdentityOf(*listed), going_name);
    CopyName(removal.left_going, left_going, capacity);
    switch (removal.outcome) {
        case platform::ListedRemoval::kRemoved:
            return kListedFileRemoved;
        case platform::ListedRemoval::kGone:
        case platform::ListedRemoval::kLeftToAnotherRemoval:
            return kListedFileGone;
        case platform::ListedRemoval::kAnother:
            return kListedFileAnother;
        case platform::ListedRemoval::kLeftGoing:
            return kListedFileLeftGoing;
        case platform::ListedRemoval::kStays:
            break;
    }
    return kListedFileStays;
}

int HeldByARemoval(const char* path) {
    return path != nullptr && platform::HeldByARemoval(path) ? 1 : 0;
}

long long GetFreeDiskBytes(const char* path) {
    if (path == nullptr)
        return -1;
    const std::optional<std::int64_t> bytes = platform::FreeBytesAt(path);
    return bytes ? *bytes : -1;
}

int AppendToFile(const char* path, const void* data, int size) {
    if (path == nullptr || !IsValidBlock(data, size))
        return -1;
    std::optional<platform::File> file = platform::OpenFileForAppend(path);
    if (!file || !WriteAll(*file, data, size) || !file->Close()) {
        return WriteLogFormat("AppendToFile: %s cannot be written\n", path);
    }
    return 0;
}

int RemoveFileAtPath(const char* path) {
    return path != nullptr && platform::RemoveFile(path) ? 0 : -1;
}

int MakeFolderAtPath(const char* path) {
    return path != nullptr && platform::MakeFolder(path) ? 0 : -1;
}

int ChangeCurrentFolder(const char* path) {
    return path != nullptr && platform::SetCurrentFolder(path) ? 0 : -1;
}

}  // namespace layer
