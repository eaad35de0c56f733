#include "layer/media/sound_files/sound_data_end.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "layer/core/files/stream_functions.h"
#include "layer/core/layer_api.h"
#include "layer/media/data_ends/container_marks.h"
#include "layer/media/sound_files/mp3_frame_scan.h"
#include "layer/media/sound_files/stream_file_bytes.h"
#include "layer/media/sound_files/wave_chunks.h"

namespace layer {
namespace {

constexpr int kChunkHeaderBytes = 8;
constexpr int kMidiHeaderBytes = 14;
constexpr std::uint32_t kMidiHeaderLength = 6;

// A standard MIDI file: the end of the last "MTrk" chunk its header counts, other chunks between
// them passed over; where the chunks give out first, there. -1 for no such file.
std::int64_t FindMidiDataEnd(const BoundStream& stream) {
    const FileBytes file = StreamFileBytes(stream);
    ByteWindow window(file);
    const std::uint8_t* header = window.At(0, kMidiHeaderBytes);
    if (header == nullptr || std::memcmp(header, "MThd", 4) != 0 ||
        ReadBe32(header + 4) < kMidiHeaderLength) {
        return -1;
    }
    int tracks = header[10] << 8 | header[11];
    std::int64_t at = kChunkHeaderBytes + static_cast<std::int64_t>(ReadBe32(header + 4));
    while (tracks > 0) {
        const std::uint8_t* chunk = window.At(at, kChunkHeaderBytes);
        if (chunk == nullptr || !IsFourCharacterCode(chunk)) {
            break;
        }
        if (std::memcmp(chunk, "MTrk", 4) == 0) {
            --tracks;
        }
        at += kChunkHeaderBytes + static_cast<std::int64_t>(ReadBe32(chunk + 4));
    }
    return std::min(at, file.size);
}

}  // namespace

std::int64_t FindSoundDataEnd(const BoundStream& stream) {
    const std::int64_t size = StreamBytesFrom(stream, 0);
    if (size < 0) {
        return -1;
    }
    WaveChunks chunks;
    if (WalkWaveChunks(stream, &chunks)) {
        return static_cast<std::int64_t>(chunks.data_offset) + chunks.data_size;
    }
    if (const std::int64_t end = FindMidiDataEnd(stream); end >= 0) {
        return end;
    }
    if (const std::int64_t end = FindOggDataEnd(stream); end >= 0) {
        return end;
    }
    Mp3FrameScan frames;
    if (ScanMp3Frames(stream, &frames)) {
        return frames.data_end;
    }
    return size;
}

int GetSoundDataSize(FileHandle file) {
    const BoundStream stream{*GetFileStreamFunctions(), file};
    const std::int64_t end = FindSoundDataEnd(stream);
    if (end < 0 || end > INT_MAX || !StreamSeek(stream, 0, 0)) {
        return -1;
    }
    return static_cast<int>(end);
}

}  // namespace layer
