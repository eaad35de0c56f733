/*
 * Parses MPEG audio frame headers and opens an MPEG stream for decoding. The frame scan gives the
 * first frame, the end of the frames and their sample count. A Layer-3 format block is built from
 * the first frame's header, and only the frames go to the converted-data path.
 */
#include "layer/media/little_endian.h"
#include "layer/media/sound_files/converted_data.h"
#include "layer/media/sound_files/mp3_frame_scan.h"
#include "layer/media/sound_files/pcm_converter.h"

namespace layer {
namespace {

// The MPEG Layer-3 format block the converter opens: 18 bytes, then the identifier, the
// flags, the block size, the frames per block and the codec delay.
constexpr int kLayer3FormatBytes = 30;
constexpr int kLayer3ExtraBytes = 12;
constexpr int kLayer3Identifier = 1;
constexpr int kCodecDelay = 700;

// Kilobits per second by [MPEG-1][layer - 1][index]; index 0 is free format.
constexpr int kBitRates[2][3][15] = {
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}}};
// Hertz by the version bits (MPEG-2.5, reserved, MPEG-2, MPEG-1) and the index.
constexpr int kSamplingFrequencies[4][3] = {
    {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
constexpr int kMpeg1 = 3;

}  // namespace

bool IsMpegFrameSync(const std::uint8_t* bytes) {
    // This accepts the twelve-bit sync of MPEG-1 and MPEG-2, or the eleven-bit sync with version
    // bits 00 of MPEG-2.5. Version bits 01 match neither, so the zero row of kSamplingFrequencies
    // is never reached.
    return bytes[0] == 0xFF && ((bytes[1] & 0xF0) == 0xF0 || (bytes[1] & 0xF8) == 0xE0);
}

int ParseMpegFrameHeader(const std::uint8_t* bytes, MpegFrameHeader* header) {
    if (!IsMpegFrameSync(bytes)) {
        return -2;
    }
    const int version = (bytes[1] >> 3) & 3;
    header->mpeg1 = version == kMpeg1 ? 1 : 0;
    const int layer_bits = (bytes[1] >> 1) & 3;
    const int bit_rate_index = bytes[2] >> 4;
    const int frequency_index = (bytes[2] >> 2) & 3;
    // Index 0 is refused because its table entry is 0, which would give no frame length.
    if (layer_bits == 0 || bit_rate_index == 15 || bit_rate_index == 0 || frequency_index == 3) {
        return -1;
    }
    header->layer = 4 - layer_bits;
    header->bit_rate = kBitRates[header->mpeg1][header->layer - 1][bit_rate_index] * 1000;
    header->sampling_frequency = kSamplingFrequencies[version][frequency_index];
    header->padding = (bytes[2] >> 1) & 1;
    header->channels = (bytes[3] >> 6) == 3 ? 1 : 2;
    if (header->layer == 1) {
        header->frame_length =
            (12 * header->bit_rate / header->sampling_frequency + header->padding) * 4;
        header->samples_per_frame = 384;
    } else if (header->layer == 3 && header->mpeg1 == 0) {
        // For example, MPEG-2 Layer 3 at 64 kbit/s and 22050 Hz gives 72 * 64000 / 22050 = 208
        // bytes, or 209 with padding.
        header->frame_length = 72 * header->bit_rate / header->sampling_frequency + header->padding;
        header->samples_per_frame = 576;
    } else {
        header->frame_length =
            144 * header->bit_rate / header->sampling_frequency + header->padding;
        header->samples_per_frame = 1152;
    }
    return 0;
}

int OpenMp3(PcmDecoder* decoder) {
    Mp3FrameScan scan;
    // The decoder's offsets are ints, so frames that end past that range are refused.
    if (!ScanMp3Frames(decoder->stream, &scan) || scan.data_end > 0x7FFFFFFF) {
        return -1;
    }
    const MpegFrameHeader& first = scan.first;
    // The PCM length must fit the decoder's byte counts.
    if (scan.total_samples * first.channels * 2 > 0x7FFFFFFF) {
        return -1;
    }
    std::uint8_t format[kLayer3FormatBytes] = {};
    WriteLe16(format, kMpegLayer3Tag);
    WriteLe16(format + 2, static_cast<std::uint32_t>(first.channels));
    WriteLe32(format + 4, static_cast<std::uint32_t>(first.sampling_frequency));
    WriteLe32(format + 8, static_cast<std::uint32_t>(first.bit_rate / 8));
    WriteLe16(format + 12, 1);
    WriteLe16(format + 16, kLayer3ExtraBytes);
    WriteLe16(format + 18, kLayer3Identifier);
    WriteLe32(format + 20, static_cast<std::uint32_t>(first.padding));
    WriteLe16(format + 24, static_cast<std::uint32_t>(first.frame_length));
    WriteLe16(format + 26, 1);
    WriteLe16(format + 28, kCodecDelay);
    WaveFormat output;
    // The data handed over runs from the first frame to data_end, which leaves out the leading
    // tags and a trailing "TAG" block. The output buffer holds 4/3 of a second: for example,
    // 176400 bytes per second gives 235200.
    if (SuggestPcmFormat(format, kLayer3FormatBytes, &output) != 0 ||
        OpenConvertedData(decoder, format, kLayer3FormatBytes, static_cast<int>(scan.first_frame),
                          static_cast<int>(scan.data_end - scan.first_frame),
                          static_cast<int>(output.average_bytes_per_second * 4 / 3)) != 0) {
        return -1;
    }
    decoder->output = output;
    // The check above keeps total_samples within the int range, so the cast keeps its value.
    decoder->total_samples = static_cast<int>(scan.total_samples);
    return 0;
}

}  // namespace layer
