#pragma once

#include <string>

namespace game {

class FileBeforeSave;

// The copies kept beside one save's file (NAME.refused-N, the plain files of such names, whatever
// kept them): when another is to be kept, the oldest, by the time their bytes last changed, give
// way until it and those left are at most this many and hold at most this many bytes together.
// A copy is a rename, which takes no room; each costs the disk the save then written, so the game
// never fills it with them, and the newest copies, each writer's last among them, stay.
inline constexpr int kMostCopiesOfASave = 8;
inline constexpr long long kMostCopyBytesOfASave = 64LL << 20;

// Called before a save file is replaced: a file there that the loader would refuse (another
// game's title, damaged, not a readable file) is kept beside it under the first free name of
// its name + ".refused-N" (N from 1), never over another file, with one line on stderr naming
// both (FileBeforeSave::keptAs names it then); a file whose bytes a copy beside it holds already
// is not kept again. A missing file, a folder (which no write replaces) and an acceptable save
// are left as they are. False when a refused file cannot be kept: it must then not be replaced.
bool KeepRefusedSave(FileBeforeSave& file);

// Called before a save replaces a file that changed since the save-slot cache last read or wrote
// it: anything there but a folder is kept beside it the same way, with its own line.
bool KeepChangedSave(FileBeforeSave& file);

}  // namespace game
