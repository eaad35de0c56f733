/*
 * Opens an archive in one of three ways and keeps its directory block in memory, un-keyed. A
 * directory-only open keeps the threaded file for later reads; an on-disk whole-image open also
 * posts one read of the whole file into `image`; a memory open copies bytes given by the caller.
 * All three share LoadArchiveDirectory, which reads through a KeyedReader so the same header and
 * directory checks run over the file or over memory. A whole image read from disk stays keyed
 * until FinishImageLoad, which must run before the image is used and runs at CloseArchive.
 */
#include <climits>
#include <cstring>
#include <optional>
#include <thread>

#include "layer/core/archives/qva_archive.h"
#include "layer/core/files/threaded_file.h"
#include "layer/core/memory/tracked_memory.h"
#include "platform/files/file_system.h"

namespace layer {
namespace {

// Why an archive file that is there was refused.
constexpr const char* kUnreadable = "it cannot be read";
constexpr const char* kShorterThanHeader = "it is shorter than an archive header";
constexpr const char* kNotAnArchive = "it is no archive, or one made with another key";
constexpr const char* kNewerVersion = "its format version is newer than this player reads";
constexpr const char* kTablesOutside = "its tables lie outside the file";
constexpr const char* kTooLarge = "it is too large to load whole";

// Returns -1 so callers can return it directly; a null `why` tells the caller there was no archive
// file to refuse.
int Refuse(const char* why, const char** refusal) {
    if (refusal != nullptr) {
        *refusal = why;
    }
    return -1;
}

// Reads plain bytes of an archive from wherever it is kept.
using KeyedReader = bool (*)(const void* source, std::int64_t position, void* buffer,
                             std::size_t size, const ArchiveKey& key);

// `source` points at the FileHandle of the archive file.
bool ReadFromFile(const void* source, std::int64_t position, void* buffer, std::size_t size,
                  const ArchiveKey& key) {
    return ReadKeyed(position, *static_cast<const FileHandle*>(source), buffer, size, key);
}

struct MemoryImage {
    const std::uint8_t* bytes;
    std::size_t size;
};

// `source` points at a MemoryImage. A range reaching past the bytes fails like a short file read.
// The position is passed to ApplyArchiveKey as ReadKeyed passes it, so the same bytes un-key alike
// in memory and on disk.
bool ReadFromMemory(const void* source, std::int64_t position, void* buffer, std::size_t size,
                    const ArchiveKey& key) {
    const auto* image = static_cast<const MemoryImage*>(source);
    if (static_cast<std::uint64_t>(position) + size > image->size) {
        return false;
    }
    std::memcpy(buffer, image->bytes + position, size);
    ApplyArchiveKey(size, buffer, position, key);
    return true;
}

// The directory block with its tables, and the data area, must lie inside the file.
bool LayoutFits(const ArchiveHeader& header, std::int64_t file_size) {
    // Sums are taken in 64 bits so that 32-bit offsets near their limit cannot wrap. The file
    // table and directory table offsets are relative to the block, so they are checked against its
    // size. For example, offset 100 with size 50 fits a 150-byte file but not a 149-byte one.
    const auto size = static_cast<std::uint64_t>(file_size);
    return static_cast<std::uint64_t>(header.directory_offset) + header.directory_size <= size &&
           header.file_table_offset <= header.directory_size &&
           static_cast<std::uint64_t>(header.directory_table_offset) +
                   kArchiveDirectoryRecordSize <=
               header.directory_size &&
           header.data_offset <= size;
}

// Reads the header with the key and checks it against the file; null, or why it is refused.
const char* ReadHeader(QvaArchive* archive, KeyedReader read, const void* source,
                       std::int64_t file_size) {
    std::uint8_t bytes[kArchiveHeaderSize];
    // A read that fails means the file has fewer bytes than a header.
    if (!read(source, 0, bytes, sizeof bytes, archive->key)) {
        return kShorterThanHeader;
    }
    if (!ParseArchiveHeader(bytes, &archive->header)) {
        return kNotAnArchive;
    }
    if (archive->header.version > kArchiveNewestVersion) {
        return kNewerVersion;
    }
    return LayoutFits(archive->header, file_size) ? nullptr : kTablesOutside;
}

// Reads and checks the header and the directory block; null, or why the archive is refused. A
// header that is not usable with the derived key is tried with the retry key; the magic alone
// cannot tell, since the key of no key string shares its first two bytes with the retry key. The
// reason told is that of a key under which the magic matched, if any.
const char* LoadArchiveDirectory(QvaArchive* archive, KeyedReader read, const void* source,
                                 std::int64_t file_size, const char* key_string) {
    archive->key = DeriveArchiveKey(key_string);
    if (const char* refused = ReadHeader(archive, read, source, file_size)) {
        // When the retry also fails, the retry key stays set, but the caller resets or discards
        // the archive. When the retry succeeds, the archive keeps the retry key for every later
        // read.
        archive->key = RetryArchiveKey();
        if (const char* retried = ReadHeader(archive, read, source, file_size)) {
            // A kNotAnArchive under the derived key means the magic did not match there, so the
            // retry's reason is told. Any other first reason means the magic matched under the
            // derived key, so that reason stands.
            return refused == kNotAnArchive ? retried : refused;
        }
    }
    const std::uint32_t size = archive->header.directory_size;
    // The block is read under whichever key the header accepted.
    archive->directory = static_cast<std::uint8_t*>(AllocTracked(size, __FILE__, __LINE__));
    if (archive->directory == nullptr ||
        !read(source, archive->header.directory_offset, archive->directory, size, archive->key)) {
        // A failed read leaves no half-filled block behind, so `directory` stays null on every
        // refusal.
        FreeTracked(archive->directory);
        archive->directory = nullptr;
        return kTablesOutside;
    }
    archive->file_record_size =
        static_cast<std::uint32_t>(ArchiveFileRecordSize(archive->header.version));
    archive->current_directory = 0;
    archive->file_size = file_size;
    return nullptr;
}

// Opens the archive file on its worker thread and takes its size; 0 when it cannot be opened,
// with the refusal of a file that is there but cannot be read.
FileHandle OpenArchiveFile(const char* path, std::int64_t* size, const char** refusal) {
    // The size is the position told after the origin-2 seek. The origin-0 seek puts the file back
    // at its start before any read.
    const FileHandle file = OpenThreadedFile(path, 0, 1, 1);
    if (file == 0) {
        const std::optional<platform::FileStatus> status = platform::StatPath(path);
        // A missing path or a folder gives no refusal. A path that exists as a file but will not
        // open is reported as unreadable.
        Refuse(status && !status->is_folder ? kUnreadable : nullptr, refusal);
        return 0;
    }
    PlainFileSeek(file, 0, 2);
    *size = PlainFileTell(file);
    PlainFileSeek(file, 0, 0);
    return file;
}

void WaitIdle(FileHandle file) {
    // Spins with a yield until the worker thread reports the file idle.
    while (PlainFileIdle(file) == 0) {
        std::this_thread::yield();
    }
}

}  // namespace

bool ReadKeyed(std::int64_t position, FileHandle file, void* buffer, std::size_t size,
               const ArchiveKey& key) {
    // PlainFileRead takes an int count, so larger sizes cannot be read in one call.
    if (size > INT_MAX) {
        return false;
    }
    // A negative position is replaced by the current one, because un-keying needs the file offset
    // of the first byte.
    if (position < 0) {
        position = PlainFileTell(file);
    } else if (PlainFileSeek(file, position, 0) != 0) {
        return false;
    }
    if (size == 0) {
        return true;
    }
    // The read runs on the file's worker thread. Waiting for idle keeps ApplyArchiveKey from
    // working over bytes not yet filled.
    if (PlainFileRead(buffer, static_cast<int>(size), 1, file) != 1) {
        return false;
    }
    WaitIdle(file);
    ApplyArchiveKey(size, buffer, position, key);
    return true;
}

int OpenArchiveDirectory(QvaArchive* archive, const char* path, const char* key_string,
                         const char** refusal) {
    // The archive must be empty; an open one is refused with no reason.
    if (archive->file != 0 || archive->directory != nullptr) {
        return Refuse(nullptr, refusal);
    }
    std::int64_t size = 0;
    FileHandle file = OpenArchiveFile(path, &size, refusal);
    if (file == 0) {
        return -1;
    }
    if (const char* refused =
            LoadArchiveDirectory(archive, ReadFromFile, &file, size, key_string)) {
        // Resetting clears the key and header left by the failed load, and clears `directory`.
        CloseThreadedFile(file);
        *archive = QvaArchive{};
        return Refuse(refused, refusal);
    }
    archive->file = file;
    return 0;
}

int OpenArchiveImage(QvaArchive* archive, const char* path, const char* key_string,
                     int asynchronous, const char** refusal) {
    if (archive->file != 0 || archive->directory != nullptr) {
        return Refuse(nullptr, refusal);
    }
    std::int64_t size = 0;
    FileHandle file = OpenArchiveFile(path, &size, refusal);
    if (file == 0) {
        return -1;
    }
    // Preset so that an over-large size or a failed allocation reports kTooLarge; a failed
    // directory load replaces it with its own reason.
    const char* refused = kTooLarge;
    if (size > INT_MAX ||
        (archive->image = static_cast<std::uint8_t*>(
             AllocTracked(static_cast<std::size_t>(size), __FILE__, __LINE__))) == nullptr ||
        (refused = LoadArchiveDirectory(archive, ReadFromFile, &file, size, key_string)) !=
            nullptr) {
        FreeTracked(archive->image);
        CloseThreadedFile(file);
        *archive = QvaArchive{};
        return Refuse(refused, refusal);
    }
    PlainFileSeek(file, 0, 0);
    // The whole-file read is only posted here; `image` holds keyed bytes until FinishImageLoad
    // waits for it and un-keys it.
    PlainFileRead(archive->image, static_cast<int>(size), 1, file);
    archive->file = file;
    archive->whole_image = 1;
    archive->image_load_pending = 1;
    if (asynchronous == 0) {
        FinishImageLoad(archive);
    }
    return 0;
}

int OpenArchiveMemoryImage(QvaArchive* archive, const std::uint8_t* bytes, std::size_t size,
                           const char* key_string, const char** refusal) {
    // No file is opened, so the directory is loaded before the image copy is allocated.
    if (archive->file != 0 || archive->directory != nullptr) {
        return Refuse(nullptr, refusal);
    }
    const MemoryImage image{bytes, size};
    if (const char* refused = LoadArchiveDirectory(archive, ReadFromMemory, &image,
                                                   static_cast<std::int64_t>(size), key_string)) {
        return Refuse(refused, refusal);
    }
    archive->image = static_cast<std::uint8_t*>(AllocTracked(size, __FILE__, __LINE__));
    if (archive->image == nullptr) {
        // The directory load succeeded, so its block must be freed before the reset.
        FreeTracked(archive->directory);
        *archive = QvaArchive{};
        return Refuse(kTooLarge, refusal);
    }
    std::memcpy(archive->image, bytes, size);
    // Un-keyed from offset 0, so image offsets equal file offsets.
    ApplyArchiveKey(size, archive->image, 0, archive->key);
    archive->whole_image = 1;
    return 0;
}

void FinishImageLoad(QvaArchive* archive) {
    // Does nothing unless a disk image read is still pending, so calling it twice is harmless.
    if (archive->image_load_pending == 0) {
        return;
    }
    WaitIdle(archive->file);
    CloseThreadedFile(archive->file);
    archive->file = 0;
    ApplyArchiveKey(static_cast<std::size_t>(archive->file_size), archive->image, 0, archive->key);
    archive->image_load_pending = 0;
}

int CloseArchive(QvaArchive* archive) {
    // The pending read must finish before the image buffer it writes into is freed.
    FinishImageLoad(archive);
    if (archive->file != 0) {
        CloseThreadedFile(archive->file);
    }
    FreeTracked(archive->image);
    FreeTracked(archive->directory);
    *archive = QvaArchive{};
    return 0;
}

}  // namespace layer
