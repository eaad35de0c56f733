/*
 * Replaces six entries of a copy of the layer's file table in force, and installs the copy. Open
 * records each file whose end can be sought, with its disk size, in one map under a mutex. The
 * other wrappers pass handles that are not in the map to the base table. A recorded file's
 * position runs past its disk bytes into noise made by NoiseAt.
 */
#include "tests/support/junk_tail_files.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include "layer/core/files/file_operation_table.h"

namespace test {
namespace {

struct OpenFile {
    // Size found by seeking to the end when the file was opened.
    std::int64_t on_disk = 0;
    // Position over the disk bytes, then the junk; a seek may take it past their end.
    std::int64_t position = 0;
};

struct JunkState {
    layer::FileOperationTable base;
    layer::FileOperationTable table;
    std::int64_t junk = 0;
    std::mutex mutex;
    std::map<layer::FileHandle, OpenFile> files;
    std::atomic<std::int64_t> bytes_read{0};
};

// One state for the process, made at first use; the table's plain function pointers reach it only
// through here.
JunkState& State() {
    static JunkState state;
    return state;
}

// The noise's byte at `offset` into it: eight bytes of a mixed counter for each eight.
std::uint8_t NoiseAt(std::int64_t offset) {
    // Eight offsets share one counter, offset / 8, and each takes the byte at offset % 8 of that
    // counter's mixed value, lowest byte first. Offset 13 gives byte 5 of counter 1's value, the
    // same at every read.
    std::uint64_t mixed = static_cast<std::uint64_t>(offset / 8) + 0x9E3779B97F4A7C15u;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9u;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBu;
    mixed ^= mixed >> 31;
    return static_cast<std::uint8_t>(mixed >> (8 * (offset % 8)));
}

layer::FileHandle Open(const char* path, int cache, int reserved, int asynchronous) {
    JunkState& state = State();
    const layer::FileHandle file = state.base.open(path, cache, reserved, asynchronous);
    // Handle 0 is a failed open, and a file whose end cannot be sought stays out of the map.
    if (file != 0 && state.base.seek(file, 0, 2) == 0) {
        const std::int64_t on_disk = state.base.tell(file);
        state.base.seek(file, 0, 0);
        const std::lock_guard<std::mutex> lock(state.mutex);
        state.files[file] = {on_disk, 0};
    }
    return file;
}

int Close(layer::FileHandle file) {
    JunkState& state = State();
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        state.files.erase(file);
    }
    return state.base.close(file);
}

std::int64_t Tell(layer::FileHandle file) {
    JunkState& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    const auto found = state.files.find(file);
    return found == state.files.end() ? state.base.tell(file) : found->second.position;
}

int Seek(layer::FileHandle file, std::int64_t offset, int origin) {
    JunkState& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    const auto found = state.files.find(file);
    if (found == state.files.end()) {
        return state.base.seek(file, offset, origin);
    }
    OpenFile& open = found->second;
    // Origin 0 counts from the start, 1 from the position, and any other from the end of disk plus
    // junk. With 100 bytes on disk and 50 of junk, offset -20 from the end gives 130.
    const std::int64_t base = origin == 0   ? 0
                              : origin == 1 ? open.position
                                            : open.on_disk + state.junk;
    if (base + offset < 0) {
        return -1;
    }
    open.position = base + offset;
    // The disk handle goes to the position capped at the disk size, which is 100 in that example.
    // The recorded position moves even if that seek fails.
    return state.base.seek(file, std::min(open.position, open.on_disk), 0) == 0 ? 0 : -1;
}

int Read(void* destination, int element_size, int count, layer::FileHandle file) {
    JunkState& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    const auto found = state.files.find(file);
    if (found == state.files.end()) {
        const int read = state.base.read(destination, element_size, count, file);
        state.bytes_read += std::int64_t{std::max(read, 0)} * element_size;
        return read;
    }
    OpenFile& open = found->second;
    if (element_size <= 0 || count <= 0) {
        return 0;
    }
    // Only whole elements are read. With 10 bytes on disk, 6 of junk, position 8 and three 4-byte
    // elements asked for, 8 bytes are left and 8 are wanted. Two bytes come from disk and noise
    // bytes 0 to 5 follow, so the position becomes 16 and 2 is returned.
    const std::int64_t left = std::max<std::int64_t>(open.on_disk + state.junk - open.position, 0);
    const std::int64_t wanted = std::min<std::int64_t>(std::int64_t{element_size} * count,
                                                       left / element_size * element_size);
    auto* out = static_cast<std::uint8_t*>(destination);
    std::int64_t done = 0;
    if (open.position < open.on_disk) {
        const auto from_disk = static_cast<int>(std::min(wanted, open.on_disk - open.position));
        const int read = state.base.read(out, 1, from_disk, file);
        done = std::max(read, 0);
        // A short disk read ends the call. The position and the count move by the bytes read, and
        // only the whole elements among them are returned.
        if (done < from_disk) {
            open.position += done;
            state.bytes_read += done;
            return static_cast<int>(done / element_size);
        }
    }
    for (; done < wanted; ++done) {
        out[done] = NoiseAt(open.position + done - open.on_disk);
    }
    open.position += wanted;
    state.bytes_read += wanted;
    return static_cast<int>(wanted / element_size);
}

int Eof(layer::FileHandle file) {
    JunkState& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    const auto found = state.files.find(file);
    if (found == state.files.end()) {
        return state.base.eof(file);
    }
    return found->second.position >= found->second.on_disk + state.junk ? -1 : 0;
}

}  // namespace

JunkTailFiles::JunkTailFiles(std::int64_t junk) {
    JunkState& state = State();
    state.base = layer::FileOperationsInForce();
    state.table = state.base;
    state.table.open = Open;
    state.table.close = Close;
    state.table.tell = Tell;
    state.table.seek = Seek;
    state.table.read = Read;
    state.table.eof = Eof;
    state.junk = junk;
    state.bytes_read = 0;
    layer::InstallFileOperations(&state.table);
}

JunkTailFiles::~JunkTailFiles() {
    layer::InstallFileOperations(nullptr);
}

std::int64_t JunkTailFiles::bytes_read() const {
    return State().bytes_read;
}

}  // namespace test
