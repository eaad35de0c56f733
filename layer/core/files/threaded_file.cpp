/*
 * Implements the plain set's file handles over ThreadedFile records kept in a table of 4096 slots.
 * Handle n names slot n-1, so 0 can mean failure. Direct files are read on the caller's thread
 * through a platform file, while threaded ones get a worker thread that acts on posted commands.
 * Every exchange first waits on the done event, then writes the command fields and calls
 * StartFileCommand; a synchronous caller waits again for the result. The client keeps the position
 * and size itself, so tell and end-of-file queries never involve the worker.
 */
#include "layer/core/files/threaded_file.h"

#include <array>
#include <system_error>

#include "layer/core/files/file_messages_texts.h"
#include "layer/core/files/unreadable_file.h"
#include "layer/core/log/layer_log.h"
#include "layer/core/memory/tracked_object.h"
#include "platform/files/file_system.h"

namespace layer {
namespace {

// Room for every archive of the cache, every file the archive-aware set holds open, and more.
constexpr std::size_t kMaxPlainFiles = 4096;
std::array<ThreadedFile*, kMaxPlainFiles> open_files{};

// Returns the slot index plus one, or 0 when every slot is taken.
FileHandle Register(ThreadedFile* file) {
    for (std::size_t i = 0; i < open_files.size(); ++i) {
        if (open_files[i] == nullptr) {
            open_files[i] = file;
            return static_cast<FileHandle>(i + 1);
        }
    }
    return 0;
}

void FreeCache(ThreadedFile* file) {
    FreeTracked(file->cache_buffer);
    file->cache_buffer = nullptr;
}

FileHandle OpenDirectFile(ThreadedFile* file, const char* path) {
    file->direct = platform::OpenFileForRead(path);
    if (!file->direct) {
        return 0;
    }
    file->size = file->direct->Size();
    // A negative size from the platform counts as a failed open.
    return file->size >= 0 ? Register(file) : 0;
}

FileHandle OpenWorkerFile(ThreadedFile* file, const char* path) {
    // The size is taken without opening the file, so that only the worker's open can fail.
    const std::optional<platform::FileStatus> status = platform::StatPath(path);
    if (!status || status->is_folder) {
        return 0;
    }
    file->size = status->size;
    if (file->cache != 0) {
        // The read-ahead buffer is allocated before the worker starts and is freed on each failure
        // path below.
        file->cache_buffer =
            static_cast<std::uint8_t*>(AllocTracked(kReadAheadSize, __FILE__, __LINE__));
        if (file->cache_buffer == nullptr) {
            WriteLog(kReadCacheAllocationFailedText);
            return 0;
        }
    }
    try {
        file->worker = std::thread(FileAccessThreadProc, file);
    } catch (const std::system_error&) {
        FreeCache(file);
        WriteLog(kFileThreadCreationFailedText);
        return 0;
    }
    // The done event starts set, so this wait normally passes at once; the second wait below
    // collects the open's result in open_failed.
    file->done_event.Wait();
    file->path = path;
    StartFileCommand(file, FileCommand::kOpen);
    file->done_event.Wait();
    if (file->open_failed != 0) {
        file->worker.join();
        FreeCache(file);
        WriteLog(kFileOpenFailedText);
        return 0;
    }
    const FileHandle handle = Register(file);
    // With the table full, the worker is told to close and exit, so no thread outlives the record
    // that OpenThreadedFile then deletes.
    if (handle == 0) {
        file->done_event.Wait();
        StartFileCommand(file, FileCommand::kCloseAndExit);
        file->worker.join();
        FreeCache(file);
    }
    return handle;
}

// The number of whole elements a read may take from the position, 0 at the end (which sets
// the end flag).
std::int64_t ElementsToRead(ThreadedFile* file, int element_size, int count) {
    // Example: size 100, position 90, element size 4, count 5. The 20 bytes asked exceed the 10
    // remaining, so elements becomes 2. At position 100 elements is 0 and the end flag is set.
    const std::int64_t remaining = file->size - file->position;
    std::int64_t elements = count > 0 ? count : 0;
    if (remaining <= 0) {
        elements = 0;
    } else if (static_cast<std::int64_t>(element_size) * elements > remaining) {
        elements = remaining / element_size;
    }
    if (elements == 0) {
        file->end = 1;
    }
    return elements;
}

std::int64_t ReadDirect(ThreadedFile* file, void* destination, std::int64_t bytes) {
    if (file->direct->Seek(file->position, platform::SeekOrigin::kBegin) < 0) {
        return 0;
    }
    std::int64_t total = 0;
    auto* out = static_cast<std::uint8_t*>(destination);
    // A platform read may return fewer bytes than asked, so this loops; a zero or negative result
    // ends it with the count so far.
    while (total < bytes) {
        const std::int64_t got =
            file->direct->Read(out + total, static_cast<std::size_t>(bytes - total));
        if (got <= 0) {
            break;
        }
        total += got;
    }
    return total;
}

}  // namespace

ThreadedFile* FindThreadedFile(FileHandle file) {
    // Handles start at 1, so 0 and anything above 4096 map to null.
    return file >= 1 && file <= open_files.size() ? open_files[file - 1] : nullptr;
}

FileHandle OpenThreadedFile(const char* path, int cache, int, int asynchronous) {
    ThreadedFile* file = NewTracked<ThreadedFile>(__FILE__, __LINE__);
    if (file == nullptr || path == nullptr) {
        DeleteTracked(file);
        return 0;
    }
    file->cache = cache != 0 ? 1 : 0;
    file->asynchronous = asynchronous != 0 ? 1 : 0;
    // Either flag makes the file threaded; only when both are 0 is it read directly.
    file->threaded = file->cache | file->asynchronous;
    const FileHandle handle =
        file->threaded != 0 ? OpenWorkerFile(file, path) : OpenDirectFile(file, path);
    if (handle == 0) {
        DeleteTracked(file);
        // The path is passed on for every failure, so an existing but unreadable file gets named
        // on standard error.
        NameUnreadableFile(path);
    }
    return handle;
}

int CloseThreadedFile(FileHandle handle) {
    ThreadedFile* file = FindThreadedFile(handle);
    if (file == nullptr) {
        return -1;
    }
    // Clearing the slot first makes the handle stop resolving before the worker is shut down.
    open_files[handle - 1] = nullptr;
    int result = 0;
    if (file->threaded != 0) {
        // Waits for any pending command, such as an asynchronous read, before posting the close,
        // then waits for that command before joining.
        file->done_event.Wait();
        StartFileCommand(file, FileCommand::kCloseAndExit);
        file->done_event.Wait();
        file->worker.join();
        FreeCache(file);
    } else {
        result = file->direct->Close() ? 0 : -1;
    }
    DeleteTracked(file);
    return result;
}

std::int64_t PlainFileTell(FileHandle handle) {
    ThreadedFile* file = FindThreadedFile(handle);
    return file != nullptr ? file->position : -1;
}

int PlainFileSeek(FileHandle handle, std::int64_t offset, int origin) {
    ThreadedFile* file = FindThreadedFile(handle);
    if (file == nullptr || origin < 0 || origin > 2) {
        return -1;
    }
    const std::int64_t bases[] = {0, file->position, file->size};
    const std::int64_t target = bases[origin] + offset;
    // Targets past the size are allowed; a read there finds nothing and sets the end flag.
    if (target < 0) {
        return -1;
    }
    // Reads carry their own positions; the worker needs a seek only to move its read-ahead.
    if (file->cache_buffer != nullptr) {
        file->done_event.Wait();
        file->seek_position = target;
        StartFileCommand(file, FileCommand::kSeek);
    }
    file->position = target;
    file->end = 0;
    return 0;
}

int PlainFileRead(void* destination, int element_size, int count, FileHandle handle) {
    ThreadedFile* file = FindThreadedFile(handle);
    if (file == nullptr || element_size <= 0) {
        return 0;
    }
    const std::int64_t elements = ElementsToRead(file, element_size, count);
    if (elements == 0) {
        return 0;
    }
    const std::int64_t bytes = elements * element_size;
    if (file->threaded == 0) {
        const std::int64_t got = ReadDirect(file, destination, bytes);
        // A short direct read advances by the bytes got and returns only the whole elements among
        // them. Example: 10 bytes with element size 4 returns 2 and moves the position by 10.
        file->position += got;
        return static_cast<int>(got / element_size);
    }
    file->done_event.Wait();
    file->read_destination = static_cast<std::uint8_t*>(destination);
    file->read_position = file->position;
    file->read_count = bytes;
    StartFileCommand(file, FileCommand::kRead);
    if (file->asynchronous != 0) {
        // The destination belongs to the worker until the file is idle again.
        file->position += bytes;
        return static_cast<int>(elements);
    }
    // The worker leaves the bytes actually read in read_count, so the position and the element
    // count follow that figure, not the amount asked.
    file->done_event.Wait();
    file->position += file->read_count;
    return static_cast<int>(file->read_count / element_size);
}

int PlainFileEof(FileHandle handle) {
    ThreadedFile* file = FindThreadedFile(handle);
    return file != nullptr && file->end != 0 ? -1 : 0;
}

int PlainFileIdle(FileHandle handle) {
    ThreadedFile* file = FindThreadedFile(handle);
    if (file == nullptr) {
        return -1;
    }
    // A threaded file is idle only while the done event is set, that is, when the worker has
    // finished its last command.
    return file->threaded == 0 || file->done_event.IsSet() ? 1 : 0;
}

}  // namespace layer
