/*
 * Gives file-like access (open, read, seek, tell, end test, close) to one file inside a QVA
 * archive. Opening finds the file record and checks that its data lies inside the archive. For a
 * compressed file it also decodes the whole file into a tracked buffer up front, while a stored
 * file is read in place, from the archive image or the archive file, on each read. An asynchronous
 * entry posts its file reads and leaves a pending state that PollArchiveEntry finishes once the
 * file is idle: it un-keys the bytes and, for a compressed block, decodes them. Every public call
 * except open and poll first waits out any pending read, so each one starts with no read in
 * flight.
 */
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "layer/core/archives/qva_archive.h"
#include "layer/core/archives/qva_lz.h"
#include "layer/core/files/file_messages_texts.h"
#include "layer/core/files/threaded_file.h"
#include "layer/core/log/layer_log.h"
#include "layer/core/memory/tracked_memory.h"

namespace layer {
namespace {

bool IsStored(const ArchiveFileRecord& record) {
    // A compressed size of kArchiveStored marks a file kept as it is; its size is then both the
    // stored length and the read length.
    return record.compressed_size == kArchiveStored;
}

std::int64_t DataStart(const ArchiveEntry& entry) {
    // Absolute position of the file's bytes in the archive: the data area's offset plus the
    // record's address, widened to 64 bits so the sum of two 32-bit fields cannot wrap.
    return static_cast<std::int64_t>(entry.archive->header.data_offset) + entry.record.data_address;
}

int LogEntryFailure(const char* text, std::string_view path) {
    // Callers return this result as their own failure value.
    return WriteLogFormat("%s: %.*s", text, static_cast<int>(path.size()), path.data());
}

// Frees the entry's buffers; a damaged entry reads as empty from then on.
void DropEntryData(ArchiveEntry* entry) {
    FreeTracked(entry->decoded);
    FreeTracked(entry->compressed);
    entry->decoded = nullptr;
    entry->compressed = nullptr;
}

// Whether the compressed block could hold the file at all, so that a damaged size does not
// ask for a buffer the block could never fill.
bool CanDecodeTo(const ArchiveFileRecord& record) {
    // The first test keeps the subtraction from wrapping. Example: a 109-byte block has 100 token
    // bytes after the 9-byte header, so it may decode to at most 100 * 2049 = 204900 bytes; a
    // record claiming more is rejected before any allocation.
    return record.compressed_size >= kQvaLzHeaderSize &&
           record.size <= (static_cast<std::uint64_t>(record.compressed_size) - kQvaLzHeaderSize) *
                              kQvaLzMaxExpansion;
}

bool Decode(ArchiveEntry* entry, const std::uint8_t* block) {
    // Decodes into the decoded buffer of exactly record.size bytes, with the record's compressed
    // size as the block length, so the decoder reads no further than the block.
    return DecodeQvaLz(block, entry->record.compressed_size, entry->decoded, entry->record.size) >=
           0;
}

void CompletePending(ArchiveEntry* entry) {
    // Sleeps 1 ms at a time until the posted read has landed and been un-keyed; with nothing
    // pending the poll returns 1 at once.
    while (PollArchiveEntry(entry) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Decodes the compressed block, or posts its read for an asynchronous entry; logs a failure.
int LoadCompressed(ArchiveEntry* entry, std::string_view path) {
    QvaArchive* archive = entry->archive;
    // With the whole archive in memory the block is decoded straight from the image, and no
    // compressed buffer is allocated.
    if (archive->whole_image != 0) {
        return Decode(entry, archive->image + DataStart(*entry))
                   ? 0
                   : LogEntryFailure(kArchiveEntryDamagedText, path);
    }
    entry->compressed =
        static_cast<std::uint8_t*>(AllocTracked(entry->record.compressed_size, __FILE__, __LINE__));
    if (entry->compressed == nullptr) {
        return LogEntryFailure(kArchiveEntryAllocationFailedText, path);
    }
    // Kept so that the key can be applied from the right position once an asynchronous read lands.
    entry->file_position = DataStart(*entry);
    if (entry->asynchronous != 0) {
        // The asynchronous path only posts the read; PollArchiveEntry later un-keys, decodes and
        // frees the buffer, so it must stay allocated until then.
        PlainFileSeek(archive->file, entry->file_position, 0);
        PlainFileRead(entry->compressed, static_cast<int>(entry->record.compressed_size), 1,
                      archive->file);
        entry->pending = ArchivePending::kCompressed;
        return 0;
    }
    // The synchronous path reads and un-keys in one call, and decoding is skipped if the read
    // fails; the temporary buffer is freed either way.
    const bool decoded = ReadKeyed(entry->file_position, archive->file, entry->compressed,
                                   entry->record.compressed_size, archive->key) &&
                         Decode(entry, entry->compressed);
    FreeTracked(entry->compressed);
    entry->compressed = nullptr;
    return decoded ? 0 : LogEntryFailure(kArchiveEntryDamagedText, path);
}

}  // namespace

int OpenArchiveEntry(ArchiveEntry* entry, QvaArchive* archive, std::string_view path,
                     int asynchronous) {
    FinishImageLoad(archive);
    ArchiveFileRecord record;
    if (!FindArchiveFile(path, archive, &record)) {
        // A missing file returns -1 without logging and leaves the entry untouched, since the
        // entry is reset only after the look-up.
        return -1;
    }
    *entry = ArchiveEntry{};
    entry->archive = archive;
    entry->record = record;
    entry->asynchronous = asynchronous != 0 ? 1 : 0;
    // The bytes that must lie inside the archive: the plain size for a stored file, the block size
    // for a compressed one.
    const std::uint64_t length = IsStored(record) ? record.size : record.compressed_size;
    // Example: data_offset 1000, data_address 500 and a 200-byte block need an archive of at least
    // 1700 bytes; anything longer is logged as damage.
    if (static_cast<std::uint64_t>(DataStart(*entry)) + length >
            static_cast<std::uint64_t>(archive->file_size) ||
        (!IsStored(record) && !CanDecodeTo(record))) {
        return LogEntryFailure(kArchiveEntryDamagedText, path);
    }
    if (IsStored(record)) {
        // A stored file needs no buffer: its reads come straight from the image or the archive
        // file.
        return 0;
    }
    entry->decoded = static_cast<std::uint8_t*>(AllocTracked(record.size, __FILE__, __LINE__));
    if (entry->decoded == nullptr) {
        return LogEntryFailure(kArchiveEntryAllocationFailedText, path);
    }
    if (LoadCompressed(entry, path) != 0) {
        // On a load failure both buffers are released before returning -1.
        DropEntryData(entry);
        return -1;
    }
    return 0;
}

int PollArchiveEntry(ArchiveEntry* entry) {
    // Returns 1 once nothing is pending, and 0 while the posted read is still in flight.
    if (entry->pending == ArchivePending::kNone) {
        return 1;
    }
    QvaArchive* archive = entry->archive;
    if (PlainFileIdle(archive->file) == 0) {
        return 0;
    }
    if (entry->pending == ArchivePending::kCompressed) {
        // The landed compressed block is un-keyed from its file position, decoded into the decoded
        // buffer and then freed.
        ApplyArchiveKey(entry->record.compressed_size, entry->compressed, entry->file_position,
                        archive->key);
        const bool decoded = Decode(entry, entry->compressed);
        FreeTracked(entry->compressed);
        entry->compressed = nullptr;
        if (!decoded) {
            WriteLogFormat("%s", kArchiveEntryDamagedText);
            DropEntryData(entry);
            // A damaged block leaves no buffers and a size of 0, so the entry then reads as empty.
            entry->record.size = 0;
        }
    } else {
        // A stored read is un-keyed in the caller's destination, which therefore has to stay valid
        // until the poll completes.
        ApplyArchiveKey(entry->pending_length, entry->pending_destination, entry->file_position,
                        archive->key);
    }
    entry->pending = ArchivePending::kNone;
    return 1;
}

int ReadArchiveEntry(ArchiveEntry* entry, void* destination, std::int64_t count) {
    CompletePending(entry);
    if (entry->end != 0) {
        return 0;
    }
    // The end flag is set only by the read that finds no bytes left, as with a C stream's
    // end-of-file indicator.
    if (entry->position >= entry->record.size) {
        entry->end = 1;
        return 0;
    }
    // Example: with size 100, position 90 and count 64, n is 10.
    const std::int64_t n = std::min<std::int64_t>(count, entry->record.size - entry->position);
    if (n <= 0) {
        return 0;
    }
    QvaArchive* archive = entry->archive;
    const std::int64_t at = DataStart(*entry) + entry->position;
    // The sources are tried in this order: the decoded buffer of a compressed file, the in-memory
    // image, a posted asynchronous read, then a synchronous keyed read.
    if (entry->decoded != nullptr) {
        std::memcpy(destination, entry->decoded + entry->position, static_cast<std::size_t>(n));
    } else if (archive->whole_image != 0) {
        std::memcpy(destination, archive->image + at, static_cast<std::size_t>(n));
    } else if (entry->asynchronous != 0) {
        // The seek is skipped when the file already sits at the right place, as it does across
        // consecutive reads.
        if (PlainFileTell(archive->file) != at) {
            PlainFileSeek(archive->file, at, 0);
        }
        PlainFileRead(destination, static_cast<int>(n), 1, archive->file);
        // The count is returned before the bytes are un-keyed; the next call on the entry, or a
        // poll, completes them.
        entry->pending = ArchivePending::kStored;
        entry->file_position = at;
        entry->pending_destination = static_cast<std::uint8_t*>(destination);
        entry->pending_length = static_cast<std::size_t>(n);
    } else {
        ReadKeyed(PlainFileTell(archive->file) == at ? -1 : at, archive->file, destination,
                  static_cast<std::size_t>(n), archive->key);
    }
    entry->position += n;
    entry->end = 0;
    return static_cast<int>(n);
}

int SeekArchiveEntry(ArchiveEntry* entry, std::int64_t offset, int origin) {
    CompletePending(entry);
    if (origin < 0 || origin > 2) {
        return -1;
    }
    // Origins 0, 1 and 2 count from the start, the current position and the end. The result is
    // clamped to 0..size rather than failing; for example, size 100, position 40 and offset -60
    // from the current position give -20, clamped to 0.
    const std::int64_t bases[] = {0, entry->position, entry->record.size};
    entry->position = std::clamp<std::int64_t>(bases[origin] + offset, 0, entry->record.size);
    // Any seek clears the end flag.
    entry->end = 0;
    return 0;
}

std::int64_t TellArchiveEntry(ArchiveEntry* entry) {
    CompletePending(entry);
    return entry->position;
}

int IsArchiveEntryAtEnd(ArchiveEntry* entry) {
    CompletePending(entry);
    // Reports -1, not 1, at the end.
    return entry->end != 0 ? -1 : 0;
}

int CloseArchiveEntry(ArchiveEntry* entry) {
    // A posted read has to land before the buffers are freed and the entry is cleared.
    CompletePending(entry);
    DropEntryData(entry);
    *entry = ArchiveEntry{};
    return 0;
}

}  // namespace layer
