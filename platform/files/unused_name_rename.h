#pragma once

#include <string>

namespace platform {

// How a rename to a name nothing has yet ended: renamed; the new name taken (nothing changed);
// failed; or refused by the game folder's confinement.
enum class UnusedNameRename { kRenamed, kNameTaken, kFailed, kRefused };

// Renames the entry at a disk path (anything but a folder; a link itself) to a disk path where
// nothing is, never replacing what is there, and flushes the folder. Where the file system has
// no no-replace rename and refuses a hard link for anything but a taken name (exFAT or FAT
// through FUSE, which have none; an rclone mount, which answers an I/O error), the new name is
// first taken by an empty file made there (never open for writing when the rename lands on it,
// which a file system that writes a file out at its close would write over the file renamed
// there), and the rename made onto that file once it is checked to be still there: only a file
// another program puts at the name in the moment between the check and the rename is replaced.
// A crash in between leaves the empty file at the new name.
UnusedNameRename RenameDiskEntryToUnusedName(const std::string& from, const std::string& to);

// Flushes a folder on disk, so that the names changed in it survive a crash.
void FlushFolder(const std::string& disk_folder);

}  // namespace platform
