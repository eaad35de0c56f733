/*
 * Converts compressed wave data to 16-bit PCM along one of two paths chosen by the format tag.
 * MPEG tags go to an mpg123 decoder that keeps partial frames between calls. Other tags go to a
 * block codec found by tag, which decodes each block on its own. Reading the format fills one
 * BlockFormat used by both paths, and Open adds the MPEG decoder only when no codec was picked.
 * Conversion, estimates and block sizes then branch on whether that decoder is present.
 */
#include "layer/media/sound_files/pcm_converter.h"

#include <algorithm>

#include "layer/media/little_endian.h"
#include "layer/media/sound_files/block_codecs.h"
#include "layer/media/sound_files/mpeg_audio_decoder.h"

namespace layer {

struct PcmConverter {
    BlockFormat format;
    // Block codings; null for MPEG.
    const BlockCodec* codec = nullptr;
    // Set by a successful open exactly when `codec` is null; released by ClosePcmConverter.
    MpegAudioDecoder* mpeg = nullptr;
    // MPEG: the source's bytes per second, for the size estimate.
    int source_bytes_per_second = 0;
};

namespace {

// An MPEG stream of unknown bit rate is estimated at 128 kbit/s.
constexpr int kDefaultMpegBytesPerSecond = 16000;

bool IsMpegTag(std::uint16_t tag) {
    return tag == kMpegTag || tag == kMpegLayer3Tag;
}

// The converter's fields from the format; false on refusal.
bool ReadConverterFormat(const std::uint8_t* source_format, int size, PcmConverter* converter) {
    // Without two bytes there is no tag to read.
    if (size < 2) {
        return false;
    }
    const std::uint16_t tag = ReadLe16(source_format);
    if (IsMpegTag(tag)) {
        if (!ReadCommonBlockFormat(source_format, size, &converter->format)) {
            return false;
        }
        converter->source_bytes_per_second =
            static_cast<int>(std::min<std::uint32_t>(ReadLe32(source_format + 8), 0x7FFFFFFF));
        return true;
    }
    // A tag no codec claims is refused here.
    converter->codec = FindBlockCodec(tag);
    return converter->codec != nullptr &&
           converter->codec->read_format(source_format, size, &converter->format);
}

int FrameBytes(const PcmConverter* converter) {
    return converter->format.channels * 2;
}

}  // namespace

int SuggestPcmFormat(const std::uint8_t* source_format, int size, WaveFormat* output) {
    // Only the format is read; no MPEG decoder is opened, so nothing needs closing.
    PcmConverter converter;
    if (!ReadConverterFormat(source_format, size, &converter)) {
        return -1;
    }
    *output = Pcm16Format(converter.format.channels, converter.format.rate);
    return 0;
}

PcmConverter* OpenPcmConverter(const std::uint8_t* source_format, int size) {
    auto* converter = new PcmConverter;
    if (!ReadConverterFormat(source_format, size, converter)) {
        delete converter;
        return nullptr;
    }
    if (converter->codec == nullptr) {
        converter->mpeg = OpenMpegAudioDecoder(converter->format.rate, converter->format.channels);
        if (converter->mpeg == nullptr) {
            delete converter;
            return nullptr;
        }
    }
    return converter;
}

void ClosePcmConverter(PcmConverter* converter) {
    if (converter != nullptr) {
        CloseMpegAudioDecoder(converter->mpeg);
        delete converter;
    }
}

void ConvertPcmBlocks(PcmConverter* converter, const std::uint8_t* source, int source_bytes,
                      std::uint8_t* destination, int capacity, int* used, int* produced) {
    if (converter->mpeg != nullptr) {
        DecodeMpegAudio(converter->mpeg, source, source_bytes, destination, capacity, used,
                        produced);
        return;
    }
    *used = 0;
    *produced = 0;
    const BlockFormat& format = converter->format;
    const int block_output = LargestBlockOutput(converter);
    // A block is decoded only while its largest output still fits, because codecs write straight
    // into the destination: 1017 samples per block in stereo needs 4068 free bytes.
    while (*used < source_bytes && capacity - *produced >= block_output) {
        // A short last block is passed as it is, and the codec decodes as far as it goes.
        const int bytes = std::min(format.block_align, source_bytes - *used);
        const int frames = converter->codec->decode_block(
            format, source + *used, bytes,
            reinterpret_cast<std::int16_t*>(destination + *produced));
        *used += bytes;
        *produced += frames * FrameBytes(converter);
        // A block yielding no frames stops the loop, though its bytes were already counted as
        // used.
        if (frames == 0) {
            return;
        }
    }
}

std::int64_t EstimatePcmBytes(const PcmConverter* converter, std::int64_t source_bytes) {
    if (converter->mpeg != nullptr) {
        const int per_second = converter->source_bytes_per_second > 0
                                   ? converter->source_bytes_per_second
                                   : kDefaultMpegBytesPerSecond;
        // Multiplied before dividing, in 64 bits: 160000 source bytes at 44100 Hz and 16000 bytes
        // per second make 441000 frames, which is 1764000 bytes in stereo.
        return source_bytes * converter->format.rate / per_second * FrameBytes(converter);
    }
    // A shorter last block counts as a whole one.
    const std::int64_t blocks =
        (source_bytes + converter->format.block_align - 1) / converter->format.block_align;
    // For example, 5000 bytes with a block_align of 2048 count as 3 blocks.
    return blocks * LargestBlockOutput(converter);
}

int SourceBlockBytes(const PcmConverter* converter) {
    // The MPEG decoder buffers partial frames, so any byte count can be passed to it.
    return converter->mpeg != nullptr ? 1 : converter->format.block_align;
}

int LargestBlockOutput(const PcmConverter* converter) {
    return converter->format.samples_per_block * FrameBytes(converter);
}

}  // namespace layer
