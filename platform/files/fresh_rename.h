#pragma once

#include <string>

namespace platform {

// How a rename to a name nothing has yet ended: renamed; the new name taken (nothing changed);
// failed; or refused by the game folder's confinement.
enum class FreshRename { kRenamed, kNameTaken, kFailed, kRefused };

// Renames the entry at a disk path (anything but a folder; a link itself) to a disk path where
// nothing is, never replacing what is there, and flushes the folder. Where the file system has
// neither a no-replace rename nor hard links (exFAT or FAT through FUSE), the new name is first
// taken by an exclusive create, and the rename made onto that file of its own while it is still
// there.
FreshRename RenameDiskEntryToFreshName(const std::string& from, const std::string& to);

// Flushes a folder on disk, so that the names changed in it survive a crash.
void FlushFolder(const std::string& disk_folder);

}  // namespace platform
