#pragma once

#include <string>

namespace game {

class FileBeforeSave;

// The copies kept beside one save's file (NAME.refused-N, the plain files of such names, whatever
// kept them): when another is to be kept, copies give way until it and those left are at most
// this many and hold at most this many bytes together. The one kept longest ago goes first, as
// the numbers of their names tell (each copy takes the first free number after the newest's),
// whatever times a tool, a clock or a file system gives the files; but a file larger than any
// save goes before every save, and no save goes to make room for such a file. A copy that cannot
// go is passed over and the next goes. A copy is a rename, which takes no room; each costs the
// disk the save then written, so the game never fills it with them, and the newest copies, each
// writer's last among them, stay. A copy is removed only where its name still holds the file
// listed, and one a keep cut short left going is the first to go at the next keep.
inline constexpr int kMostCopiesOfASave = 8;
inline constexpr long long kMostCopyBytesOfASave = 64LL << 20;

// Called before a save file is replaced: a file there that the loader would refuse (another
// game's title, damaged, not a readable file) is kept beside it under its name + ".refused-N",
// N the first free number after the newest copy's (from 1, and from 1 again past 9999), never
// over another file, with one line on stderr naming
// both (FileBeforeSave::keptAs names it then); a file whose bytes a copy beside it holds already
// is not kept again. A missing file, a folder (which no write replaces) and an acceptable save
// are left as they are. False when a refused file cannot be kept: it must then not be replaced.
bool KeepRefusedSave(FileBeforeSave& file);

// Called before a save replaces a file that changed since the save-slot cache last read or wrote
// it: anything there but a folder is kept beside it the same way, with its own line.
bool KeepChangedSave(FileBeforeSave& file);

}  // namespace game
