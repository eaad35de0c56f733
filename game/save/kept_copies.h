#pragma once

// The copies kept beside one save's file, as its folder lists them, and the order in which they
// give way: the numbers of their names tell it, whatever times the files carry.

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "layer/core/layer_api.h"

namespace game {

// The highest number a kept copy's name takes (`.refused-N`): past it the numbers start from 1
// again, and with every number taken the save is not replaced.
inline constexpr int kHighestCopyNumber = 9999;

struct KeptCopy {
    std::string path;
    int number = 0;
    layer::FileStamp stamp;
    // Left under its name of the game's own by a keep cut short: it was going.
    bool leftover = false;
};

// Whether a copy goes before every copy that holds a save: one left going, or an empty file,
// which holds none (where the file system has plain renames only, a keep cut short leaves one
// under the copy's name it was taking).
bool GoesFirst(const KeptCopy& copy);

// The copies kept beside a save's file: the numbers every name takes, and the copies that count,
// the plain files among them and those left going, in the order they give way (those that go
// first, those larger than any save, then the one kept longest ago), and the number of the newest.
struct KeptCopies {
    std::set<int> numbers;
    std::vector<KeptCopy> files;
    long long bytes = 0;
    int newest = 0;
};

// A file larger than any save can be: no save kept aside gives way to it, and it gives way first.
bool HoldsNoSave(long long bytes);

// The last separator of a path that is no second byte of a character; npos where it has none.
std::size_t LastSeparator(const std::string& path);

// The copies beside the save at `path`, in the order they give way.
KeptCopies ListKeptCopies(const std::string& path);

// The name of the game's own, in the copy's folder, that a copy of the save first takes when it
// gives way: short whatever the save's name. No copy of the game counts it as a copy of the save
// but as one that was going, so one a keep cut short left behind goes first at the next keep.
std::string GivingWayName(const std::string& savePath, int number);

}  // namespace game
