#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Once a folder is given, every file the file layer creates, replaces, truncates, renames or
// removes must lie inside it. Where a write lands is judged on disk, links followed: the real
// path of the folder written in plus the last name, and for a write that opens the file, where
// a link of that name leads. The folder itself is taken at its real path too. Until a folder
// is given nothing is confined (the tests' and the tools' own folders). Thread-safe.

// Why a write was refused: it would land outside the confining folder, or what it would
// write in place is no regular file of one name (a FIFO, a device, a file that has another
// name, which may lie anywhere). Or, not refused, a write that replaces a file whole took the
// name of such a one: its other names keep the old file.
enum class WriteRefusal { kOutsideFolder, kNotOwnPlainFile, kNotOwnPlainFileReplaced };

// Told each refused write, and each replacement of a file not of its own: the game path it
// named, the disk path it would have reached or reached, and why. Called on the writing
// thread, with no lock of the file layer held.
using RefusedWriteReport = void (*)(std::string_view game_path, std::string_view disk_path,
                                    WriteRefusal why);

// Confines every later write to the folder the game path names; false, confining nothing, when
// it names no folder.
bool ConfineWritesTo(std::string_view folder_game_path, RefusedWriteReport report);

// Confines writes no more (tests).
void EndWriteConfinement();

// The user's own arrangement that lets a write out of the folder: a file of this kind kept
// elsewhere through a link. Either the end of the links is already a file under the name
// written (letter case aside) that `is_same_kind` takes for one of this kind, given its game
// path; or the file is new and its folder is `linked_folder` (a game path; empty for none),
// a folder of the game's own that may itself be a link elsewhere.
struct WriteAllowance {
    std::function<bool(const std::string& game_path)> is_same_kind;
    std::string linked_folder;
};

// How far a write reaches: the entry of the last name itself (a rename, a removal, a new
// folder), or through it when it is a link (a write that opens the file).
enum class WriteReach { kEntry, kThroughLinks };

// Where a write to a game path lands, as a disk path: nothing when its folder is missing or a
// link of it leads nowhere that can be found; refused after the report when it lies outside the
// confining folder and the allowance does not let it through.
struct WriteTarget {
    std::optional<std::string> disk_path;
    bool refused = false;
};
WriteTarget ResolveWriteTarget(std::string_view game_path, WriteReach reach,
                               const WriteAllowance* allowance = nullptr);

// Whether the name at a game path may be renamed or removed (WriteReach::kEntry), asked before
// a change that would be refused, so that the caller can say why in its own words: nothing is
// reported. True while nothing is confined, and where the folder is missing (the change fails
// on its own).
bool MayChangeEntry(std::string_view game_path);

// For writers that find their files on disk themselves (a folder's leftovers): true when the
// real disk path lies inside the confining folder, else false after reporting it under the
// game path.
bool MayWriteAt(std::string_view game_path, const std::string& real_disk_path);

// For writers that open a file in place: reports a refused write of a game path whose file at
// `disk_path` is no plain file of its own. Reported only while writes are confined.
void ReportNotOwnPlainFile(std::string_view game_path, const std::string& disk_path);

// For writers that replace a file whole: reports that the file at `disk_path`, no plain file of
// its own, was replaced. Reported only while writes are confined.
void ReportNotOwnPlainFileReplaced(std::string_view game_path, const std::string& disk_path);

}  // namespace platform
