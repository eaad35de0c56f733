#include <algorithm>
#include <climits>

#include "layer/media/sound_files/pcm_decoder.h"
#include "layer/media/sound_files/sound_data_end.h"

namespace layer {
namespace {

constexpr int kOggOutputBytes = 4096;
// Headroom of one second of samples over the stream's stated length.
constexpr ogg_int64_t kCapacityHeadroomSamples = 44100;

// True when the PCM of `samples` frames, with the headroom, can be counted in an int. The last
// page's granule position states the length, so a damaged one can be as large as 2^63 - 1.
bool CapacityFits(ogg_int64_t samples, int channels) {
    return samples <= INT_MAX / (channels * 2) - kCapacityHeadroomSamples;
}

// The reader's source is the decoder: its stream, read up to the end of its last page.
PcmDecoder* DecoderOf(void* source) {
    return static_cast<PcmDecoder*>(source);
}

std::size_t ReadOggCallback(void* destination, std::size_t size, std::size_t count, void* source) {
    if (source == nullptr || size == 0) {
        return 0;
    }
    const PcmDecoder* decoder = DecoderOf(source);
    const std::int64_t left = decoder->ogg_end - StreamTell(decoder->stream);
    const std::int64_t whole = std::clamp<std::int64_t>(left / static_cast<std::int64_t>(size), 0,
                                                        std::min<std::size_t>(count, INT_MAX));
    if (whole == 0) {
        return 0;
    }
    const int read = decoder->stream.functions.read(
        destination, static_cast<int>(size), static_cast<int>(whole), decoder->stream.stream);
    return read < 0 ? 0 : static_cast<std::size_t>(read);
}

// A seek from the end counts from the end of the last page.
int SeekOggCallback(void* source, ogg_int64_t offset, int origin) {
    if (source == nullptr) {
        return -1;
    }
    const PcmDecoder* decoder = DecoderOf(source);
    constexpr int kFromEnd = 2;
    if (origin == kFromEnd) {
        return StreamSeek(decoder->stream, decoder->ogg_end + offset, 0) ? 0 : -1;
    }
    return StreamSeek(decoder->stream, offset, origin) ? 0 : -1;
}

int CloseOggCallback(void*) {
    return 0;
}

long TellOggCallback(void* source) {
    if (source == nullptr) {
        return -1;
    }
    return static_cast<long>(StreamTell(DecoderOf(source)->stream));
}

constexpr ov_callbacks kOggCallbacks = {ReadOggCallback, SeekOggCallback, CloseOggCallback,
                                        TellOggCallback};

}  // namespace

int OpenOggVorbis(PcmDecoder* decoder) {
    // Opened in the library's two steps, the first link's headers and then the rest of the
    // stream, so that a leak check can tell the second step's allocations from the others; a
    // failed first step has cleared the file itself, a failed second one is cleared here.
    decoder->ogg_end = FindOggDataEnd(decoder->stream);
    if (decoder->ogg_end < 0 || !StreamSeek(decoder->stream, 0, 0) ||
        ov_test_callbacks(decoder, &decoder->vorbis, nullptr, 0, kOggCallbacks) != 0) {
        return -1;
    }
    decoder->vorbis_opened = 1;
    if (ov_test_open(&decoder->vorbis) != 0) {
        CloseOggVorbis(decoder);
        return -1;
    }
    const vorbis_info* info = ov_info(&decoder->vorbis, -1);
    const ogg_int64_t samples = ov_pcm_total(&decoder->vorbis, -1);
    if (info == nullptr || info->channels < 1 || samples < 0 || info->rate <= 0) {
        CloseOggVorbis(decoder);
        return -1;
    }
    decoder->word_size = 2;
    decoder->output =
        Pcm16Format(info->channels, static_cast<int>(std::min<long>(info->rate, INT_MAX)));
    if (!IsPlayablePcm(decoder->output) || !CapacityFits(samples, info->channels)) {
        CloseOggVorbis(decoder);
        return -1;
    }
    decoder->data_size = GetOggPcmLength(decoder);
    decoder->output_size = kOggOutputBytes;
    decoder->kind = kPcmDecoderOggVorbis;
    return 0;
}

int GetOggPcmLength(PcmDecoder* decoder) {
    return static_cast<int>(decoder->output.channels * 2 * ov_pcm_total(&decoder->vorbis, -1));
}

int GetOggPcmCapacity(PcmDecoder* decoder) {
    return static_cast<int>((ov_pcm_total(&decoder->vorbis, -1) + kCapacityHeadroomSamples) *
                            decoder->output.channels * 2);
}

int DecodeOggBlock(PcmDecoder* decoder) {
    while (true) {
        int section = 0;
        const long result =
            ov_read(&decoder->vorbis, reinterpret_cast<char*>(decoder->output_buffer),
                    decoder->output_size, 0, decoder->word_size, 1, &section);
        if (result > 0) {
            decoder->valid = static_cast<int>(result);
            return 0;
        }
        // A hole is a gap in the pages: the data goes on after it.
        if (result != OV_HOLE) {
            return -1;
        }
    }
}

void SeekOggVorbis(PcmDecoder* decoder, int sample) {
    ov_pcm_seek(&decoder->vorbis, sample);
    decoder->position = sample * decoder->output.block_align;
    decoder->valid = 0;
    decoder->read_offset = 0;
}

void CloseOggVorbis(PcmDecoder* decoder) {
    if (decoder->vorbis_opened != 0) {
        ov_clear(&decoder->vorbis);
        decoder->vorbis_opened = 0;
    }
}

}  // namespace layer
