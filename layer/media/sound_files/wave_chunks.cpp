#include "layer/media/sound_files/wave_chunks.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "layer/media/little_endian.h"

namespace layer {
namespace {

constexpr int kChunkHeaderBytes = 8;
// Past this many chunks before "data" and "fmt " the stream is taken for no WAV file.
constexpr int kMostChunks = 1 << 16;

bool ReadChunkHeader(const BoundStream& stream, char* tag, std::uint32_t* size) {
    std::uint8_t header[kChunkHeaderBytes];
    if (!StreamReadBytes(stream, header, kChunkHeaderBytes)) {
        return false;
    }
    std::memcpy(tag, header, 4);
    *size = ReadLe32(header + 4);
    return true;
}

// Zeros are no chunk: a download's unfilled part, where a walk would step 8 bytes at a time.
bool IsZeroTag(const char* tag) {
    return std::all_of(tag, tag + 4, [](char byte) { return byte == 0; });
}

// The chunk size cut to the bytes left after `position`; -1 beyond 2^31 - 1.
int ClampedSize(const BoundStream& stream, std::int64_t position, std::uint32_t size) {
    const std::int64_t left = StreamBytesFrom(stream, position);
    const std::int64_t clamped = std::min<std::int64_t>(size, left);
    return left < 0 || clamped > INT_MAX ? -1 : static_cast<int>(clamped);
}

// True when the data's size was never written: a file written to a pipe states 0xFFFFFFFF, a
// recorder that never came back to write the sizes leaves 0 in the data's and the file's own; a
// file whose size was written holds an empty data chunk, whatever chunks follow it.
bool DataSizeUnwritten(const BoundStream& stream, std::uint32_t size, std::uint32_t riff_size) {
    constexpr std::uint32_t kPipedSize = 0xFFFFFFFF;
    const bool riff_unwritten =
        riff_size == 0 || riff_size > StreamBytesFrom(stream, kChunkHeaderBytes);
    return size == kPipedSize || (size == 0 && riff_unwritten);
}

bool NoteFormat(const BoundStream& stream, std::int64_t position, std::uint32_t size,
                WaveChunks* chunks) {
    chunks->format_size = ClampedSize(stream, position, size);
    chunks->format_position = static_cast<int>(position);
    return chunks->format_size >= 0 && position <= INT_MAX;
}

bool NoteData(const BoundStream& stream, std::int64_t position, std::uint32_t size,
              std::uint32_t riff_size, WaveChunks* chunks) {
    chunks->data_size_unwritten = DataSizeUnwritten(stream, size, riff_size);
    // One past the stream's end, or unwritten, runs to its end.
    chunks->data_size =
        ClampedSize(stream, position, chunks->data_size_unwritten ? 0xFFFFFFFF : size);
    chunks->data_offset = static_cast<int>(position);
    return chunks->data_size >= 0 && position <= INT_MAX;
}

}  // namespace

bool BeginsAsWaveFile(const BoundStream& stream) {
    std::uint8_t head[kChunkHeaderBytes + 4];
    return StreamSeek(stream, 0, 0) && StreamReadBytes(stream, head, sizeof head) &&
           (std::memcmp(head, "RIFF", 4) == 0 || std::memcmp(head, "RF64", 4) == 0) &&
           std::memcmp(head + kChunkHeaderBytes, "WAVE", 4) == 0;
}

bool WalkWaveChunks(const BoundStream& stream, WaveChunks* chunks) {
    char tag[4];
    char wave[4];
    std::uint32_t riff_size = 0;
    if (!ReadChunkHeader(stream, tag, &riff_size) || std::memcmp(tag, "RIFF", 4) != 0 ||
        !StreamReadBytes(stream, wave, 4) || std::memcmp(wave, "WAVE", 4) != 0) {
        return false;
    }
    bool format_found = false;
    bool data_found = false;
    std::int64_t next = StreamTell(stream);
    std::uint32_t size = 0;
    for (int chunk = 0; chunk < kMostChunks && !(format_found && data_found); ++chunk) {
        if (!StreamSeek(stream, next, 0) || !ReadChunkHeader(stream, tag, &size) ||
            IsZeroTag(tag)) {
            return false;
        }
        const std::int64_t body = StreamTell(stream);
        if (!format_found && std::memcmp(tag, "fmt ", 4) == 0) {
            if (!NoteFormat(stream, body, size, chunks)) {
                return false;
            }
            format_found = true;
        } else if (!data_found && std::memcmp(tag, "data", 4) == 0) {
            if (!NoteData(stream, body, size, riff_size, chunks)) {
                return false;
            }
            data_found = true;
            // Data of no stated size runs to the end: no chunk follows it.
            if (chunks->data_size_unwritten && !format_found) {
                return false;
            }
        }
        next = body + size + (size & 1);
    }
    return format_found && data_found && StreamSeek(stream, chunks->data_offset, 0);
}

}  // namespace layer
