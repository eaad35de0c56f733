/*
 * Runs directory searches for the plain set. The platform is asked for every match of a pattern at
 * once, and the list is kept in a slot of a fixed table of 256; the slot index is the search
 * handle. PlainFindFirst fills a slot and hands out its first match, PlainFindNext walks the list
 * through TakeNext, and PlainFindClose frees the record and empties the slot for reuse.
 * FillFileInfo converts a platform entry into the game's FileInfo, and the current-folder calls
 * pass straight to the platform.
 */
#include "layer/core/files/plain_directory_operations.h"

#include <array>
#include <vector>

#include "layer/core/memory/tracked_object.h"
#include "platform/files/directory_search.h"
#include "platform/files/file_system.h"

namespace layer {
namespace {

struct PlainSearch {
    std::vector<platform::DirectoryEntry> matches;
    std::size_t next = 0;
};

constexpr std::size_t kMaxPlainSearches = 256;
// A null slot is free; a slot is filled only by PlainFindFirst and emptied only by PlainFindClose.
std::array<PlainSearch*, kMaxPlainSearches> searches{};

// A handle outside 0..255, or one naming an empty slot, yields null, so later calls on it return
// -1.
PlainSearch* FindSearch(int search) {
    return search >= 0 && static_cast<std::size_t>(search) < searches.size() ? searches[search]
                                                                             : nullptr;
}

// The cursor advances even when info is null, so a skipped match is never returned again.
int TakeNext(PlainSearch* search, FileInfo* info) {
    if (search->next >= search->matches.size()) {
        return -1;
    }
    if (info != nullptr) {
        FillFileInfo(search->matches[search->next], info);
    }
    ++search->next;
    return 0;
}

}  // namespace

void FillFileInfo(const platform::DirectoryEntry& entry, FileInfo* info) {
    info->name = entry.name;
    info->directory = entry.is_folder ? 1 : 0;
    // Example: a size of 0x100000005 splits into a low word of 5 and a high word of 1.
    info->size_low = static_cast<std::uint32_t>(entry.size);
    info->size_high = static_cast<std::uint32_t>(static_cast<std::uint64_t>(entry.size) >> 32);
    // Seconds are scaled by 10000000 into 100-nanosecond ticks, then offset by
    // kFileTimeOfUnixEpoch to reach the file-time scale.
    const std::uint64_t file_time =
        kFileTimeOfUnixEpoch + static_cast<std::uint64_t>(entry.modified_unix_seconds) * 10000000u;
    FileTimeToDateTime(file_time, &info->last_write_time);
    info->creation_time = info->last_write_time;
}

int PlainSetCurrentDir(const char* path) {
    return path != nullptr && platform::SetCurrentFolder(path) ? 1 : 0;
}

int PlainGetCurrentDir(std::string* path) {
    *path = platform::GetCurrentFolder();
    return static_cast<int>(path->size());
}

int PlainFindFirst(const char* pattern, FileInfo* info) {
    if (pattern == nullptr) {
        return -1;
    }
    std::optional<std::vector<platform::DirectoryEntry>> matches =
        platform::SearchDirectory(pattern);
    // An empty result takes no slot, so the caller gets -1 just as for a failed search.
    if (!matches || matches->empty()) {
        return -1;
    }
    for (std::size_t i = 0; i < searches.size(); ++i) {
        if (searches[i] != nullptr) {
            continue;
        }
        PlainSearch* search = NewTracked<PlainSearch>(__FILE__, __LINE__);
        if (search == nullptr) {
            return -1;
        }
        search->matches = std::move(*matches);
        searches[i] = search;
        TakeNext(search, info);
        return static_cast<int>(i);
    }
    // All 256 slots are in use; the matches are dropped.
    return -1;
}

int PlainFindNext(int search, FileInfo* info) {
    PlainSearch* record = FindSearch(search);
    return record != nullptr ? TakeNext(record, info) : -1;
}

int PlainFindClose(int search) {
    PlainSearch* record = FindSearch(search);
    if (record == nullptr) {
        return -1;
    }
    searches[search] = nullptr;
    DeleteTracked(record);
    return 0;
}

}  // namespace layer
