/*
 * Runs directory searches (find first, next and close) over both archives and plain directories.
 * Searches live in a 256-slot table, and each archive search holds a cache reference that
 * EndSearch gives back. An ArchiveSearch keeps the directory, the pattern and a resume index.
 * NextArchiveMatch lists "." (and ".." when the directory has a parent) before the directory's
 * records. The archive's current directory is changed only for the moment of each read and then
 * restored.
 */
#include "layer/core/archives/archive_search.h"

#include <array>
#include <mutex>

#include "layer/core/archives/archive_file_operations.h"
#include "layer/core/archives/archive_path.h"
#include "layer/core/archives/match_wildcard.h"
#include "layer/core/files/plain_directory_operations.h"
#include "layer/core/memory/tracked_object.h"
#include "layer/core/routines/double_byte_text.h"

namespace layer {
namespace {

enum class SearchKind { kPlain = 0, kArchive = 1 };

// Only the fields of its kind are used: cache_index and search for an archive, plain for a plain
// directory.
struct SearchRecord {
    SearchKind kind = SearchKind::kPlain;
    int cache_index = -1;
    int plain = -1;
    ArchiveSearch* search = nullptr;
};

constexpr std::size_t kMaxSearches = 256;
std::array<SearchRecord*, kMaxSearches> searches{};

// A negative, too large or empty slot yields null.
SearchRecord* FindSearch(int search) {
    return search >= 0 && static_cast<std::size_t>(search) < searches.size() ? searches[search]
                                                                             : nullptr;
}

// Dot entries report only their name and the directory flag; every other field is reset.
void FillDotInfo(const char* name, FileInfo* info) {
    *info = FileInfo{};
    info->name = name;
    info->directory = 1;
}

void FillRecordInfo(const ArchiveFileRecord& record, std::string_view name, FileInfo* info) {
    info->name = std::string(name);
    info->directory = (record.attributes & kArchiveDirectoryAttribute) != 0 ? 1 : 0;
    // Only the record's size is reported, with the high part always 0.
    info->size_low = record.size;
    info->size_high = 0;
    FileTimeToDateTime(record.creation_time, &info->creation_time);
    FileTimeToDateTime(record.last_write_time, &info->last_write_time);
}

void EndSearch(SearchRecord* record) {
    if (record->kind == SearchKind::kArchive) {
        FreeArchiveSearch(record->search);
        ReleaseCachedArchive(record->cache_index);
    } else {
        PlainFindClose(record->plain);
    }
    DeleteTracked(record);
}

}  // namespace

// Splits at the last backslash, slash or colon, skipping Shift-JIS trail bytes. For example,
// "DIR\*.TXT" gives ("DIR", "*.TXT") and "*.TXT" gives ("", "*.TXT").
std::pair<std::string_view, std::string_view> SplitPathName(std::string_view path) {
    std::size_t split = std::string_view::npos;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':') {
            split = i;
        } else if (IsDoubleByteLead(static_cast<unsigned char>(path[i]), kShiftJisCharset)) {
            ++i;
        }
    }
    if (split == std::string_view::npos) {
        return {std::string_view(), path};
    }
    return {path.substr(0, split), path.substr(split + 1)};
}

ArchiveSearch* FindFirstInArchive(QvaArchive* archive, std::string_view path, FileInfo* info) {
    // The image must be fully loaded before the archive's directories are walked.
    FinishImageLoad(archive);
    const auto [directory, pattern] = SplitPathName(path);
    // The walk moves the archive's current directory, so the directory it reaches is captured and
    // the old one is restored even when the walk fails.
    const std::uint32_t remembered = archive->current_directory;
    const bool walked = directory.empty() || ChangeArchiveDir(archive, directory) == 0;
    const std::uint32_t searched = archive->current_directory;
    archive->current_directory = remembered;
    if (!walked) {
        return nullptr;
    }
    ArchiveSearch* search = NewTracked<ArchiveSearch>(__FILE__, __LINE__);
    if (search == nullptr) {
        return nullptr;
    }
    search->archive = archive;
    search->pattern = std::string(pattern);
    search->directory = searched;
    // The first match is fetched at once, so a pattern matching nothing makes the search fail and
    // the record is freed.
    if (NextArchiveMatch(search, info) != 0) {
        FreeArchiveSearch(search);
        return nullptr;
    }
    return search;
}

int NextArchiveMatch(ArchiveSearch* search, FileInfo* info) {
    QvaArchive& archive = *search->archive;
    const std::uint32_t remembered = archive.current_directory;
    archive.current_directory = search->directory;
    ArchiveDirectoryRecord directory;
    const bool readable = ReadCurrentDirectory(archive, &directory);
    archive.current_directory = remembered;
    if (!readable) {
        return -1;
    }
    // A root directory has no parent, so it lists only ".".
    const std::uint32_t dots = directory.parent == kArchiveNoParent ? 1 : 2;
    // The index counts dot entries first. For example, a directory with a parent and 3 records
    // uses 0 for ".", 1 for "..", and 2 to 4 for records 0 to 2.
    for (std::uint64_t i = search->index; i < dots + static_cast<std::uint64_t>(directory.count);
         ++i) {
        // The index is advanced before the entry is tested, so the next call resumes after the
        // entry returned.
        search->index = static_cast<std::uint32_t>(i + 1);
        if (i < dots) {
            const char* name = i == 0 ? "." : "..";
            if (MatchWildcard(search->pattern, name)) {
                if (info != nullptr) {
                    FillDotInfo(name, info);
                }
                return 0;
            }
            continue;
        }
        ArchiveFileRecord record;
        std::string_view name;
        std::string_view upper_name;
        // A record that cannot be read is skipped rather than ending the search. The pattern is
        // matched against the upper-cased name, while info gets the stored name.
        if (ReadDirectoryFileRecord(archive, directory, static_cast<std::uint32_t>(i - dots),
                                    &record) &&
            ReadArchiveNames(archive, record, &name, &upper_name) &&
            MatchWildcard(search->pattern, upper_name)) {
            if (info != nullptr) {
                FillRecordInfo(record, name, info);
            }
            return 0;
        }
    }
    // Parks the index at the end, so later calls return -1 without rescanning.
    search->index = static_cast<std::uint32_t>(dots + directory.count);
    return -1;
}

void FreeArchiveSearch(ArchiveSearch* search) {
    DeleteTracked(search);
}

int ArchiveAwareFindFirst(const char* pattern, FileInfo* info) {
    if (pattern == nullptr) {
        return -1;
    }
    // A search may finish loading an archive's image and close its file under a reader.
    const std::lock_guard<std::mutex> lock(Archives().access);
    std::size_t slot = 0;
    while (slot < searches.size() && searches[slot] != nullptr) {
        ++slot;
    }
    if (slot == searches.size()) {
        return -1;
    }
    SearchRecord* record = NewTracked<SearchRecord>(__FILE__, __LINE__);
    if (record == nullptr) {
        return -1;
    }
    std::string rest;
    // On an archive path, a search that finds nothing gives back the reference taken by the
    // look-up.
    if (ResolveArchivePath(pattern, &record->cache_index, nullptr, &rest) == 0) {
        record->kind = SearchKind::kArchive;
        record->search =
            FindFirstInArchive(Archives().cache[record->cache_index].archive, rest, info);
        if (record->search == nullptr) {
            ReleaseCachedArchive(record->cache_index);
            DeleteTracked(record);
            return -1;
        }
    } else {
        // Any path that no archive covers is searched as a plain directory.
        record->plain = PlainFindFirst(pattern, info);
        if (record->plain < 0) {
            DeleteTracked(record);
            return -1;
        }
    }
    searches[slot] = record;
    return static_cast<int>(slot);
}

int ArchiveAwareFindNext(int search, FileInfo* info) {
    SearchRecord* record = FindSearch(search);
    if (record == nullptr) {
        return -1;
    }
    return record->kind == SearchKind::kArchive ? NextArchiveMatch(record->search, info)
                                                : PlainFindNext(record->plain, info);
}

int ArchiveAwareFindClose(int search) {
    SearchRecord* record = FindSearch(search);
    if (record == nullptr) {
        return -1;
    }
    // The slot is cleared before the record is freed, so the number can be handed out again.
    searches[search] = nullptr;
    EndSearch(record);
    return 0;
}

// Ends every open search, giving back each archive reference, as ClearArchiveState needs before it
// closes archives.
void CloseArchiveSearches() {
    for (SearchRecord*& record : searches) {
        if (record != nullptr) {
            EndSearch(record);
            record = nullptr;
        }
    }
}

}  // namespace layer
