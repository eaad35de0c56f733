/*
 * Loads a sound file or stream from its start up to the end of its own data into one tracked
 * memory block. It can also build a minimal WAV image around raw PCM. On success, ownership of the
 * block passes to the caller through *image. Failures to open a file or to get memory are logged,
 * and the caller gets whatever the log call returns; other failures return -1.
 */
#include <climits>
#include <cstring>

#include "layer/core/files/file_operation_table.h"
#include "layer/core/log/layer_log.h"
#include "layer/media/little_endian.h"
#include "layer/media/sound/sound_texts.h"
#include "layer/media/sound_files/pcm_decoder.h"
#include "layer/media/sound_files/sound_data_end.h"
#include "layer/media/tracked_block.h"

namespace layer {
namespace {

// "RIFF", size, "WAVE", "fmt ", format size, "data", data size.
constexpr int kWaveImageOverhead = 28;

// Reads the stream from 0 to the end of its sound data into tracked memory; -1 when it cannot
// tell where that is, -2 when the memory cannot be had.
int ReadFromStart(const BoundStream& stream, std::uint8_t** image, int* size) {
    // Finding the end moves the stream, which is why it is rewound afterward.
    const std::int64_t length = FindSoundDataEnd(stream);
    if (length < 0 || length > INT_MAX || !StreamSeek(stream, 0, 0)) {
        return -1;
    }
    TrackedBlock memory =
        TrackedBlock::Allocate(static_cast<std::size_t>(std::max<std::int64_t>(length, 1)));
    if (!memory) {
        return -2;
    }
    // On a short read, the block is not released, so *image and *size are left as they were.
    if (!StreamReadBytes(stream, memory.get(), static_cast<std::size_t>(length))) {
        return -1;
    }
    *size = static_cast<int>(length);
    *image = memory.Release();
    return 0;
}

}  // namespace

int ReadWholeSoundFile(const char* path, std::uint8_t** image, int* size) {
    // A handle of 0 means the open failed.
    const FileHandle file = DispatchFileOpen(path, 0, 1, 0);
    if (file == 0) {
        return WriteLogFormat(kWholeFileOpenFailedText, path);
    }
    const int result = ReadFromStart(BoundStream{*GetFileStreamFunctions(), file}, image, size);
    // The file is closed whatever the read gave, and before anything is logged.
    DispatchFileClose(file);
    if (result == -2) {
        return WriteLogFormat(kWholeFileMemoryFailedText, path);
    }
    return result;
}

int ReadWholeStream(const BoundStream& stream, std::uint8_t** image, int* size) {
    const int result = ReadFromStart(stream, image, size);
    if (result == -2) {
        return WriteLog(kStreamMemoryFailedText);
    }
    return result;
}

int BuildWaveImage(std::uint8_t** image, int* size, const WaveFormat& format, const void* pcm,
                   int pcm_size) {
    // The PCM size plus the 18-byte format plus the 28 header bytes: 1000 PCM bytes make 1046.
    const std::int64_t total =
        static_cast<std::int64_t>(pcm_size) + kWaveFormatBytes + kWaveImageOverhead;
    if (pcm_size < 0 || total > INT_MAX) {
        return -1;
    }
    TrackedBlock memory = TrackedBlock::Allocate(static_cast<std::size_t>(total));
    if (!memory) {
        return -1;
    }
    std::uint8_t* at = memory.get();
    std::memcpy(at, "RIFF", 4);
    // The RIFF size counts everything after its first 8 bytes, so 1038 for the example above.
    WriteLe32(at + 4, static_cast<std::uint32_t>(total - 8));
    std::memcpy(at + 8, "WAVEfmt ", 8);
    WriteLe32(at + 16, kWaveFormatBytes);
    WriteWaveFormat(format, at + 20);
    std::memcpy(at + 20 + kWaveFormatBytes, "data", 4);
    // The data chunk's tag sits at 38, its size at 42, and the PCM starts at 46.
    WriteLe32(at + 24 + kWaveFormatBytes, static_cast<std::uint32_t>(pcm_size));
    std::memcpy(at + 28 + kWaveFormatBytes, pcm, static_cast<std::size_t>(pcm_size));
    *image = memory.Release();
    *size = static_cast<int>(total);
    return 0;
}

}  // namespace layer
