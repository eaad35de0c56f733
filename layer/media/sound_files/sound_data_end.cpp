/*
 * Finds where a sound file's own data ends by trying each known layout in turn and taking the
 * first that matches. The order is a WAV chunk walk, then MIDI, then Ogg, then MPEG frames, and
 * otherwise the start of the trailing zeros. GetSoundDataSize wraps this for an open file handle:
 * it returns an int size and leaves the stream at 0.
 */
#include "layer/media/sound_files/sound_data_end.h"

#include <climits>

#include "layer/core/files/stream_functions.h"
#include "layer/core/layer_api.h"
#include "layer/media/data_ends/block_search.h"
#include "layer/media/data_ends/ogg_page.h"
#include "layer/media/midi/kept_midi_file.h"
#include "layer/media/sound_files/mp3_frame_scan.h"
#include "layer/media/sound_files/stream_file_bytes.h"
#include "layer/media/sound_files/wave_chunks.h"
#include "layer/media/sound_files/wave_data_end.h"

namespace layer {

std::int64_t FindSoundDataEnd(const BoundStream& stream) {
    const std::int64_t size = StreamBytesFrom(stream, 0);
    if (size < 0) {
        return -1;
    }
    WaveChunks chunks;
    // Once the chunk walk succeeds, the file is taken as WAV and no other layout is tried.
    if (WalkWaveChunks(stream, &chunks)) {
        return FindWaveDataEnd(stream, chunks);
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
    return FindZeroPadding(StreamFileBytes(stream), size);
}

std::int64_t FindOggDataEnd(const BoundStream& stream) {
    const FileBytes file = StreamFileBytes(stream);
    // The pages are scanned for their end only after a page that begins a stream has been found.
    if (file.size < 0 || FindOggPage(file, 0, kOggBeginsStream) < 0) {
        return -1;
    }
    return FindOggPagesEnd(file);
}

int GetSoundDataSize(FileHandle file) {
    const BoundStream stream{*GetFileStreamFunctions(), file};
    const std::int64_t end = FindSoundDataEnd(stream);
    // An end past INT_MAX fails because the size is returned as an int. Rewinding lets the caller
    // read from the start.
    if (end < 0 || end > INT_MAX || !StreamSeek(stream, 0, 0)) {
        return -1;
    }
    return static_cast<int>(end);
}

}  // namespace layer
