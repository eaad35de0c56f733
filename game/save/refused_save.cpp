#include "game/save/refused_save.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "game/core/data_files/content_digest.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/system_message_box.h"
#include "game/save/file_before_save.h"
#include "game/save/kept_copies.h"
#include "game/save/refused_save_texts.h"
#include "game/save/save_cache.h"
#include "game/save/save_file.h"
#include "game/save/save_frame.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

struct Lines {
    const char* kept;
    const char* notKept;
    const char* givingWay;
    const char* pastTheBound;
};
constexpr Lines kRefusedLines = {kKeptRefusedFormat, kRefusedNotKeptFormat, kRefusedGiveWayFormat,
                                 kRefusedPastBoundFormat};
constexpr Lines kChangedLines = {kKeptChangedFormat, kChangedNotKeptFormat, kChangedGiveWayFormat,
                                 kChangedPastBoundFormat};

// Renames a file to a free name of the copies beside the save, tried from the number after the
// newest copy's, then on, from 1 again past the last: the name it took, or none (`refused` set
// when a name lies outside the game folder).
std::optional<std::string> RenameToACopyName(const std::string& from, const std::string& savePath,
                                             const KeptCopies& copies, bool& refused) {
    int number = copies.newest;
    for (int tried = 0; tried < kHighestCopyNumber; ++tried) {
        number = number % kHighestCopyNumber + 1;
        if (copies.numbers.contains(number))
            continue;
        std::string name = FormatText("%s.refused-%d", savePath.c_str(), number);
        const int renamed = layer::RenameToUnusedName(from.c_str(), name.c_str());
        if (renamed == 0)
            return name;
        refused = renamed == layer::kWriteRefused;
        if (renamed < 0)
            break;
    }
    return std::nullopt;
}

enum class LetGo { kRemoved, kGone, kAnother, kStays };

// Another copy of the game kept a file of its own under the name of a copy that went, or another
// program put one there, and it could not go back under that name: it is kept under a free one,
// with a line.
void KeepLeftGoing(const std::string& goingName, const KeptCopy& copy, const std::string& savePath,
                   const KeptCopies& copies) {
    bool refused = false;
    const std::optional<std::string> kept = RenameToACopyName(goingName, savePath, copies, refused);
    WriteConsoleLine(FormatText(kCopyRenamedFormat, SaveNameInGameFolder(copy.path).c_str(),
                                SaveNameInGameFolder(kept ? *kept : goingName).c_str()));
}

// Removes a copy where its name still holds the file listed (the layer's removal of a listed
// file, through a name of the game's own). A copy that stays may stay under that name (`stays`
// set to its path there): renamed, it could be neither removed nor put back.
LetGo LetGoOf(const KeptCopy& copy, const std::string& savePath, const KeptCopies& copies,
              std::string* stays = nullptr) {
    const std::string goingName = GivingWayName(savePath, copy.number);
    char leftGoing[256] = "";
    const std::string folder = copy.path.substr(0, LastSeparator(copy.path) + 1);
    switch (layer::RemoveListedFile(copy.path.c_str(), &copy.stamp, goingName.c_str(), leftGoing,
                                    sizeof leftGoing)) {
        case layer::kListedFileRemoved:
            return LetGo::kRemoved;
        case layer::kListedFileGone:
            return LetGo::kGone;
        case layer::kListedFileAnother:
            return LetGo::kAnother;
        case layer::kListedFileLeftGoing:
            KeepLeftGoing(folder + leftGoing, copy, savePath, copies);
            return LetGo::kAnother;
        default:
            if (stays != nullptr)
                *stays = leftGoing[0] != '\0' ? folder + leftGoing : copy.path;
            return LetGo::kStays;
    }
}

// Whether another copy of the game is letting a copy of that number go at this moment: its removal
// holds the file it renames, the copy or one left going, until it is gone.
bool NumberHeldByARemoval(const KeptCopies& copies, const KeptCopy& empty) {
    return std::ranges::any_of(copies.files, [&](const KeptCopy& copy) {
        return copy.number == empty.number && copy.path != empty.path &&
               layer::HeldByARemoval(copy.path.c_str()) != 0;
    });
}

// An empty file under a going name holds no save: one a removal made to take that name, a rename
// about to land on it, or one left by a run ended between the two. Unless a removal holds a file of
// its number, it is of a run that ended, and goes at once, whatever the bound. (Where the file
// system keeps no locks of bytes a removal at work is not seen; its rename then lands on a free
// name, and nothing is lost.)
void LetEmptyGoingFilesGo(KeptCopies& copies, const std::string& savePath) {
    std::vector<std::string> gone;
    for (const KeptCopy& copy : copies.files) {
        if (!copy.leftover || copy.stamp.size != 0 || NumberHeldByARemoval(copies, copy))
            continue;
        const LetGo letGo = LetGoOf(copy, savePath, copies);
        if (letGo == LetGo::kRemoved || letGo == LetGo::kGone)
            gone.push_back(copy.path);
    }
    std::erase_if(copies.files, [&](const KeptCopy& copy) {
        return std::ranges::find(gone, copy.path) != gone.end();
    });
}

// How many copies lie beside a save, and their bytes.
struct CopyCount {
    std::size_t files = 0;
    long long bytes = 0;
    bool PastTheBound(long long more) const {
        return files >= static_cast<std::size_t>(kMostCopiesOfASave) ||
               bytes + more > kMostCopyBytesOfASave;
    }
};

// What making room for one more copy did: whether a copy gave way, and, where the copies stay
// past their bound, a copy that could not go (or another file that took its name meanwhile).
struct Room {
    bool gaveWay = false;
    std::optional<std::string> past;
};

// Lets copies go, in their order, until one more of `bytes` keeps them within their bound. A copy
// that cannot go is passed over, and no longer counted for the bound, and the next goes: the
// copies stay within the bound plus those. A copy whose name another file took meanwhile stays
// counted, that file being a copy too. No save gives way to a file larger than any save.
Room MakeRoomForACopy(KeptCopies& copies, const std::string& savePath, long long bytes) {
    Room room;
    CopyCount onDisk{copies.files.size(), copies.bytes};
    CopyCount bounded = onDisk;
    for (const KeptCopy& copy : copies.files) {
        if (!bounded.PastTheBound(bytes))
            break;
        if (!GoesFirst(copy) && HoldsNoSave(bytes) && !HoldsNoSave(copy.stamp.size))
            break;
        std::string stays = copy.path;
        const LetGo letGo = LetGoOf(copy, savePath, copies, &stays);
        if (letGo == LetGo::kRemoved || letGo == LetGo::kGone) {
            room.gaveWay = room.gaveWay || letGo == LetGo::kRemoved;
            if (!copy.leftover)
                copies.numbers.erase(copy.number);
            for (CopyCount* count : {&onDisk, &bounded}) {
                --count->files;
                count->bytes -= copy.stamp.size;
            }
            continue;
        }
        if (!room.past)
            room.past = stays;
        if (letGo == LetGo::kStays) {
            --bounded.files;
            bounded.bytes -= copy.stamp.size;
        }
    }
    if (!onDisk.PastTheBound(bytes) || HoldsNoSave(bytes))
        room.past.reset();
    return room;
}

// One line for each copy kept, until the oldest first give way: one line says so, and nothing
// more is said of the save's copies in the run, until one cannot go and the copies stand past
// their bound. That is said once in the run, whatever line came before, and nothing after it.
void TellKept(const std::string& path, const std::string& kept, const Room& room,
              const Lines& lines) {
    if (CopiesTold(path, kCopiesPastBound) || (!room.past && CopiesTold(path, kCopiesGiveWay)))
        return;
    const std::string save = SaveNameInGameFolder(path);
    const std::string copy = SaveNameInGameFolder(kept);
    const int mostMiB = static_cast<int>(kMostCopyBytesOfASave >> 20);
    if (room.past) {
        NoteCopiesTold(path, kCopiesPastBound);
        WriteConsoleLine(FormatText(lines.pastTheBound, save.c_str(), copy.c_str(),
                                    SaveNameInGameFolder(*room.past).c_str(), kMostCopiesOfASave,
                                    mostMiB));
    } else if (room.gaveWay) {
        NoteCopiesTold(path, kCopiesGiveWay);
        WriteConsoleLine(
            FormatText(lines.givingWay, save.c_str(), copy.c_str(), kMostCopiesOfASave, mostMiB));
    } else {
        WriteConsoleLine(FormatText(lines.kept, save.c_str(), copy.c_str()));
    }
}

// The digest of a copy, where the cache knows it without reading it: one it read or kept, or the
// file it last read or wrote at the save's path, which another copy of the game kept aside (noted
// as a copy, for the stores after the next write).
std::optional<ContentDigest> KnownBytesOf(const KeptCopy& copy, const std::string& savePath) {
    if (const SeenFile* seen = FileSeen(savePath);
        seen != nullptr && seen->stamp == copy.stamp && seen->bytes) {
        NoteCopyBytes(copy.path, copy.stamp, *seen->bytes);
        return seen->bytes;
    }
    return KnownCopyBytes(copy.path, copy.stamp);
}

// Whether a copy beside the file holds its bytes: told by the digests, which the cache keeps of
// the copies it read, and then by the bytes themselves.
bool AlreadyKept(FileBeforeSave& file, const KeptCopies& copies) {
    if (copies.files.empty() || !file.digest())
        return false;
    const ContentDigest bytes = *file.digest();
    for (const KeptCopy& copy : copies.files) {
        // A copy that goes first at this keep keeps nothing.
        if (GoesFirst(copy) || copy.stamp.size != static_cast<long long>(bytes.size))
            continue;
        std::optional<std::vector<std::uint8_t>> read;
        std::optional<ContentDigest> known = KnownBytesOf(copy, file.path());
        if (!known) {
            read = ReadPlainFileUpToASave(copy.path);
            if (!read)
                continue;
            known = DigestOf(*read);
            NoteCopyBytes(copy.path, copy.stamp, *known);
        }
        if (*known != bytes)
            continue;
        if (!read)
            read = ReadPlainFileUpToASave(copy.path);
        if (read && *read == *file.bytes())
            return true;
    }
    return false;
}

// Renames the file to a free name of its name + ".refused-N", copies giving way to it past their
// bound, and tells it (TellKept); says `notKept` (the name) when it cannot. A file whose bytes
// are kept already is left to be replaced. In a folder that leads outside the game folder
// nothing is renamed or removed: that is said once for the save in the run.
bool KeptAside(FileBeforeSave& file, const Lines& lines) {
    const std::string& path = file.path();
    if (layer::MayChangeEntry(file.at().c_str()) == 0) {
        if (!CopiesTold(path, kCopiesOutside)) {
            NoteCopiesTold(path, kCopiesOutside);
            WriteConsoleLine(FormatText(kCopiesOutsideFormat, SaveNameInGameFolder(path).c_str()));
        }
        WriteConsoleLine(FormatText(lines.notKept, SaveNameInGameFolder(path).c_str()));
        return false;
    }
    KeptCopies copies = ListKeptCopies(path);
    LetEmptyGoingFilesGo(copies, path);
    if (AlreadyKept(file, copies))
        return true;
    const Room room = MakeRoomForACopy(copies, path, file.stamp() ? file.stamp()->size : 0);
    bool refused = false;
    std::optional<std::string> kept = RenameToACopyName(file.at(), path, copies, refused);
    if (kept) {
        if (file.stamp() && file.digest())
            NoteCopyBytes(*kept, *file.stamp(), *file.digest());
        TellKept(path, *kept, room, lines);
        file.NoteKeptAs(std::move(*kept));
        return true;
    }
    // A refused rename was named on stderr already.
    if (!refused)
        WriteConsoleLine(FormatText(lines.notKept, SaveNameInGameFolder(path).c_str()));
    return false;
}

bool MayBeReplaced(FileBeforeSave& file) {
    switch (layer::GetPathKind(file.at().c_str())) {
        case layer::kPathMissing:
        case layer::kPathFolder:
            return true;
        case layer::kPathFile:
            return file.bytes() && SaveBytesAcceptable(*file.bytes());
        default:
            return false;
    }
}

}  // namespace

bool KeepRefusedSave(FileBeforeSave& file) {
    return MayBeReplaced(file) || KeptAside(file, kRefusedLines);
}

bool KeepChangedSave(FileBeforeSave& file) {
    const int kind = layer::GetPathKind(file.at().c_str());
    return kind == layer::kPathMissing || kind == layer::kPathFolder ||
           KeptAside(file, kChangedLines);
}

}  // namespace game
