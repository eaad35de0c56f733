// Building, playing, stopping and deleting sound handles. Only the media services live here,
// so that the layer core's tests, which record these calls, link without this file.
#include <cstring>

#include "layer/core/log/layer_log.h"
#include "layer/core/memory/tracked_memory.h"
#include "layer/core/window/message_pump.h"
#include "layer/media/media_services.h"
#include "layer/media/sound/sound_texts.h"
#include "layer/media/sound/stream_sound.h"
#include "layer/media/sound/transfer_parts.h"
#include "layer/media/tracked_block.h"
#include "platform/system/clock.h"

namespace layer {
namespace {

// The sound's PCM and its format, or false after the log line. PCM data is the image's own
// bytes; other data is decoded whole into `decoded`.
bool DecodeImage(const void* image, int size, WaveFormat* format, TrackedBlock* decoded,
                 const std::uint8_t** pcm, int* pcm_size) {
    // A memory stream over the caller's image lets the decoder read it like a file; a value of 0
    // means the stream could not be opened.
    const StreamValue value = OpenMemoryStream(image, size);
    if (value == 0) {
        WriteLog(kPcmConversionFailedText);
        return false;
    }
    const BoundStream stream{*GetMemoryStreamFunctions(), value};
    PcmDecoder decoder;
    bool found = false;
    // For PCM data the decoder only locates the samples, so `*pcm` points into the image and stays
    // usable only while the image does.
    if (OpenPcmDecoder(stream, &decoder) != 0) {
        WriteLog(kPcmConversionFailedText);
    } else {
        std::uint8_t* memory = nullptr;
        if (decoder.kind == kPcmDecoderPcm) {
            *format = decoder.output;
            *pcm = static_cast<const std::uint8_t*>(image) + decoder.data_offset;
            *pcm_size = decoder.data_size;
            found = true;
        } else if (DecodeWholePcm(&decoder, format, &memory, pcm_size) != 0) {
            WriteLog(kPcmMemoryFailedText);
        } else {
            *decoded = TrackedBlock::Adopt(memory);
            *pcm = decoded->get();
            found = true;
        }
        // Less than one block is nothing a buffer can play.
        if (found && *pcm_size < format->block_align) {
            WriteLog(kPcmConversionFailedText);
            found = false;
        }
        // The decoder is closed on every path once `*pcm` is set, because `*pcm` points into the
        // image or the adopted block.
        ClosePcmDecoder(&decoder);
    }
    CloseMemoryStream(value);
    return found;
}

// Copies the PCM into the record's first buffer, whose duplicates share it, a part at a time.
bool CopyIntoBuffers(const SoundRecord& record, const std::uint8_t* pcm) {
    // Only the first buffer is written; a failed lock or unlock logs and makes that part return
    // false.
    return ForEachTransferPart(record.pcm_length, [&](int offset, int bytes) {
        platform::AudioLock lock;
        if (LockPlaybackBuffer(record.buffers[0], offset, bytes, &lock) != 0) {
            WriteLog(kSoundTransferLockFailedText);
            return false;
        }
        // A lock within the buffer is one part: the second is absent, its pointer null.
        std::memcpy(lock.first, pcm + offset, lock.first_size);
        if (UnlockPlaybackBuffer(record.buffers[0], lock) != 0) {
            WriteLog(kSoundTransferUnlockFailedText);
            return false;
        }
        return true;
    });
}

int BuildPlainSound(int handle, const void* image, int size, int buffer_count) {
    WaveFormat format;
    TrackedBlock decoded;
    const std::uint8_t* pcm = nullptr;
    int pcm_size = 0;
    if (!DecodeImage(image, size, &format, &decoded, &pcm, &pcm_size)) {
        return -1;
    }
    // Trims the data to whole blocks so no buffer ends partway through a sample frame: 1003 bytes
    // at a block_align of 4 become 1000.
    pcm_size -= pcm_size % format.block_align;
    // The result is not checked, because a mixer refusal of the first buffer ends the program
    // inside CreatePlaybackBuffers.
    CreatePlaybackBuffers(format, pcm_size, 0, buffer_count, handle);
    // The caller has just added this handle, so the record exists.
    SoundRecord* record = FindSound(handle);
    record->format = format;
    record->pcm_length = pcm_size;
    return CopyIntoBuffers(*record, pcm) ? 0 : -1;
}

// Plain sounds only: null for a stream or an unknown handle.
SoundRecord* PlainRecord(int sound) {
    SoundRecord* record = FindSound(sound);
    return record != nullptr && record->stream_flag == 0 ? record : nullptr;
}

bool IsStream(int sound) {
    const SoundRecord* record = FindSound(sound);
    return record != nullptr && record->stream_flag == 1;
}

}  // namespace

// The handle is added before building so both paths can fill its record, and any failure deletes
// it again, leaving no partial handle.
int CreateSoundFromFileImage(const void* image, int size, int buffer_count, int share_handle) {
    // Counts above 10 are refused, while 0 or fewer pass and become one buffer in
    // CreatePlaybackBuffers.
    if (sound_system.started == 0 || buffer_count > kMaxPlaybackBuffers) {
        return -1;
    }
    const int handle = AddSoundData(-1);
    if (handle == -1) {
        return -1;
    }
    int result = 0;
    if (sound_system.load_mode != 0) {
        result = AddStreamImage(image, size, 0, handle, sound_system.load_mode, share_handle);
        if (result == 0) {
            PrimeStreamSound(handle);
        }
    } else {
        result = BuildPlainSound(handle, image, size, buffer_count);
    }
    if (result != 0) {
        DeleteSoundHandle(handle, 0);
        return -1;
    }
    return handle;
}

int PlaySoundHandle(int sound, int play_type, int restart) {
    if (IsStream(sound)) {
        return PlayStreamSound(sound, play_type, restart);
    }
    SoundRecord* record = PlainRecord(sound);
    if (record == nullptr || record->buffer_count == 0) {
        return -1;
    }
    std::uint32_t previous = 0;
    // Reads the cursor of the buffer that played last before moving on, so a play without restart
    // can continue from where that buffer was.
    GetPlaybackBufferCursor(record->buffers[record->round_robin], &previous);
    // Round robin lets overlapping plays use different duplicates: with 3 buffers, successive
    // plays use indices 1, 2, 0, 1 and so on.
    record->round_robin = (record->round_robin + 1) % record->buffer_count;
    const PlaybackBuffer& buffer = record->buffers[record->round_robin];
    int playing = 0;
    if (GetPlaybackBufferStatus(buffer, &playing) != 0) {
        return -1;
    }
    // If the chosen buffer is still playing, restart 0 leaves it alone and reports success; any
    // other restart value stops it so it can be reused.
    if (playing != 0) {
        if (restart == 0) {
            return 0;
        }
        StopPlaybackBuffer(buffer);
    }
    // Restart 1 starts from the beginning, and any other value starts at the previous buffer's
    // cursor.
    SetPlaybackBufferPosition(buffer, restart == 1 ? 0 : static_cast<int>(previous));
    if (PlayPlaybackBuffer(buffer, play_type == kPlayLoop ? 1 : 0) != 0) {
        return -1;
    }
    record->start_time = platform::MonotonicMilliseconds();
    // A wait play blocks here, running the message pump every millisecond until the sound ends or
    // the pump returns nonzero.
    if (play_type == kPlayWait) {
        while (RunMessagePump() == 0 && IsSoundHandlePlaying(sound) == 1) {
            platform::SleepMilliseconds(1);
        }
    }
    return 0;
}

int StopSoundHandle(int sound) {
    if (IsStream(sound)) {
        return StopStreamSound(sound);
    }
    SoundRecord* record = PlainRecord(sound);
    if (record == nullptr) {
        return -1;
    }
    // Stops every duplicate; a status failure on any buffer returns -1 and leaves the later
    // buffers as they are.
    for (int i = 0; i < record->buffer_count; ++i) {
        int playing = 0;
        if (GetPlaybackBufferStatus(record->buffers[i], &playing) != 0) {
            return -1;
        }
        if (playing != 0) {
            StopPlaybackBuffer(record->buffers[i]);
        }
    }
    return 0;
}

int IsSoundHandlePlaying(int sound) {
    if (IsStream(sound)) {
        return IsStreamPlaying(sound);
    }
    SoundRecord* record = PlainRecord(sound);
    if (record == nullptr) {
        return -1;
    }
    for (int i = 0; i < record->buffer_count; ++i) {
        int playing = 0;
        // A buffer whose status cannot be read counts as not playing.
        if (GetPlaybackBufferStatus(record->buffers[i], &playing) == 0 && playing != 0) {
            return 1;
        }
    }
    return 0;
}

// The second argument is accepted and not used.
int DeleteSoundHandle(int sound, int) {
    SoundRecord* record = FindSound(sound);
    if (record == nullptr) {
        return -1;
    }
    // When DeleteStreamSound returns 0, this function returns 0 without removing the handle from
    // the table; any other result falls through to Remove.
    if (record->stream_flag == 1) {
        if (DeleteStreamSound(sound, record) == 0) {
            return 0;
        }
    } else {
        // Buffers are stopped before release, and the release loop walks all ten slots rather than
        // buffer_count, releasing only the valid ones.
        if (record->buffers[0].valid != 0) {
            StopSoundHandle(sound);
        }
        for (PlaybackBuffer& buffer : record->buffers) {
            if (buffer.valid != 0) {
                ReleasePlaybackBuffer(&buffer);
            }
        }
    }
    return sound_system.sounds.Remove(sound);
}

int DeleteAllSoundHandles(int flag) {
    if (sound_system.started == 0) {
        return -1;
    }
    // Each handle is deleted through DeleteSoundHandle, so its buffers or stream are released
    // along with the table entry.
    sound_system.sounds.DeleteAll([flag](int handle) { DeleteSoundHandle(handle, flag); });
    return 0;
}

}  // namespace layer
