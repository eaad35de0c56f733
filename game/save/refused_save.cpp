#include "game/save/refused_save.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "game/core/data_files/shift_jis_byte_kind.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/system_message_box.h"
#include "game/save/file_before_save.h"
#include "game/save/refused_save_texts.h"
#include "game/save/save_cache.h"
#include "game/save/save_file.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

// More names of kept copies of one save than anyone keeps: past it the save is not replaced.
constexpr int kMostKeptCopies = 9999;
constexpr std::string_view kCopyMark = ".REFUSED-";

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
};

// The copies kept beside a save's file, as its folder lists them: the numbers every name takes,
// and the copies that count, the plain files among them, oldest first.
struct KeptCopies {
    std::set<int> numbers;
    std::vector<KeptCopy> files;
    long long bytes = 0;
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
        const std::string path = folder + name;
        if (layer::GetEntryKind(path.c_str()) != layer::kPathFile)
            continue;
        if (const std::optional<layer::FileStamp> stamp = FileStampNow(path)) {
            copies.files.push_back({path, *number, *stamp});
            copies.bytes += stamp->size;
        }
    }
    std::ranges::sort(copies.files, {}, [](const KeptCopy& copy) {
        return std::pair(copy.stamp.modified_ns, copy.number);
    });
    return copies;
}

// Lets the oldest copies go until one more of `bytes` keeps them within their bound, or none is
// left: true when one went.
bool MakeRoomForACopy(KeptCopies& copies, long long bytes) {
    bool gaveWay = false;
    while (!copies.files.empty() &&
           (copies.files.size() >= static_cast<std::size_t>(kMostCopiesOfASave) ||
            copies.bytes + bytes > kMostCopyBytesOfASave)) {
        const KeptCopy& oldest = copies.files.front();
        if (layer::RemoveFileAtPath(oldest.path.c_str()) == 0) {
            copies.numbers.erase(oldest.number);
            gaveWay = true;
        }
        copies.bytes -= oldest.stamp.size;
        copies.files.erase(copies.files.begin());
    }
    return gaveWay;
}

// One line for each copy kept, until the oldest first give way: one line says so, and nothing
// more is said of the save's copies in the run.
void TellKept(const std::string& path, const std::string& kept, bool gaveWay, const Lines& lines) {
    if (CopiesGiveWayTold(path))
        return;
    if (!gaveWay) {
        WriteConsoleLine(FormatText(lines.kept, SaveNameInGameFolder(path).c_str(),
                                    SaveNameInGameFolder(kept).c_str()));
        return;
    }
    NoteCopiesGiveWay(path);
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
        const auto& [path, number, stamp] = copy;
        if (stamp.size != static_cast<long long>(bytes.size))
            continue;
        std::optional<std::vector<std::uint8_t>> read;
        std::optional<ContentDigest> known = KnownBytesOf(copy, file.path());
        if (!known) {
            read = ReadPlainFileUpToASave(path);
            if (!read)
                continue;
            known = DigestOf(*read);
            NoteCopyBytes(path, stamp, *known);
        }
        if (*known != bytes)
            continue;
        if (!read)
            read = ReadPlainFileUpToASave(path);
        if (read && *read == *file.bytes())
            return true;
    }
    return false;
}

// Renames the file to the first free name of its name + ".refused-N", the oldest copies giving
// way to it past their bound, and tells it (TellKept); says `notKept` (the name) when it cannot.
// A file whose bytes are kept already is left to be replaced.
bool KeptAside(FileBeforeSave& file, const Lines& lines) {
    const std::string& path = file.path();
    KeptCopies copies = ListKeptCopies(path);
    if (AlreadyKept(file, copies))
        return true;
    const bool gaveWay = MakeRoomForACopy(copies, file.stamp() ? file.stamp()->size : 0);
    for (int copy = 1; copy <= kMostKeptCopies; ++copy) {
        if (copies.numbers.contains(copy))
            continue;
        std::string kept = FormatText("%s.refused-%d", path.c_str(), copy);
        const int renamed = layer::RenameToUnusedName(path.c_str(), kept.c_str());
        if (renamed == 0) {
            if (file.stamp() && file.digest())
                NoteCopyBytes(kept, *file.stamp(), *file.digest());
            TellKept(path, kept, gaveWay, lines);
            file.NoteKeptAs(std::move(kept));
            return true;
        }
        // A refused rename was named on stderr already.
        if (renamed == layer::kWriteRefused)
            return false;
        if (renamed < 0)
            break;
    }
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
