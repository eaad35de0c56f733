#pragma once

#include <string>

namespace game {

class FileBeforeSave;

// The copies kept beside one save's file (NAME.refused-N, whatever kept them): another is kept
// only while they are fewer than this many and hold fewer bytes than this together. Past that a
// file that would be kept is not replaced. A copy is a rename, which takes no room; each costs
// the disk the save then written, so the game never fills it with them.
inline constexpr int kMostCopiesOfASave = 8;
inline constexpr long long kMostCopyBytesOfASave = 64LL << 20;

// Called before a save file is replaced: a file there that the loader would refuse (another
// game's title, damaged, not a readable file) is kept beside it under the first free name of
// its name + ".refused-N" (N from 1), never over another file, with one line on stderr naming
// both; a file whose bytes a copy beside it holds already is not kept again. A missing file, a
// folder (which no write replaces) and an acceptable save are left as they are. False when a
// refused file cannot be kept, its copies at their bound among the reasons (told once for the
// save, not once a save): it must then not be replaced.
bool KeepRefusedSave(FileBeforeSave& file);

// Called before a slot's store replaces a file the save-slot cache did not last read or write:
// anything there but a folder is kept beside it the same way, with its own line.
bool KeepChangedSave(FileBeforeSave& file);

}  // namespace game
