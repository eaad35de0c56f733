// The game's file operations on disk paths: whole-file writes that replace a file at once, at
// the call or in the background, appends, removals, renames, folders and what a path is.

#include <cstdint>
#include <optional>
#include <string>

#include "layer/core/files/background_writes.h"
#include "layer/core/files/whole_file_replacement.h"
#include "layer/core/layer_api.h"
#include "layer/core/log/layer_log.h"
#include "platform/files/file_system.h"

namespace layer {
namespace {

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
                   FileStamp* written) {
    // A write handed over before, of this file or another, lands first.
    FinishBackgroundWrites();
    int failure = -1;
    std::optional<std::string> target = WholeFileTarget(path, data, size, kind, failure);
    if (!target)
        return failure;
    return ReplaceWholeFile(std::move(*target), path, data, size, written);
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

int GetEntryStamp(const char* path, FileStamp* stamp, long long* entry_changed_ns) {
    const std::optional<platform::FileStatus> status =
        path != nullptr ? platform::StatEntry(path) : std::nullopt;
    if (status && stamp != nullptr)
        *stamp = StampOf(status->identity);
    if (status && entry_changed_ns != nullptr)
        *entry_changed_ns = status->entry_changed_nanoseconds;
    return KindOf(status);
}

int MayChangeEntry(const char* path) {
    return path != nullptr && platform::MayChangeEntry(path) ? 1 : 0;
}

int RenameToUnusedName(const char* from, const char* to) {
    if (from == nullptr || to == nullptr)
        return -1;
    switch (platform::RenameToFreshName(from, to)) {
        case platform::FreshRename::kRenamed:
            return 0;
        case platform::FreshRename::kNameTaken:
            return 1;
        case platform::FreshRename::kRefused:
            return kWriteRefused;
        case platform::FreshRename::kFailed:
            break;
    }
    return -1;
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
