/*
 * Converts the 18-byte little-endian WAVE format block to and from WaveFormat. It also compares
 * formats by their bytes, builds 16-bit PCM formats, and checks whether a PCM format is one the
 * platform mixer plays.
 */
#include "layer/media/sound_files/wave_format.h"

#include <algorithm>
#include <cstring>

#include "layer/media/little_endian.h"

namespace layer {

WaveFormat ReadWaveFormat(const std::uint8_t* bytes, int size) {
    // Zeroed so that any field past `size` reads as 0. A size of 16 leaves extra_size at 0, and a
    // negative size copies nothing.
    std::uint8_t padded[kWaveFormatBytes] = {};
    std::memcpy(padded, bytes, static_cast<std::size_t>(std::clamp(size, 0, kWaveFormatBytes)));
    WaveFormat format;
    format.format_tag = ReadLe16(padded);
    format.channels = ReadLe16(padded + 2);
    format.samples_per_second = ReadLe32(padded + 4);
    format.average_bytes_per_second = ReadLe32(padded + 8);
    format.block_align = ReadLe16(padded + 12);
    format.bits_per_sample = ReadLe16(padded + 14);
    format.extra_size = ReadLe16(padded + 16);
    return format;
}

// `bytes` must have room for 18 bytes.
void WriteWaveFormat(const WaveFormat& format, std::uint8_t* bytes) {
    WriteLe16(bytes, format.format_tag);
    WriteLe16(bytes + 2, format.channels);
    WriteLe32(bytes + 4, format.samples_per_second);
    WriteLe32(bytes + 8, format.average_bytes_per_second);
    WriteLe16(bytes + 12, format.block_align);
    WriteLe16(bytes + 14, format.bits_per_sample);
    WriteLe16(bytes + 16, format.extra_size);
}

// Comparing the written bytes covers every field, extra_size included.
bool SameWaveFormat(const WaveFormat& a, const WaveFormat& b) {
    std::uint8_t left[kWaveFormatBytes];
    std::uint8_t right[kWaveFormatBytes];
    WriteWaveFormat(a, left);
    WriteWaveFormat(b, right);
    return std::memcmp(left, right, kWaveFormatBytes) == 0;
}

WaveFormat Pcm16Format(int channels, int samples_per_second) {
    WaveFormat format;
    format.format_tag = kWavePcmTag;
    format.channels = static_cast<std::uint16_t>(channels);
    format.samples_per_second = static_cast<std::uint32_t>(samples_per_second);
    // Stereo gives a block_align of 4, so 44100 Hz gives 176400 bytes a second.
    format.block_align = static_cast<std::uint16_t>(channels * 2);
    format.bits_per_sample = 16;
    format.average_bytes_per_second =
        static_cast<std::uint32_t>(samples_per_second) * format.block_align;
    return format;
}

platform::PcmFormat MixerFormatOf(const WaveFormat& format) {
    // The rate is capped at INT32_MAX so that a uint32 rate above it cannot turn negative as an
    // int.
    return {format.channels, format.bits_per_sample,
            static_cast<int>(std::min<std::uint32_t>(format.samples_per_second, 0x7FFFFFFF))};
}

// The check uses integer division: 2 channels of 16 bits need a block_align of 4, and 1 channel of
// 8 bits needs 1.
bool IsPlayablePcm(const WaveFormat& format) {
    return format.format_tag == kWavePcmTag && platform::IsPlayableFormat(MixerFormatOf(format)) &&
           format.block_align == format.channels * format.bits_per_sample / 8;
}

}  // namespace layer
