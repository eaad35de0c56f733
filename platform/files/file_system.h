#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file.h"
#include "platform/files/judged_rename.h"
#include "platform/files/unused_name_rename.h"
#include "platform/files/write_confinement.h"

namespace platform {

// File operations on game paths (CP932, resolved on disk by game_path.h). Failures are
// reported only through the results; nothing throws. Thread-safe. Every operation that creates,
// replaces, truncates, renames or removes is confined to the game folder (write_confinement.h):
// a write that would land outside is refused, reported and fails.

struct FileStatus {
    std::int64_t size = 0;  // 0 for folders
    std::int64_t modified_unix_seconds = 0;
    bool is_folder = false;
    bool is_regular_file = false;  // neither a folder nor a FIFO, device or socket
    bool is_link = false;          // only where the link itself was asked for (StatEntry)
    // What tells it from another put at its name since.
    FileIdentity identity;
};

// Why a path that is there cannot be opened for reading; kNone when it is missing or opens.
enum class ReadRefusal { kNone, kNotARegularFile, kPermissionDenied };
ReadRefusal WhyNotReadable(std::string_view game_path);

// Opens an existing file for reading, never waiting; nullopt when it is missing, is no regular
// file (a folder, a FIFO, a device) or cannot be opened.
std::optional<File> OpenFileForRead(std::string_view game_path);

// True when the game path names a regular file: not a folder, a FIFO, a device or a socket.
bool IsRegularFile(std::string_view game_path);

// The two writes in place below follow a link there to its end and open what they find
// without waiting, and only when it is a regular file that has no other name: a FIFO, a
// device, a folder or a file with a hard link elsewhere is refused, reported as such
// (write_confinement.h) and left as it is.

// Creates a file for reading and writing, emptying one already there; its folder must exist.
std::optional<File> CreateFileForWrite(std::string_view game_path);

// Opens a file for writing at its end, creating it when missing; its folder must exist.
std::optional<File> OpenFileForAppend(std::string_view game_path);

// Creates or empties a file at a disk path that the person running the player named (a test
// tool's output), which is not the game's to confine; a link there is followed.
std::optional<File> CreateFileAtDiskPath(const std::string& disk_path);

// A new empty file with a unique name in the folder of the file `game_path` names, to be
// filled and then put in that file's place (the file found whatever its letter case, or a new
// name). A link is written through: the replacement goes beside the end of its links and
// takes its place, so the link stays. An allowance may let it out of the confining folder. A
// file with another name too (a hard link) is not written through: the replacement takes this
// name alone, and the other name keeps the old file; so does a FIFO or a device there, which
// the commit reports (write_confinement.h) once it has replaced it.
// nullopt when the folder is missing or nothing can be created there, or when the write is
// refused (`refused`, when given, tells that case apart).
struct ReplacementFile {
    File file;
    std::string disk_path;
    std::string target_disk_path;
    std::string game_path;
    // What tells the new file from another, taken as the commit closes it.
    FileIdentity identity;
};
std::optional<ReplacementFile> CreateReplacementFile(std::string_view game_path,
                                                     const WriteAllowance* allowance = nullptr,
                                                     bool* refused = nullptr);

// The same for a target ResolveWriteTarget (WriteReach::kThroughLinks) has already judged: its
// disk path, and the game path that named it; it is not judged again.
std::optional<ReplacementFile> CreateReplacementFileFor(std::string target_disk_path,
                                                        std::string_view game_path);

// Closes the replacement and renames it over its target, then flushes the folder so that the
// new name survives a crash. With `judge` given, what the rename replaces is judged at the rename
// itself (RenameJudgingReplaced): a file the judge keeps stays in place. False when the close or
// the rename failed, or the judge kept the file there; the replacement is then still there for
// DiscardReplacementFile.
bool CommitReplacementFile(ReplacementFile& replacement, const ReplacedFileJudge* judge = nullptr);

// Whether the file call that failed last on this thread (a creation, a write, a flush, a close
// or a rename) failed for want of room: the disk's blocks or files, or the user's quota.
bool LastFailureWasDiskFull();

// Closes and removes a replacement that is not to be used.
void DiscardReplacementFile(ReplacementFile& replacement);

// Bytes free for this user on the disk that holds the folder of `game_path`; nullopt when the
// folder is missing or the query fails.
std::optional<std::int64_t> FreeBytesAt(std::string_view game_path);

// Removes a file (not a folder; a link itself, not what it leads to); false when it is
// missing or cannot be removed.
bool RemoveFile(std::string_view game_path);

// Renames a file or folder, replacing a file already at the target; the target's folder must
// exist. A link is renamed itself. False on failure.
bool RenamePath(std::string_view from_game_path, std::string_view to_game_path);

// Renames a file (or anything but a folder; a link itself) to a name nothing has yet: what is
// already there under the new name, whatever its letter case, is never replaced.
UnusedNameRename RenameToUnusedName(std::string_view from_game_path, std::string_view to_game_path);

// Removes from a folder the replacement files that a write cut short left behind (regular
// files named as CreateReplacementFile names them, nothing else); the number removed, or
// nullopt when the folder is missing.
std::optional<int> RemoveLeftoverReplacementFiles(std::string_view folder_game_path);

// Makes one folder; false when its parent is missing or something is already there.
bool MakeFolder(std::string_view game_path);

// Size, modification time and kind of a file or folder; nullopt when it is missing.
std::optional<FileStatus> StatPath(std::string_view game_path);
// The same for the name itself, a symbolic link not followed.
std::optional<FileStatus> StatEntry(std::string_view game_path);

// What tells the file at a game path from another put there since, a link followed; nullopt
// when nothing is there.
std::optional<FileIdentity> IdentifyPath(std::string_view game_path);

// The current folder in game form ("\" + names joined by "\", as shown to the game).
std::string GetCurrentFolder();

// Makes an existing folder the current folder; false when the path names no folder.
bool SetCurrentFolder(std::string_view game_path);

// The temporary folder ($TMPDIR when it is an absolute path, else /tmp) in game form.
std::string TemporaryFolder();

}  // namespace platform
