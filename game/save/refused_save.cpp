#include "game/save/refused_save.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "game/core/data_files/content_digest.h"
#include "game/core/data_files/shift_jis_byte_kind.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/system_message_box.h"
#include "game/save/file_before_save.h"
#include "game/save/refused_save_texts.h"
#include "game/save/save_cache.h"
#include "game/save/save_file.h"
#include "game/save/save_frame.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

// More names of kept copies of one save than anyone keeps: past it the save is not replaced.
constexpr int kMostKeptCopies = 9999;
constexpr std::string_view kCopyMark = ".REFUSED-";
// A copy that gives way is first renamed to a name of the game's own, short whatever the save's
// name, in the same folder: this mark, a digest of the save's name and the copy's number (the
// layer adds one more). No copy of the game counts it as a copy of the save but as one that was
// going: one a keep cut short left behind is the first to go at the next keep.
constexpr char kGivingWayFormat[] = ".giving-way-%016llx-%d";
constexpr char kGivingWayStemFormat[] = ".GIVING-WAY-%016llX-";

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

struct KeptCopy {
    std::string path;
    int number = 0;
    layer::FileStamp stamp;
    // Left under its name of the game's own by a keep cut short: it was going.
    bool leftover = false;
};

// A file larger than any save can be: no save kept aside gives way to it, and it gives way first.
bool HoldsNoSave(long long bytes) {
    return bytes > static_cast<long long>(kLargestSaveBytes);
}

// The copies kept beside a save's file, as its folder lists them: the numbers every name takes,
// and the copies that count, the plain files among them and those left going, in the order they
// give way (those left going, those larger than any save, then the one kept longest ago), and the
// number of the newest.
struct KeptCopies {
    std::set<int> numbers;
    std::vector<KeptCopy> files;
    long long bytes = 0;
    int newest = 0;
};

// A name with its letters upper-cased, as names on disk are told apart: the second byte of a
// two-byte character stays as it is.
std::string Folded(std::string_view name) {
    std::string folded(name);
    for (std::size_t at = 0; at < folded.size(); ++at) {
        const auto byte = static_cast<unsigned char>(folded[at]);
        if (IsShiftJisLeadByte(byte))
            ++at;
        else if (byte >= 'a' && byte <= 'z')
            folded[at] = static_cast<char>(byte - 'a' + 'A');
    }
    return folded;
}

// The last separator of a path that is no second byte of a character; npos where it has none.
std::size_t LastSeparator(const std::string& path) {
    std::size_t last = std::string::npos;
    for (std::size_t at = 0; at < path.size(); ++at) {
        const auto byte = static_cast<unsigned char>(path[at]);
        if (IsShiftJisLeadByte(byte))
            ++at;
        else if (byte == '\\' || byte == '/')
            last = at;
    }
    return last;
}

// A number as a name writes it: digits with no leading zero, at most nine.
std::optional<int> NumberIn(std::string_view digits) {
    if (digits.empty() || digits.size() > 9 || digits[0] == '0' ||
        !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int number = 0;
    for (char c : digits)
        number = number * 10 + (c - '0');
    return number;
}

// The number of a copy's name, the stem being the folded name of the save; none for another name.
std::optional<int> CopyNumber(const std::string& folded, const std::string& stem) {
    if (!folded.starts_with(stem))
        return std::nullopt;
    return NumberIn(std::string_view(folded).substr(stem.size()));
}

// The number of the copy a name of the game's own held while it went ("N-K"); none for another.
std::optional<int> GoingCopyNumber(const std::string& folded, const std::string& stem) {
    if (!folded.starts_with(stem))
        return std::nullopt;
    const std::string_view rest = std::string_view(folded).substr(stem.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !NumberIn(rest.substr(dash + 1)))
        return std::nullopt;
    return NumberIn(rest.substr(0, dash));
}

// The digest of a save's name, letter case aside, that the names of its going copies carry.
unsigned long long SaveNameDigest(const std::string& path) {
    const std::size_t separator = LastSeparator(path);
    const std::string name = Folded(
        separator == std::string::npos ? path : std::string_view(path).substr(separator + 1));
    return DigestOf(std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()))
        .hash;
}

// The copies took their numbers in turn, each the first free one after the newest copy's, from 1
// again past the last: the copy after the widest run of free numbers (the wrap counted) is the
// one kept longest ago, and the copy before it the newest. Among runs as wide, the lowest numbers
// were kept first.
struct NumberOrder {
    int oldest = 0;
    int newest = 0;
};
NumberOrder OrderOfNumbers(const std::vector<int>& sorted) {
    NumberOrder order;
    int widest = -1;
    for (std::size_t at = 0; at < sorted.size(); ++at) {
        const int before = at == 0 ? sorted.back() - kMostKeptCopies : sorted[at - 1];
        if (sorted[at] - before - 1 > widest) {
            widest = sorted[at] - before - 1;
            order = {sorted[at], at == 0 ? sorted.back() : sorted[at - 1]};
        }
    }
    return order;
}

KeptCopies ListKeptCopies(const std::string& path) {
    KeptCopies copies;
    const std::size_t separator = LastSeparator(path);
    if (separator == std::string::npos)
        return copies;
    const std::string folder = path.substr(0, separator + 1);
    const std::string stem = Folded(path.substr(separator + 1)) + std::string(kCopyMark);
    const std::string goingStem = FormatText(kGivingWayStemFormat, SaveNameDigest(path));
    std::vector<std::string> names;
    layer::ListFolder(
        folder.c_str(),
        [](const char* name, void* context) {
            static_cast<std::vector<std::string>*>(context)->push_back(name);
        },
        &names);
    std::vector<int> numbers;
    for (const std::string& name : names) {
        const std::string folded = Folded(name);
        KeptCopy copy;
        if (const std::optional<int> number = CopyNumber(folded, stem)) {
            copies.numbers.insert(*number);
            copy.number = *number;
        } else if (const std::optional<int> going = GoingCopyNumber(folded, goingStem)) {
            copy.number = *going;
            copy.leftover = true;
        } else {
            continue;
        }
        // A folder, a link or anything else of such a name is no copy the game made.
        copy.path = folder + name;
        if (layer::GetEntryStamp(copy.path.c_str(), &copy.stamp) != layer::kPathFile)
            continue;
        copies.bytes += copy.stamp.size;
        if (!copy.leftover && copy.number <= kMostKeptCopies)
            numbers.push_back(copy.number);
        copies.files.push_back(std::move(copy));
    }
    if (numbers.empty())
        return copies;
    std::ranges::sort(numbers);
    const NumberOrder order = OrderOfNumbers(numbers);
    copies.newest = order.newest;
    // Numbers past the last the game gives were given by no copy of it: they come after.
    std::ranges::sort(copies.files, {}, [&](const KeptCopy& copy) {
        const long long place =
            copy.number > kMostKeptCopies
                ? copy.number + 0LL + kMostKeptCopies
                : (copy.number - order.oldest + kMostKeptCopies) % kMostKeptCopies;
        return std::tuple(!copy.leftover, !HoldsNoSave(copy.stamp.size), place);
    });
    return copies;
}

// Renames a file to a free name of the copies beside the save, tried from the number after the
// newest copy's, then on, from 1 again past the last: the name it took, or none (`refused` set
// when a name lies outside the game folder).
std::optional<std::string> RenameToACopyName(const std::string& from, const std::string& savePath,
                                             const KeptCopies& copies, bool& refused) {
    int number = copies.newest;
    for (int tried = 0; tried < kMostKeptCopies; ++tried) {
        number = number % kMostKeptCopies + 1;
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
void KeepLeftAside(const std::string& aside, const KeptCopy& copy, const std::string& savePath,
                   const KeptCopies& copies) {
    bool refused = false;
    const std::optional<std::string> kept = RenameToACopyName(aside, savePath, copies, refused);
    WriteConsoleLine(FormatText(kCopyRenamedFormat, SaveNameInGameFolder(copy.path).c_str(),
                                SaveNameInGameFolder(kept ? *kept : aside).c_str()));
}

// Removes a copy where its name still holds the file listed (the layer's removal of a listed
// file, through a name of the game's own).
LetGo LetGoOf(const KeptCopy& copy, const std::string& savePath, const KeptCopies& copies) {
    const std::string aside = FormatText(kGivingWayFormat, SaveNameDigest(savePath), copy.number);
    char leftAside[256];
    switch (layer::RemoveListedFile(copy.path.c_str(), &copy.stamp, aside.c_str(), leftAside,
                                    sizeof leftAside)) {
        case layer::kListedFileRemoved:
            return LetGo::kRemoved;
        case layer::kListedFileGone:
            return LetGo::kGone;
        case layer::kListedFileAnother:
            return LetGo::kAnother;
        case layer::kListedFileLeftAside:
            KeepLeftAside(copy.path.substr(0, LastSeparator(copy.path) + 1) + leftAside, copy,
                          savePath, copies);
            return LetGo::kAnother;
        default:
            return LetGo::kStays;
    }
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
        if (!copy.leftover && HoldsNoSave(bytes) && !HoldsNoSave(copy.stamp.size))
            break;
        const LetGo letGo = LetGoOf(copy, savePath, copies);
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
            room.past = copy.path;
        if (letGo == LetGo::kStays) {
            --bounded.files;
            bounded.bytes -= copy.stamp.size;
        }
    }
    if (!onDisk.PastTheBound(bytes) || HoldsNoSave(bytes))
        room.past.reset();
    return room;
}

// One line for each copy kept, until the oldest first give way, or one cannot and the copies
// stand past their bound: one line says so, and nothing more is said of the save's copies in the
// run.
void TellKept(const std::string& path, const std::string& kept, const Room& room,
              const Lines& lines) {
    if (CopiesTold(path, kCopiesGiveWay))
        return;
    const std::string save = SaveNameInGameFolder(path);
    const std::string copy = SaveNameInGameFolder(kept);
    const int mostMiB = static_cast<int>(kMostCopyBytesOfASave >> 20);
    if (room.past) {
        NoteCopiesTold(path, kCopiesGiveWay);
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
        // A copy left going goes at this keep: it keeps nothing.
        if (copy.leftover || copy.stamp.size != static_cast<long long>(bytes.size))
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
    if (layer::MayChangeEntry(path.c_str()) == 0) {
        if (!CopiesTold(path, kCopiesOutside)) {
            NoteCopiesTold(path, kCopiesOutside);
            WriteConsoleLine(FormatText(kCopiesOutsideFormat, SaveNameInGameFolder(path).c_str()));
        }
        WriteConsoleLine(FormatText(lines.notKept, SaveNameInGameFolder(path).c_str()));
        return false;
    }
    KeptCopies copies = ListKeptCopies(path);
    if (AlreadyKept(file, copies))
        return true;
    const Room room = MakeRoomForACopy(copies, path, file.stamp() ? file.stamp()->size : 0);
    bool refused = false;
    std::optional<std::string> kept = RenameToACopyName(path, path, copies, refused);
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
    switch (layer::GetPathKind(file.path().c_str())) {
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
    const int kind = layer::GetPathKind(file.path().c_str());
    return kind == layer::kPathMissing || kind == layer::kPathFolder ||
           KeptAside(file, kChangedLines);
}

}  // namespace game
