#include "layer/media/data_ends/quicktime_end.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "layer/media/data_ends/block_search.h"
#include "layer/media/data_ends/container_marks.h"

namespace layer {
namespace {

// Past this many boxes the walk takes the file's end for the movie's (a fragmented movie).
constexpr int kMostBoxes = 1 << 16;
// An index larger than this is not read: zeros in the media data are then taken for data.
constexpr std::int64_t kLargestIndex = 64 << 20;

// The types of box a movie holds at its top. A box of another type counts where another box or
// the file's end follows it (junk read as a box header seldom gives a type of printable
// characters and a size that fits, never twice), and is not taken cut short by the file's end.
constexpr std::array<const char*, 16> kTopLevelBoxes = {
    "ftyp", "moov", "mdat", "free", "skip", "wide", "pnot", "PICT",
    "uuid", "meta", "moof", "mfra", "sidx", "styp", "pdin", "prft"};

// The sample formats whose samples may be nothing but zeros: uncompressed pictures (black),
// uncompressed sound and IMA ADPCM (silence), time codes and timed texts (time 0, no text).
constexpr std::array<const char*, 15> kFormatsCodingZeros = {
    "raw ", "twos", "sowt", "lpcm", "in24", "in32", "fl32", "fl64",
    "NONE", "ipcm", "fpcm", "ima4", "tmcd", "text", "tx3g"};

bool IsOneOf(const std::uint8_t* type, const auto& types) {
    return std::any_of(types.begin(), types.end(),
                       [&](const char* listed) { return std::memcmp(type, listed, 4) == 0; });
}

// A box: its header and its body, `length` bytes from `at`.
struct Box {
    std::int64_t at = 0;
    std::int64_t body = 0;
    std::int64_t length = 0;
    std::array<std::uint8_t, 4> type{};

    bool Is(const char* name) const { return std::memcmp(type.data(), name, 4) == 0; }
    std::int64_t end() const { return at + length; }
};

// The box whose header begins the `count` bytes at `bytes`, which lie at `at` with `room` bytes
// from there to the end of what holds the box: a 32-bit big-endian size (1: a 64-bit size
// follows the type; 0: the box fills the room) and a type of four printable characters. False
// when the bytes begin no box.
bool ParseBox(const std::uint8_t* bytes, std::int64_t count, std::int64_t at, std::int64_t room,
              Box* box) {
    if (count < 8 || !IsFourCharacterCode(bytes + 4)) {
        return false;
    }
    const std::uint32_t size = ReadBe32(bytes);
    box->at = at;
    box->body = at + 8;
    box->length = size == 0 ? room : size;
    if (size == 1) {
        if (count < 16) {
            return false;
        }
        box->body = at + 16;
        // No file is as long: a box's end never passes the largest offset.
        box->length =
            static_cast<std::int64_t>(std::min<std::uint64_t>(ReadBe64(bytes + 8), INT64_MAX / 2));
    }
    std::memcpy(box->type.data(), bytes + 4, 4);
    return box->length >= box->body - at;
}

bool ReadTopBox(const FileBytes& file, std::int64_t at, Box* box) {
    const std::vector<std::uint8_t> header = file.Read(at, 16);
    return ParseBox(header.data(), static_cast<std::int64_t>(header.size()), at, file.size - at,
                    box);
}

// Hands each top-level box to `visit` from the file's start, until it returns false or the
// boxes end: where they end, the file's size when the last one is cut short by it (a
// download's last part).
template <typename Visit>
std::int64_t WalkTopBoxes(const FileBytes& file, Visit visit) {
    std::int64_t at = 0;
    for (int count = 0; count < kMostBoxes && at < file.size; ++count) {
        Box box;
        if (!ReadTopBox(file, at, &box)) {
            return at;
        }
        const bool cut = box.length > file.size - at;
        Box next;
        if (!IsOneOf(box.type.data(), kTopLevelBoxes) &&
            (cut || (box.end() < file.size && !ReadTopBox(file, box.end(), &next)))) {
            return at;
        }
        if (!visit(box) || cut) {
            return std::min(box.end(), file.size);
        }
        at = box.end();
    }
    return file.size;
}

// A box's body in memory.
struct Bytes {
    const std::uint8_t* data = nullptr;
    std::int64_t size = 0;
};

// Hands each box in `parent` to `visit` with its body, until it returns false.
template <typename Visit>
void ForEachChild(Bytes parent, Visit visit) {
    for (std::int64_t at = 0; at < parent.size;) {
        Box box;
        if (!ParseBox(parent.data + at, parent.size - at, at, parent.size - at, &box) ||
            box.length > parent.size - at ||
            !visit(box, Bytes{parent.data + box.body, box.end() - box.body})) {
            return;
        }
        at = box.end();
    }
}

// The body of the first box in `parent` of the type, empty for none.
Bytes Child(Bytes parent, const char* type) {
    Bytes found;
    ForEachChild(parent, [&](const Box& box, Bytes body) {
        if (box.Is(type)) {
            found = body;
        }
        return !box.Is(type);
    });
    return found;
}

// Appends the offsets from `from` to before `to` of a chunk offset table of `width`-byte entries.
void AppendChunks(Bytes table, int width, std::int64_t from, std::int64_t to,
                  std::vector<std::int64_t>* chunks) {
    constexpr int kEntriesAt = 8;
    if (table.size < kEntriesAt) {
        return;
    }
    const std::int64_t count =
        std::min<std::int64_t>(ReadBe32(table.data + 4), (table.size - kEntriesAt) / width);
    for (std::int64_t entry = 0; entry < count; ++entry) {
        const std::uint8_t* at = table.data + kEntriesAt + entry * width;
        const auto offset = static_cast<std::int64_t>(
            std::min<std::uint64_t>(width == 8 ? ReadBe64(at) : ReadBe32(at), INT64_MAX));
        if (offset >= from && offset < to) {
            chunks->push_back(offset);
        }
    }
}

// The chunks from `from` to before `to` that the index lists of the tracks whose samples zeros
// cannot code, in file order.
std::vector<std::int64_t> ChunksNotCodingZeros(Bytes index, std::int64_t from, std::int64_t to) {
    // The sample description table: its count, then the first entry's size and format.
    constexpr int kFirstFormatAt = 12;
    std::vector<std::int64_t> chunks;
    ForEachChild(index, [&](const Box& box, Bytes body) {
        const Bytes tables = Child(Child(Child(body, "mdia"), "minf"), "stbl");
        const Bytes descriptions = Child(tables, "stsd");
        if (box.Is("trak") && descriptions.size >= kFirstFormatAt + 4 &&
            !IsOneOf(descriptions.data + kFirstFormatAt, kFormatsCodingZeros)) {
            AppendChunks(Child(tables, "stco"), 4, from, to, &chunks);
            AppendChunks(Child(tables, "co64"), 8, from, to, &chunks);
        }
        return true;
    });
    std::sort(chunks.begin(), chunks.end());
    return chunks;
}

// True when the first bytes of the chunk at `at` are other than zeros: no sample of these tracks
// begins with as many zeros.
bool ChunkHoldsData(const FileBytes& file, std::int64_t at) {
    constexpr int kChunkLook = 64;
    return EndOfNonZeroBytes(file, at, kChunkLook) > at;
}

// Where the zeros found at `zeros` end the data: at the first chunk of the index's tracks whose
// samples zeros cannot code that lies in them (past it, a download's unfilled part). A chunk the
// index lists that holds data shows the zeros before it to be data (a silence of the sound, read
// by the search for the zeros that end the file as their start): the zeros that end the data
// begin after the last such chunk. A download fills a file from its start, so the chunks that
// hold data come before those that do not.
std::int64_t IndexedDataEnd(const FileBytes& file, Bytes index, std::int64_t zeros,
                            std::int64_t end) {
    const std::vector<std::int64_t> chunks = ChunksNotCodingZeros(index, zeros, end);
    const auto unfilled =
        std::partition_point(chunks.begin(), chunks.end(),
                             [&file](std::int64_t chunk) { return ChunkHoldsData(file, chunk); });
    return unfilled == chunks.end() ? end : *unfilled;
}

}  // namespace

std::int64_t QuickTimeDataEnd(const FileBytes& file) {
    Box index;
    const std::int64_t end = WalkTopBoxes(file, [&index](const Box& box) {
        if (box.Is("moov") && index.length == 0) {
            index = box;
        }
        return true;
    });
    const std::int64_t zeros = FindZeroTail(file, end);
    if (zeros == end) {
        return end;
    }
    Box holder;
    WalkTopBoxes(file, [&holder, zeros](const Box& box) {
        holder = box;
        return box.end() <= zeros;
    });
    // Zeros in a box of another kind are its data, read by its size.
    if (!holder.Is("mdat")) {
        return end;
    }
    const std::int64_t index_body = index.end() - index.body;
    if (index.length == 0) {
        return zeros;
    }
    if (index_body > kLargestIndex) {
        return end;
    }
    const std::vector<std::uint8_t> body = file.Read(index.body, index_body);
    if (static_cast<std::int64_t>(body.size()) != index_body) {
        return zeros;
    }
    return IndexedDataEnd(file, {body.data(), index_body}, zeros, end);
}

}  // namespace layer
