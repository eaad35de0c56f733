// The game's file entries: every data file the game reads comes through here.
#include <climits>
#include <cstring>
#include <thread>

#include "layer/core/archives/archive_state.h"
#include "layer/core/files/file_operation_table.h"
#include "layer/core/layer_api.h"
#include "layer/core/routines/double_byte_text.h"

namespace layer {
namespace {

// Below this a line cannot hold a two-byte character and its terminator.
constexpr int kMinLineCapacity = 3;

bool IsLead(char c) {
    return IsDoubleByteLead(static_cast<unsigned char>(c), kShiftJisCharset);
}

}  // namespace

FileHandle OpenDataFile(const char* path, int asynchronous) {
    // Any nonzero asynchronous value is passed on as 1.
    return DispatchFileOpen(path, 0, 1, asynchronous != 0 ? 1 : 0);
}

int GetDataFileSize(const char* path) {
    // Opens synchronously, seeks to the end and reads the position back, closing the handle before
    // returning.
    const FileHandle file = DispatchFileOpen(path, 0, 1, 0);
    if (file == 0) {
        return -1;
    }
    DispatchFileSeek(file, 0, 2);
    const std::int64_t size = DispatchFileTell(file);
    DispatchFileClose(file);
    // A tell failure or a size beyond INT_MAX gives -1, as does a file that does not open.
    return size >= 0 && size <= INT_MAX ? static_cast<int>(size) : -1;
}

int ReadDataFile(void* buffer, int size, FileHandle file) {
    return DispatchFileRead(buffer, size, 1, file);
}

int CloseDataFile(FileHandle file) {
    return DispatchFileClose(file);
}

int ReadDataFileLine(char* buffer, int capacity, FileHandle file) {
    // Returns -1 at the end of the file as well as on bad arguments.
    if (buffer == nullptr || capacity < kMinLineCapacity || DispatchFileEof(file) != 0) {
        return -1;
    }
    const std::int64_t start = DispatchFileTell(file);
    // Reads up to capacity - 1 bytes at once, leaving room for the terminator; the scan below then
    // seeks back to just past the line's end.
    const int got = DispatchFileRead(buffer, 1, capacity - 1, file);
    // An asynchronous handle is waited on so that the bytes are in the buffer before the scan.
    while (DispatchFileIdle(file) == 0) {
        std::this_thread::yield();
    }
    if (got <= 0) {
        return -1;
    }
    int length = 0;
    while (length < got && buffer[length] != '\0') {
        if (IsLead(buffer[length])) {
            // A lead byte whose trail byte was cut off by the read is left for the next call by
            // seeking back to it.
            if (length + 1 >= got) {
                DispatchFileSeek(file, start + length, 0);
                break;
            }
            length += 2;
        } else if (buffer[length] == '\r' && length + 1 < got && buffer[length + 1] == '\n') {
            // Only CR LF ends a line, and neither byte is returned; a lone LF stays in the line.
            // Example: capacity 10 over "ab\r\ncd" reads 6 bytes, returns "ab" with length 2 and
            // seeks to start + 4.
            DispatchFileSeek(file, start + length + 2, 0);
            break;
        } else {
            ++length;
        }
    }
    // length never exceeds got, which is at most capacity - 1, so the terminator fits.
    buffer[length] = '\0';
    return length;
}

int EnableArchiveFiles(int flag) {
    // Always reports success.
    SelectArchiveFiles(flag);
    return 0;
}

int ChooseArchiveExtension(const char* extension) {
    return SetArchiveExtension(extension);
}

int ChooseArchiveFolder(const char* folder) {
    return SetArchiveFolder(folder);
}

int ChooseArchiveKey(const char* key) {
    return SetArchiveKeyString(key);
}

int GetRefusedArchivePath(char* buffer, int capacity) {
    const std::string& path = Archives().look_up_refusal;
    // The buffer must hold the path and its terminator.
    if (buffer == nullptr || capacity <= 0 ||
        path.size() + 1 > static_cast<std::size_t>(capacity)) {
        return -1;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    // Returns the length including the terminator, or 0 (with an empty string written) when the
    // stored path is empty.
    return path.empty() ? 0 : static_cast<int>(path.size() + 1);
}

}  // namespace layer
