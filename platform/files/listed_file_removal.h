#pragma once

#include <string>
#include <string_view>

#include "platform/files/file.h"

namespace platform {

// How the removal of a file listed before ended: removed; gone (nothing holds its name any
// more); left to another removal of it, which holds it this moment (or to a holder that cannot be
// told from one, where the file system keeps no locks of bytes); another file holds its name (left
// there, or put back there); that other file left under the caller's going name, its own name
// taken meanwhile (`left_going`, a name in the same folder); or it stays (it cannot be opened,
// renamed or removed, another program holds it locked, or the caller's going names are all taken),
// under the going name in `left_going` where, renamed, it could be neither removed nor put back.
enum class ListedRemoval { kRemoved, kGone, kLeftToAnotherRemoval, kAnother, kLeftGoing, kStays };
struct ListedRemovalResult {
    ListedRemoval outcome = ListedRemoval::kStays;
    std::string left_going;
};

// Removes the file at a game path only while its name still holds the file `listed` identifies.
// The file is held open for reading for the time of the removal, so that no other file takes its
// number, marked by a lock for reading of a byte far past its end, which every removal holds while
// it holds a file, and locked (flock) under that mark, so that no other removal takes it
// meanwhile and a flock refused where no removal's mark is seen is told for another program's; it
// is never opened for writing, so that one left as it is shows no write; renamed, never over
// anything, to a going name of the caller's own beside it (`going_name`, an ASCII name, + "-1" to
// "-16", the first free); compared there with the listing by what a rename keeps (its disk, its
// size, and its number, or, where it shows a new one, as a link over SSH does, its time and the
// held file's bytes; not its time alone, which some file systems set at a rename); and removed,
// or, being another file, put back under its name. A file another removal holds is left to
// it; one another program holds locked (flock, or a lock of its bytes) stays, and so does
// one that cannot be opened at all. Confined as every removal is: a name outside the game folder
// stays.
ListedRemovalResult RemoveListedFile(std::string_view game_path, const FileIdentity& listed,
                                     std::string_view going_name);

// Whether a removal holds the file at a game path at this moment, told by its mark (or a lock of
// that byte that cannot be told from one, or no answer to the question); false where the name holds
// nothing, or no lock of that byte. Asked without taking any lock, so no removal is disturbed.
bool HeldByARemoval(std::string_view game_path);

}  // namespace platform
