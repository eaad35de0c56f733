/*
 * Starts, stops, queries and seeks stream sounds, and sets a loop point. Each entry resolves the
 * handle to a stream record and finds its ring through ClaimSharedBuffer, which follows the owner
 * of a shared ring and notes the handle using it. Playing primes the ring before starting it.
 * Seeking only moves the counters and clears primed, so the next play refills from the new place.
 */
#include <algorithm>

#include "layer/core/log/layer_log.h"
#include "layer/core/memory/tracked_memory.h"
#include "layer/core/window/message_pump.h"
#include "layer/media/media_services.h"
#include "layer/media/sound/sound_texts.h"
#include "layer/media/sound/stream_sound.h"
#include "platform/system/clock.h"

namespace layer {
namespace {

SoundRecord* StreamRecord(int handle) {
    SoundRecord* record = FindSound(handle);
    return record != nullptr && record->stream_flag == 1 ? record : nullptr;
}

// The decoded length of a source in bytes, as seeking measures it.
std::int64_t DecodedLength(StreamSource* source) {
    return source->decoder.kind == kPcmDecoderConverted ? GetPcmDecoderLength(&source->decoder)
                                                        : source->decoder.data_size;
}

// Clears primed too, so the next PrimeStreamSound refills the ring from the first source.
void ResetStream(SoundRecord* record) {
    record->end_passed = 0;
    record->byte_position = 0;
    record->played = 0;
    record->jump_count = 0;
    record->repeat_counter = 0;
    record->current_source = 0;
    record->primed = 0;
}

// A plain sound's PCM, read back from its first buffer, as a RIFF/WAVE image.
int WaveImageOfPlainSound(const SoundRecord& record, std::uint8_t** image, int* size) {
    platform::AudioLock lock;
    if (LockPlaybackBuffer(record.buffers[0], 0, record.pcm_length, &lock) != 0) {
        return -1;
    }
    const int built =
        BuildWaveImage(image, size, record.format, lock.first, static_cast<int>(lock.first_size));
    UnlockPlaybackBuffer(record.buffers[0], lock);
    return built;
}

}  // namespace

int ClaimSharedBuffer(int handle, SoundRecord* record, PlaybackBuffer** buffer, int take_over) {
    SoundRecord* holder = record->owner != -1 ? FindSound(record->owner) : record;
    if (holder == nullptr) {
        return -1;
    }
    const int user = holder->current_user;
    // Even a claim made only to query marks this handle as the user of a free ring. Take-over
    // stops the other user first, through that user's own claim.
    if (user != -1 && user != handle) {
        if (take_over == 0) {
            return -1;
        }
        StopStreamSound(user);
    }
    holder->current_user = handle;
    *buffer = &holder->buffers[0];
    return 0;
}

int PlayStreamSound(int handle, int play_type, int restart) {
    SoundRecord* record = StreamRecord(handle);
    PlaybackBuffer* buffer = nullptr;
    if (record == nullptr || record->source_count == 0 ||
        ClaimSharedBuffer(handle, record, &buffer, 1) != 0) {
        return -1;
    }
    if (restart == 0 && IsStreamPlaying(handle) == 1) {
        return 0;
    }
    // Priming does nothing to a playing ring, so the ring is stopped first.
    StopStreamSound(handle);
    const bool looping_changed = (play_type == kPlayLoop) != (record->play_type == kPlayLoop);
    // Without a reset, an already primed ring plays what it holds. The reset comes when the loop
    // mode changed after the end was passed, or on a restart after bytes were played.
    if ((looping_changed && record->end_passed != 0) || (restart == 1 && record->played > 0)) {
        ResetStream(record);
    }
    if (restart == 1) {
        record->end_passed = 0;
    }
    record->play_type = play_type;
    PrimeStreamSound(handle);
    if (PlayPlaybackBuffer(*buffer, 1) != 0) {
        return -1;
    }
    record->start_time = platform::MonotonicMilliseconds();
    if (play_type == kPlayWait) {
        // Wait play pumps messages until the pump returns non-zero or the ring stops.
        while (RunMessagePump() == 0 && IsStreamPlaying(handle) == 1) {
        }
    }
    return 0;
}

int StopStreamSound(int handle) {
    SoundRecord* record = StreamRecord(handle);
    if (record == nullptr) {
        return -1;
    }
    TrackStreamPlayPosition(handle, -1);
    PlaybackBuffer* buffer = nullptr;
    if (ClaimSharedBuffer(handle, record, &buffer, 0) != 0) {
        // A ring that another handle holds is left alone, and that still counts as success.
        return 0;
    }
    // Only a sharer frees its owner's ring; an owner stays its own current user.
    if (SoundRecord* owner = record->owner != -1 ? FindSound(record->owner) : nullptr) {
        owner->current_user = -1;
    }
    int playing = 0;
    if (GetPlaybackBufferStatus(*buffer, &playing) != 0) {
        return -1;
    }
    if (playing != 0) {
        StopPlaybackBuffer(*buffer);
    }
    return 0;
}

int IsStreamPlaying(int handle) {
    SoundRecord* record = StreamRecord(handle);
    PlaybackBuffer* buffer = nullptr;
    int playing = 0;
    if (record == nullptr || ClaimSharedBuffer(handle, record, &buffer, 0) != 0 ||
        GetPlaybackBufferStatus(*buffer, &playing) != 0) {
        return 0;
    }
    return playing != 0 ? 1 : 0;
}

int GetStreamPositionMs(int handle) {
    SoundRecord* record = StreamRecord(handle);
    if (record == nullptr) {
        return -1;
    }
    TrackStreamPlayPosition(handle, -1);
    // 88200 bytes played at 44100 bytes per second give 2000 ms, capped at the handle length.
    const double seconds =
        static_cast<double>(record->played) / record->format.average_bytes_per_second;
    return std::min(GetSoundHandleLengthMs(handle), static_cast<int>(seconds * 1000));
}

int SeekStreamSoundMs(int milliseconds, int handle) {
    SoundRecord* record = StreamRecord(handle);
    if (record == nullptr) {
        return -1;
    }
    const int block = record->format.block_align;
    const double rate = record->format.samples_per_second;
    std::int64_t remaining = milliseconds;
    int found = 0;
    // With two 3000 ms sources, 44100 Hz and 4-byte blocks, seeking 4500 ms stops in the second
    // source with 1500 ms left. That gives a byte_position of 66150 samples times 4, which is
    // 264600, while played covers all 4500 ms.
    for (; found < record->source_count; ++found) {
        const std::int64_t length = DecodedLength(&record->sources[found]) * 1000 /
                                    (block * static_cast<std::int64_t>(rate));
        if (remaining < length) {
            break;
        }
        remaining -= length;
    }
    // A time at or past the total, or a negative one, fails.
    if (found == record->source_count || milliseconds < 0) {
        return -1;
    }
    // A playing ring would loop what it holds until the next play primes it again.
    if (IsStreamPlaying(handle) == 1) {
        StopStreamSound(handle);
    }
    // Pending jumps describe the old ring contents, so they are dropped.
    record->current_source = found;
    record->repeat_counter = 0;
    record->jump_count = 0;
    record->played = static_cast<std::uint32_t>(static_cast<std::int64_t>(
        record->format.average_bytes_per_second * (milliseconds * 0.001)));
    record->byte_position =
        static_cast<int>(static_cast<std::int64_t>(rate * remaining * 0.001)) * block;
    record->primed = 0;
    return 0;
}

int SetStreamLoopPoint(int sample, int handle) {
    SoundRecord* record = FindSound(handle);
    if (record == nullptr || sample < 0 || sample >= GetSoundHandleLengthSamples(handle)) {
        return -1;
    }
    if (record->stream_flag == 0) {
        // A plain sound becomes a one-source stream. Its PCM is copied out as a WAV image, the
        // handle is re-added under the same number, and the image is added decoded. The copy is
        // freed either way.
        std::uint8_t* image = nullptr;
        int size = 0;
        if (WaveImageOfPlainSound(*record, &image, &size) != 0) {
            return -1;
        }
        StopSoundHandle(handle);
        DeleteSoundHandle(handle, 0);
        const bool rebuilt =
            AddSoundData(handle) == handle && AddStreamImage(image, size, 0, handle, 0, -1) == 0;
        FreeTracked(image);
        if (!rebuilt) {
            return WriteLog(kStreamHandleFailedText);
        }
        record = FindSound(handle);
    }
    if (record->source_count >= 2) {
        return WriteLog(kLoopPointManySourcesText);
    }
    StreamSource& source = record->sources[0];
    source.loop_sample = sample;
    // Repeat count -1 makes NextStreamSource jump back here each time the source ends. Sample 1000
    // with 4-byte blocks gives a spare_target of 4000.
    source.repeat_count = -1;
    source.decoder.spare_target = record->format.block_align * sample;
    return 0;
}

}  // namespace layer
