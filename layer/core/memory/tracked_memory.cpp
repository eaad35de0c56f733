/*
 * Wraps malloc, calloc, realloc and free so that every block carries a header in front of it. Each
 * block sits in a doubly linked list that runs from the newest block to a fixed sentinel, and
 * running totals of size and count are kept. Each header holds a copy of its own fields, refreshed
 * whenever its size or links change, so CheckTrackedBlocks can find a header that was overwritten.
 * A failed allocation dumps every live block to the log. Zero-size blocks are logged on
 * allocation, resize and free.
 */
#include "layer/core/memory/tracked_memory.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "layer/core/log/layer_log.h"
#include "layer/core/memory/tracked_memory_texts.h"

namespace layer {
namespace {

// Returned blocks sit kTrackedHeaderSize bytes past the pointer malloc gave, so a header size that
// is a multiple of 16 keeps them as aligned as malloc's own.
static_assert(alignof(std::max_align_t) >= 16 && kTrackedHeaderSize % 16 == 0);
// The copy directly follows the fields it mirrors, so one memcpy of kTrackedFieldBytes from the
// header start covers exactly those fields.
static_assert(offsetof(TrackedBlockHeader, copy) == kTrackedFieldBytes);

// The header's size field is 32 bits wide; anything larger fails like an exhausted heap.
constexpr std::size_t kMaxTrackedSize = UINT32_MAX - kTrackedHeaderSize;
// One byte of name is never written by StampHeader, so the stored name stays terminated.
constexpr std::size_t kNameBytes = sizeof(TrackedBlockHeader::name) - 1;
constexpr std::size_t kShownDataBytes = 16;

// The list runs from the newest block to a sentinel that stays at its end. The mutex is never
// held while logging, because the log allocates from here.
std::mutex list_mutex;
TrackedBlockHeader sentinel{};
// Null until the first allocation links the sentinel in; from then on the sentinel's previous
// points at the oldest block.
TrackedBlockHeader* head = nullptr;
// Serials wrap back to 0 after 65535.
std::uint16_t serial_counter = 0;
TrackedTotals totals;
std::atomic<bool> fail_next{false};

void* BlockOf(TrackedBlockHeader* header) {
    return reinterpret_cast<char*>(header) + kTrackedHeaderSize;
}

TrackedBlockHeader* HeaderOf(void* block) {
    return reinterpret_cast<TrackedBlockHeader*>(static_cast<char*>(block) - kTrackedHeaderSize);
}

void RefreshCopy(TrackedBlockHeader* header) {
    if (header != nullptr) {
        std::memcpy(header->copy, header, kTrackedFieldBytes);
    }
}

bool MatchesCopy(const TrackedBlockHeader* header) {
    return std::memcmp(header->copy, header, kTrackedFieldBytes) == 0;
}

// Name, line and a new serial; called with the list locked.
void StampHeader(TrackedBlockHeader* header, const char* file, int line) {
    std::memset(header->name, 0, sizeof(header->name));
    if (file != nullptr) {
        const std::size_t length = std::strlen(file);
        const std::size_t kept = std::min(length, kNameBytes);
        // Keeps the tail of the path, so the file name survives rather than its leading folders.
        std::memcpy(header->name, file + length - kept, kept);
    }
    // Line numbers above 65535 wrap.
    header->line = static_cast<std::uint16_t>(line);
    header->serial = serial_counter++;
}

bool RefusesSize(std::size_t size) {
    // exchange reads and clears the flag, so one FailNextTrackedAllocation fails one request. A
    // size refused for being too large leaves the flag set, because the exchange is not reached.
    return size > kMaxTrackedSize || fail_next.exchange(false);
}

// "\tsize:…  data:<ABC…> [41 42 43 …]" with the first bytes of the block; called with the
// list locked. The name is read bounded, since the header may have been overwritten.
std::string FormatBlockLine(TrackedBlockHeader* header) {
    const auto* data = static_cast<const unsigned char*>(BlockOf(header));
    char text[160];
    const int length =
        std::snprintf(text, sizeof(text),
                      "\tsize:%u(%.3fkb)  file:%.15s  line:%d  ID:%d  addr:%016" PRIxPTR "  data:<",
                      header->size, header->size / 1024.0, header->name, header->line,
                      header->serial, reinterpret_cast<std::uintptr_t>(data));
    std::string line(text, static_cast<std::size_t>(length));
    // An overwritten size must not make the line read past the block: the copy bounds it too.
    std::uint32_t copied_size = 0;
    std::memcpy(&copied_size, header->copy + offsetof(TrackedBlockHeader, size),
                sizeof(copied_size));
    // The least of the size, its copy and 16: a 5-byte block shows 5 bytes, a 1000-byte block
    // shows 16.
    const std::size_t shown = std::min<std::size_t>({header->size, copied_size, kShownDataBytes});
    for (std::size_t i = 0; i < shown; ++i) {
        // Bytes below 0x20 or above 0x7F show as dots in the text part.
        line += data[i] < 0x20 || data[i] > 0x7F ? '.' : static_cast<char>(data[i]);
    }
    line += "> [";
    for (std::size_t i = 0; i < shown; ++i) {
        char pair[4];
        std::snprintf(pair, sizeof(pair), "%02x ", data[i]);
        line += pair;
    }
    // The last separator, or the opening bracket of an empty block, becomes the closing one.
    line.back() = ']';
    line += '\n';
    return line;
}

std::string FormatTotalsLine(const TrackedTotals& current) {
    char text[96];
    std::snprintf(text, sizeof(text), "\tTotal size:%zu(%.3fkb)  Alloc num:%zu\n", current.size,
                  current.size / 1024.0, current.count);
    return text;
}

void LogZeroSizeBlock(const char* action, const std::string& line) {
    WriteLog(action);
    WriteLog(line.c_str());
}

void* AllocateBlock(std::size_t size, const char* file, int line, bool zeroed) {
    void* memory = nullptr;
    if (!RefusesSize(size)) {
        // Cannot overflow, since RefusesSize caps size at UINT32_MAX minus the header size.
        const std::size_t bytes = kTrackedHeaderSize + size;
        memory = zeroed ? std::calloc(1, bytes) : std::malloc(bytes);
    }
    if (memory == nullptr) {
        // The list is dumped before it is checked, so the log shows what was live when memory ran
        // out.
        DumpTrackedBlocks();
        CheckTrackedBlocks();
        return nullptr;
    }
    auto* header = static_cast<TrackedBlockHeader*>(memory);
    // Only the header fields are cleared; with malloc the block itself is left uninitialized.
    std::memset(header, 0, kTrackedFieldBytes);
    header->size = static_cast<std::uint32_t>(size);
    std::string zero_size_line;
    {
        std::lock_guard lock(list_mutex);
        StampHeader(header, file, line);
        if (head == nullptr) {
            head = &sentinel;
        }
        head->previous = header;
        header->next = head;
        head = header;
        // Linking changed the new block's next and the old head's previous, so both copies are
        // refreshed.
        RefreshCopy(header);
        RefreshCopy(header->next);
        totals.size += size;
        ++totals.count;
        if (size == 0) {
            zero_size_line = FormatBlockLine(header);
        }
    }
    if (size == 0) {
        LogZeroSizeBlock("mem alloc  ", zero_size_line);
    }
    return BlockOf(header);
}

}  // namespace

void* AllocTracked(std::size_t size, const char* file, int line) {
    return AllocateBlock(size, file, line, false);
}

void* AllocTrackedZeroed(std::size_t size, const char* file, int line) {
    return AllocateBlock(size, file, line, true);
}

void* ReallocTracked(void* block, std::size_t size, const char* file, int line) {
    if (block == nullptr) {
        return AllocTracked(size, file, line);
    }
    TrackedBlockHeader* moved = nullptr;
    std::string zero_size_line;
    {
        // Locked across the resize: the neighbours point at the old address until relinked.
        std::lock_guard lock(list_mutex);
        TrackedBlockHeader* header = HeaderOf(block);
        const std::size_t old_size = header->size;
        // When the size is refused or realloc fails, the old block stays linked and unchanged, and
        // null is returned.
        if (!RefusesSize(size)) {
            moved =
                static_cast<TrackedBlockHeader*>(std::realloc(header, kTrackedHeaderSize + size));
        }
        if (moved != nullptr) {
            // Growth is zero-filled: going from 8 to 20 bytes clears bytes 8 through 19.
            if (size > old_size) {
                std::memset(static_cast<char*>(BlockOf(moved)) + old_size, 0, size - old_size);
            }
            // The header takes the resizing call's file and line and a new serial.
            StampHeader(moved, file, line);
            // realloc copied the old links, so they still name the neighbours, which are pointed
            // at the new address. Next is never null, because the list always ends at the
            // sentinel.
            moved->next->previous = moved;
            if (moved->previous != nullptr) {
                moved->previous->next = moved;
            } else {
                head = moved;
            }
            totals.size = totals.size - old_size + size;
            moved->size = static_cast<std::uint32_t>(size);
            // Three copies change: the block's own and those of both neighbours, whose links now
            // name the new address.
            RefreshCopy(moved);
            RefreshCopy(moved->next);
            RefreshCopy(moved->previous);
            if (size == 0) {
                zero_size_line = FormatBlockLine(moved);
            }
        }
    }
    if (moved == nullptr) {
        DumpTrackedBlocks();
        return nullptr;
    }
    if (size == 0) {
        LogZeroSizeBlock("mem realloc  ", zero_size_line);
    }
    return BlockOf(moved);
}

int FreeTracked(void* block) {
    if (block == nullptr) {
        return 0;
    }
    TrackedBlockHeader* header = HeaderOf(block);
    std::string zero_size_line;
    {
        std::lock_guard lock(list_mutex);
        totals.size -= header->size;
        --totals.count;
        // A null previous marks the newest block, so head moves to its next.
        header->next->previous = header->previous;
        if (header->previous != nullptr) {
            header->previous->next = header->next;
        } else {
            head = header->next;
        }
        RefreshCopy(header->next);
        RefreshCopy(header->previous);
        // The block is formatted while its header and data still exist, before free below.
        if (header->size == 0) {
            zero_size_line = FormatBlockLine(header);
        }
    }
    if (!zero_size_line.empty()) {
        LogZeroSizeBlock("mem free  ", zero_size_line);
    }
    std::free(header);
    // 1 for a freed block, 0 for null.
    return 1;
}

int FreeHeldBlock(HeldBlock* held) {
    // Frees the held block, then resets every field of the holder to its default.
    FreeTracked(held->block);
    *held = HeldBlock{};
    return 0;
}

int DumpTrackedBlocks() {
    std::vector<std::string> lines;
    {
        std::lock_guard lock(list_mutex);
        // The null test covers a list that never had a block, since head stays null until then.
        for (TrackedBlockHeader* header = head; header != nullptr && header != &sentinel;
             header = header->next) {
            lines.push_back(FormatBlockLine(header));
        }
        lines.push_back(FormatTotalsLine(totals));
    }
    WriteLog("\n");
    WriteLog("Alloc memory dump\n");
    for (const std::string& line : lines) {
        WriteLog(line.c_str());
    }
    WriteLog("\n");
    return -1;
}

int CheckTrackedBlocks() {
    std::string broken_line;
    {
        std::lock_guard lock(list_mutex);
        for (TrackedBlockHeader* header = head; header != nullptr && header != &sentinel;
             header = header->next) {
            // Stops at the first header whose fields differ from their copy, so at most one block
            // is logged.
            if (!MatchesCopy(header)) {
                broken_line = FormatBlockLine(header);
                break;
            }
        }
    }
    if (broken_line.empty()) {
        return 0;
    }
    WriteLog(kCorruptHeaderText);
    WriteLog(broken_line.c_str());
    return -1;
}

TrackedTotals ReadTrackedTotals() {
    std::lock_guard lock(list_mutex);
    // A copy taken under the lock, so size and count describe the same moment.
    return totals;
}

void FailNextTrackedAllocation() {
    // Consumed by the next request that is not already refused for its size.
    fail_next.store(true);
}

}  // namespace layer
