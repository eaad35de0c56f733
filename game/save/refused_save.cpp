#include "game/save/refused_save.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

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
// A copy that gives way is first renamed so, and removed only if it is still the file listed:
// no other copy of the game counts it as a copy meanwhile, nor takes its place under this name.
constexpr char kGivingWayFormat[] = "%s.giving-way-%d";
constexpr int kMostGivingWayNames = 16;
// Listings of the copies in one keep: another copy of the game keeping a file under a name
// that gives way has them listed anew, a few times at most.
constexpr int kMostListings = 4;

struct Lines {
    const char* kept;
    const char* notKept;
    const char* givingWay;
};
constexpr Lines kRefusedLines = {kKeptRefusedFormat, kRefusedNotKeptFormat, kRefusedGiveWayFormat};
constexpr Lines kChangedLines = {kKeptChangedFormat, kChangedNotKeptFormat, kChangedGiveWayFormat};

struct KeptCopy {
    std::string path;
    int number = 0;
    layer::FileStamp stamp;
    // When it took its name, which tells the order the copies were kept in whatever time their
    // bytes carry (a sync client's or a backup's).
    long long keptNs = 0;
};

// A file larger than any save can be: no save kept aside gives way to it, and it gives way first.
bool HoldsNoSave(long long bytes) {
    return bytes > static_cast<long long>(kLargestSaveBytes);
}

// The copies kept beside a save's file, as its folder lists them: the numbers every name takes,
// and the copies that count, the plain files among them, in the order they give way (those
// larger than any save first, then the one kept longest ago), and the highest number they have.
struct KeptCopies {
    std::set<int> numbers;
    std::vector<KeptCopy> files;
    long long bytes = 0;
    int highest = 0;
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

// The number of a copy's name, the stem being the folded name of the save; none for another name.
std::optional<int> CopyNumber(const std::string& name, const std::string& stem) {
    const std::string folded = Folded(name);
    if (!folded.starts_with(stem))
        return std::nullopt;
    const std::string_view digits = std::string_view(folded).substr(stem.size());
    if (digits.empty() || digits.size() > 9 || digits[0] == '0' ||
        !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int number = 0;
    for (char c : digits)
        number = number * 10 + (c - '0');
    return number;
}

KeptCopies ListKeptCopies(const std::string& path) {
    KeptCopies copies;
    const std::size_t separator = LastSeparator(path);
    if (separator == std::string::npos)
        return copies;
    const std::string folder = path.substr(0, separator + 1);
    const std::string stem = Folded(path.substr(separator + 1)) + std::string(kCopyMark);
    std::vector<std::string> names;
    layer::ListFolder(
        folder.c_str(),
        [](const char* name, void* context) {
            static_cast<std::vector<std::string>*>(context)->push_back(name);
        },
        &names);
    for (const std::string& name : names) {
        const std::optional<int> number = CopyNumber(name, stem);
        if (!number)
            continue;
        copies.numbers.insert(*number);
        // A folder, a link or anything else of such a name is no copy the game made.
        KeptCopy copy;
        copy.path = folder + name;
        copy.number = *number;
        if (layer::GetEntryStamp(copy.path.c_str(), &copy.stamp, &copy.keptNs) != layer::kPathFile)
            continue;
        copies.bytes += copy.stamp.size;
        copies.highest = std::max(copies.highest, *number);
        copies.files.push_back(std::move(copy));
    }
    std::ranges::sort(copies.files, {}, [](const KeptCopy& copy) {
        return std::tuple(!HoldsNoSave(copy.stamp.size), copy.keptNs, copy.number);
    });
    return copies;
}

// Renames a file to a free name of the copies beside the save, tried from the number after the
// highest copy's (so that a copy kept in the same instant as an older one still comes after it),
// then from 1 again: the name it took, or none (`refused` set when a name lies outside the game
// folder).
std::optional<std::string> RenameToACopyName(const std::string& from, const std::string& savePath,
                                             const KeptCopies& copies, bool& refused) {
    int number = copies.highest;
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

enum class LetGo { kRemoved, kGone, kPutBack, kStays };

// Another copy of the game let the copy listed go and kept a file of its own under its name, or
// another program put one there: that file is put back under the name, or under a free one with a
// line, or stays where it is.
void PutBack(const std::string& going, const KeptCopy& copy, const std::string& savePath,
             const KeptCopies& copies) {
    if (layer::RenameToUnusedName(going.c_str(), copy.path.c_str()) == 0)
        return;
    bool refused = false;
    const std::optional<std::string> kept = RenameToACopyName(going, savePath, copies, refused);
    WriteConsoleLine(FormatText(kCopyRenamedFormat, SaveNameInGameFolder(copy.path).c_str(),
                                SaveNameInGameFolder(kept ? *kept : going).c_str()));
}

// Removes a copy where its name still holds the file listed: renamed first to a name of the
// game's own, compared with the listing there, then removed, or put back when it is another.
LetGo LetGoOf(const KeptCopy& copy, const std::string& savePath, const KeptCopies& copies) {
    std::string going;
    int renamed = 1;
    for (int name = 1; name <= kMostGivingWayNames && renamed == 1; ++name) {
        going = FormatText(kGivingWayFormat, copy.path.c_str(), name);
        renamed = layer::RenameToUnusedName(copy.path.c_str(), going.c_str());
    }
    if (renamed != 0) {
        return renamed == -1 && layer::GetEntryKind(copy.path.c_str()) == layer::kPathMissing
                   ? LetGo::kGone
                   : LetGo::kStays;
    }
    layer::FileStamp now;
    const bool listed =
        layer::GetEntryStamp(going.c_str(), &now, nullptr) == layer::kPathFile && now == copy.stamp;
    if (listed && layer::RemoveFileAtPath(going.c_str()) == 0)
        return LetGo::kRemoved;
    PutBack(going, copy, savePath, copies);
    return listed ? LetGo::kStays : LetGo::kPutBack;
}

bool PastTheBound(const KeptCopies& copies, long long bytes) {
    return copies.files.size() >= static_cast<std::size_t>(kMostCopiesOfASave) ||
           copies.bytes + bytes > kMostCopyBytesOfASave;
}

// Lets copies go, in their order, until one more of `bytes` keeps them within their bound, or none
// is left that may go: true when one went. No save gives way to a file larger than any save.
bool MakeRoomForACopy(const std::string& savePath, KeptCopies& copies, long long bytes) {
    bool gaveWay = false;
    int listings = 1;
    while (!copies.files.empty() && PastTheBound(copies, bytes)) {
        const KeptCopy next = copies.files.front();
        if (HoldsNoSave(bytes) && !HoldsNoSave(next.stamp.size))
            break;
        copies.files.erase(copies.files.begin());
        switch (LetGoOf(next, savePath, copies)) {
            case LetGo::kRemoved:
                gaveWay = true;
                [[fallthrough]];
            case LetGo::kGone:
                copies.numbers.erase(next.number);
                copies.bytes -= next.stamp.size;
                break;
            case LetGo::kPutBack:
                if (++listings > kMostListings)
                    return gaveWay;
                copies = ListKeptCopies(savePath);
                break;
            case LetGo::kStays:
                return gaveWay;
        }
    }
    return gaveWay;
}

// One line for each copy kept, until the oldest first give way: one line says so, and nothing
// more is said of the save's copies in the run.
void TellKept(const std::string& path, const std::string& kept, bool gaveWay, const Lines& lines) {
    if (CopiesTold(path, kCopiesGiveWay))
        return;
    if (!gaveWay) {
        WriteConsoleLine(FormatText(lines.kept, SaveNameInGameFolder(path).c_str(),
                                    SaveNameInGameFolder(kept).c_str()));
        return;
    }
    NoteCopiesTold(path, kCopiesGiveWay);
    WriteConsoleLine(FormatText(lines.givingWay, SaveNameInGameFolder(path).c_str(),
                                SaveNameInGameFolder(kept).c_str(), kMostCopiesOfASave,
                                static_cast<int>(kMostCopyBytesOfASave >> 20)));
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
        if (copy.stamp.size != static_cast<long long>(bytes.size))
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
        if (NoteCopiesTold(path, kCopiesOutside))
            WriteConsoleLine(FormatText(kCopiesOutsideFormat, SaveNameInGameFolder(path).c_str()));
        WriteConsoleLine(FormatText(lines.notKept, SaveNameInGameFolder(path).c_str()));
        return false;
    }
    KeptCopies copies = ListKeptCopies(path);
    if (AlreadyKept(file, copies))
        return true;
    const bool gaveWay = MakeRoomForACopy(path, copies, file.stamp() ? file.stamp()->size : 0);
    bool refused = false;
    std::optional<std::string> kept = RenameToACopyName(path, path, copies, refused);
    if (kept) {
        if (file.stamp() && file.digest())
            NoteCopyBytes(*kept, *file.stamp(), *file.digest());
        TellKept(path, *kept, gaveWay, lines);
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
