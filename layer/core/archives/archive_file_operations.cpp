/*
 * Offers a stdio-like file interface over two backends: entries inside cached archives and plain
 * threaded files. An open takes a free slot in the shared open_files table and returns the slot
 * tagged with kArchiveAwareHandleBits. Every other call maps the handle back through FindRecord
 * and dispatches on the record's kind. Each call except SetDir and GetDir holds the archive
 * state's mutex. An archive entry keeps the cache reference that ResolveArchivePath gave it until
 * close, or until a failed entry open gives it back.
 */
#include "layer/core/archives/archive_file_operations.h"

#include <mutex>

#include "layer/core/archives/archive_path.h"
#include "layer/core/files/file_messages_texts.h"
#include "layer/core/files/threaded_file.h"
#include "layer/core/log/layer_log.h"
#include "layer/core/memory/tracked_object.h"
#include "platform/files/file_system.h"

namespace layer {
namespace {

OpenFileRecord* FindRecord(FileHandle file) {
    // A handle missing any tag bit, such as 0 or a raw plain-file handle, maps to no record.
    if ((file & kArchiveAwareHandleBits) != kArchiveAwareHandleBits) {
        return nullptr;
    }
    const FileHandle slot = file & ~kArchiveAwareHandleBits;
    // Slots at or above the table size are rejected before indexing.
    return slot < kMaxArchiveAwareFiles ? Archives().open_files[slot] : nullptr;
}

bool IsEntry(const OpenFileRecord* record) {
    return record->kind == OpenFileKind::kArchive;
}

}  // namespace

void CloseOpenFileRecord(OpenFileRecord* record) {
    // An archive entry gives back the cache reference it took when opened; the plain file is
    // closed through its own backend.
    if (IsEntry(record)) {
        ReleaseCachedArchive(record->cache_index);
        CloseArchiveEntry(&record->entry);
    } else {
        CloseThreadedFile(record->plain);
    }
    DeleteTracked(record);
}

FileHandle ArchiveAwareOpen(const char* path, int cache, int reserved, int asynchronous) {
    ArchiveState& state = Archives();
    const std::lock_guard<std::mutex> lock(state.access);
    if (path == nullptr) {
        return 0;
    }
    // Because the count is below the table size, the scan below is sure to find an empty slot.
    if (state.open_count >= kMaxArchiveAwareFiles) {
        WriteLog(kTooManyOpenFilesText);
        return 0;
    }
    FileHandle slot = 0;
    while (state.open_files[slot] != nullptr) {
        ++slot;
    }
    OpenFileRecord* record = NewTracked<OpenFileRecord>(__FILE__, __LINE__);
    if (record == nullptr) {
        WriteLog(kFileRecordAllocationFailedText);
        return 0;
    }
    std::string rest;
    // Success here means the path lies in an archive and one cache reference is now held for this
    // record.
    if (ResolveArchivePath(path, &record->cache_index, nullptr, &rest) == 0) {
        record->kind = OpenFileKind::kArchive;
        QvaArchive* archive = state.cache[record->cache_index].archive;
        if (OpenArchiveEntry(&record->entry, archive, rest, asynchronous) != 0) {
            // A failed entry open gives back the reference taken by the look-up, so a failed open
            // leaves the archive's count unchanged.
            ReleaseCachedArchive(record->cache_index);
            DeleteTracked(record);
            return 0;
        }
    } else {
        // Any path that no archive covers opens as a plain file, and 0 means that open failed.
        record->plain = OpenThreadedFile(path, cache, reserved, asynchronous);
        if (record->plain == 0) {
            DeleteTracked(record);
            return 0;
        }
    }
    state.open_files[slot] = record;
    ++state.open_count;
    // For example, slot 3 yields kArchiveAwareHandleBits | 3.
    return kArchiveAwareHandleBits | slot;
}

int ArchiveAwareClose(FileHandle file) {
    const std::lock_guard<std::mutex> lock(Archives().access);
    OpenFileRecord* record = FindRecord(file);
    if (record == nullptr) {
        return -1;
    }
    CloseOpenFileRecord(record);
    // Clearing the slot after the close lets the next open reuse it.
    Archives().open_files[file & ~kArchiveAwareHandleBits] = nullptr;
    --Archives().open_count;
    return 0;
}

std::int64_t ArchiveAwareTell(FileHandle file) {
    const std::lock_guard<std::mutex> lock(Archives().access);
    OpenFileRecord* record = FindRecord(file);
    if (record == nullptr) {
        return -1;
    }
    return IsEntry(record) ? TellArchiveEntry(&record->entry) : PlainFileTell(record->plain);
}

int ArchiveAwareSeek(FileHandle file, std::int64_t offset, int origin) {
    const std::lock_guard<std::mutex> lock(Archives().access);
    OpenFileRecord* record = FindRecord(file);
    if (record == nullptr) {
        return -1;
    }
    return IsEntry(record) ? SeekArchiveEntry(&record->entry, offset, origin)
                           : PlainFileSeek(record->plain, offset, origin);
}

int ArchiveAwareRead(void* destination, int element_size, int count, FileHandle file) {
    const std::lock_guard<std::mutex> lock(Archives().access);
    OpenFileRecord* record = FindRecord(file);
    if (record == nullptr) {
        return -1;
    }
    if (!IsEntry(record)) {
        // Plain reads pass through unchanged, including zero or negative sizes.
        return PlainFileRead(destination, element_size, count, record->plain);
    }
    // Non-positive sizes return 0 before the multiplication. The product is taken in 64 bits, so
    // 65536 by 65536 does not overflow int.
    if (element_size <= 0 || count <= 0) {
        return 0;
    }
    return ReadArchiveEntry(&record->entry, destination,
                            static_cast<std::int64_t>(element_size) * count);
}

int ArchiveAwareEof(FileHandle file) {
    const std::lock_guard<std::mutex> lock(Archives().access);
    OpenFileRecord* record = FindRecord(file);
    if (record == nullptr) {
        return -1;
    }
    return IsEntry(record) ? IsArchiveEntryAtEnd(&record->entry) : PlainFileEof(record->plain);
}

int ArchiveAwareIdle(FileHandle file) {
    const std::lock_guard<std::mutex> lock(Archives().access);
    OpenFileRecord* record = FindRecord(file);
    if (record == nullptr) {
        return -1;
    }
    return IsEntry(record) ? PollArchiveEntry(&record->entry) : PlainFileIdle(record->plain);
}

int ArchiveAwareSetDir(const char* path) {
    // A null path is ignored, and the call reports 0 either way.
    if (path != nullptr) {
        platform::SetCurrentFolder(path);
    }
    return 0;
}

int ArchiveAwareGetDir(std::string* path) {
    *path = platform::GetCurrentFolder();
    return 0;
}

}  // namespace layer
