/*
 * Builds whole RIFF/WAVE file images from a PcmSound in 8- or 16-bit PCM, IMA ADPCM, MS ADPCM,
 * A-law or mu-law. WriteWav picks the coding, builds the "fmt " chunk from FormatChunk plus the
 * coding's extra bytes, gets the data bytes from the matching encoder, and joins both in
 * WriteRawWav. It can then insert a filler LIST chunk and blank the size fields. The ADPCM
 * encoders keep per-channel coder state (ImaChannel, MsChannel) over blocks whose sample counts
 * come from the *SamplesPerBlock functions, and read through SampleAt so the last block is filled
 * with silence. ToRf64 and InsertWavChunk rework an existing image and keep its RIFF size
 * consistent.
 */
#include "tools/lib/media_writers/wav_writer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

#include "tools/lib/data_writers/byte_appenders.h"

namespace tools {
namespace {

constexpr int kImaStepCount = 89;
// Quantizer step sizes, chosen by ImaChannel::index; Encode clamps the index to 0..88 so every
// lookup stays in range.
constexpr std::array<int, kImaStepCount> kImaSteps = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// How far each 4-bit code moves the step index: both halves match because the sign bit (8) is
// ignored, magnitudes 0-3 step down by one and 4-7 step up by 2, 4, 6 or 8.
constexpr std::array<int, 16> kImaIndexSteps = {-1, -1, -1, -1, 2, 4, 6, 8,
                                                -1, -1, -1, -1, 2, 4, 6, 8};

constexpr int kMsCoefficientCount = 7;
// Coefficient pairs in 1/256 units, for the last and the one-before-last sample; a block header
// names a pair by its index and WriteWav copies all seven into the format chunk in this order, so
// the two must agree.
constexpr int kMsCoefficients[kMsCoefficientCount][2] = {
    {256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
// Next-delta scale in 1/256 units, indexed by the 4-bit two's-complement code: small codes 0-3 and
// 13-15 shrink delta to 230/256, while the extremes 8 (-8) and 7 grow it by 768/256 and 614/256.
constexpr std::array<int, 16> kMsAdaptation = {230, 230, 230, 230, 307, 409, 512, 614,
                                               768, 614, 512, 409, 307, 230, 230, 230};

// Saturates to the signed 16-bit range so reconstructed predictors fit the headers' 16-bit fields.
int Clamp16(int value) {
    return std::clamp(value, -32768, 32767);
}

// IMA state for one channel; it survives between blocks, so each block header carries the step
// index left by the block before.
struct ImaChannel {
    int predictor = 0;
    int index = 0;

    // Returns the 4-bit code: bit 3 is the sign, bits 2..0 take step, step/2 and step/4 from the
    // difference in turn, and change sums those plus step/8 as a decoder would. Example at index 0
    // (step 7), predictor 0, sample 10: bits 4 and 2 set (nibble 6), change 0+7+3 = 10, predictor
    // 10, index 6.
    int Encode(int sample) {
        const int step = kImaSteps[static_cast<std::size_t>(index)];
        int difference = sample - predictor;
        int nibble = 0;
        if (difference < 0) {
            nibble = 8;
            difference = -difference;
        }
        int change = step >> 3;
        if (difference >= step) {
            nibble |= 4;
            difference -= step;
            change += step;
        }
        if (difference >= step >> 1) {
            nibble |= 2;
            difference -= step >> 1;
            change += step >> 1;
        }
        if (difference >= step >> 2) {
            nibble |= 1;
            change += step >> 2;
        }
        // Updating from change rather than from sample keeps the encoder's predictor equal to the
        // decoder's.
        predictor = Clamp16((nibble & 8) != 0 ? predictor - change : predictor + change);
        index = std::clamp(index + kImaIndexSteps[static_cast<std::size_t>(nibble)], 0,
                           kImaStepCount - 1);
        return nibble;
    }
};

// The sample of a frame and channel, or silence past the end (the last block is padded).
int SampleAt(const PcmSound& sound, int frame, int channel) {
    // Samples are interleaved: frame f of channel c lives at f * channels + c.
    const std::size_t at = static_cast<std::size_t>(frame * sound.channels + channel);
    return at < sound.samples.size() ? sound.samples[at] : 0;
}

// MS state for one channel: the chosen coefficient pair, the current quantizer delta and the last
// two reconstructed samples, most recent first.
struct MsChannel {
    int coefficient = 0;
    int delta = 16;
    int sample1 = 0;
    int sample2 = 0;

    // Predicts from the last two samples, divides the error by delta rounding half away from zero,
    // and clamps to -8..7. Example: delta 16, error 25 gives (25+8)/16 = 2; error -25 gives -2,
    // returned as 14. sample1 then holds the reconstruction, not the input.
    int Encode(int sample) {
        const int* pair = kMsCoefficients[coefficient];
        const int predicted = (sample1 * pair[0] + sample2 * pair[1]) >> 8;
        const int error = sample - predicted;
        const int rounded =
            error >= 0 ? (error + delta / 2) / delta : -((-error + delta / 2) / delta);
        const int nibble = std::clamp(rounded, -8, 7);
        sample2 = sample1;
        sample1 = Clamp16(predicted + nibble * delta);
        // Delta never falls below 16, so the division above never divides by zero.
        delta = std::max(16, (kMsAdaptation[static_cast<std::size_t>(nibble & 15)] * delta) >> 8);
        return nibble & 15;
    }
};

// The squared error of coding one channel of a block with a coefficient pair.
long long MsBlockError(const PcmSound& sound, int first, int samples, int channel, int pair,
                       int delta) {
    // A throwaway coder started from the block's first two frames, as the real encoder starts; it
    // sums the squared gap between input and reconstruction, and the caller's coder is left
    // untouched.
    MsChannel coder{pair, delta, SampleAt(sound, first + 1, channel),
                    SampleAt(sound, first, channel)};
    long long error = 0;
    for (int i = 2; i < samples; ++i) {
        const int sample = SampleAt(sound, first + i, channel);
        coder.Encode(sample);
        const long long off = sample - coder.sample1;
        error += off * off;
    }
    return error;
}

// The 16-byte base of every format chunk: tag, channels, rate, average bytes per second, block
// align, bits per sample; callers append any extra bytes.
std::vector<std::uint8_t> FormatChunk(int tag, int channels, int rate, int average, int align,
                                      int bits) {
    std::vector<std::uint8_t> chunk;
    PutU16(chunk, static_cast<unsigned>(tag));
    PutU16(chunk, static_cast<unsigned>(channels));
    PutU32(chunk, static_cast<std::uint32_t>(rate));
    PutU32(chunk, static_cast<std::uint32_t>(average));
    PutU16(chunk, static_cast<unsigned>(align));
    PutU16(chunk, static_cast<unsigned>(bits));
    return chunk;
}

// 8-bit PCM is unsigned: the high byte plus 128, so -32768 becomes 0 and 32767 becomes 255. 16-bit
// samples keep their two's-complement bits.
std::vector<std::uint8_t> PcmData(const PcmSound& sound, int bits) {
    std::vector<std::uint8_t> data;
    for (const std::int16_t sample : sound.samples) {
        if (bits == 8) {
            data.push_back(static_cast<std::uint8_t>((sample >> 8) + 128));
        } else {
            PutU16(data, static_cast<std::uint16_t>(sample));
        }
    }
    return data;
}

std::vector<std::uint8_t> G711Data(const PcmSound& sound, std::uint8_t (*encode)(std::int16_t)) {
    std::vector<std::uint8_t> data;
    for (const std::int16_t sample : sound.samples) {
        data.push_back(encode(sample));
    }
    return data;
}

}  // namespace

// One sample per channel sits in the 4-byte header and the rest are 4-bit codes. Example: 1024
// bytes mono gives (1024 - 4) * 8 / 4 + 1 = 2041.
int ImaSamplesPerBlock(int block_align, int channels) {
    return (block_align - 4 * channels) * 8 / (4 * channels) + 1;
}

// Two samples per channel sit in the 7-byte header. Example: 1024 bytes mono gives (1024 - 7) * 8
// / 4 + 2 = 2036.
int MsSamplesPerBlock(int block_align, int channels) {
    return (block_align - 7 * channels) * 8 / (4 * channels) + 2;
}

std::vector<std::uint8_t> EncodeImaAdpcm(const PcmSound& sound, int block_align) {
    const int channels = sound.channels;
    const int per_block = ImaSamplesPerBlock(block_align, channels);
    std::vector<std::uint8_t> data;
    std::vector<ImaChannel> coders(static_cast<std::size_t>(channels));
    for (int first = 0; first < sound.Frames(); first += per_block) {
        for (int channel = 0; channel < channels; ++channel) {
            ImaChannel& coder = coders[static_cast<std::size_t>(channel)];
            // The header sample resets the predictor to an exact value, so coding error cannot
            // build up from block to block.
            coder.predictor = SampleAt(sound, first, channel);
            PutU16(data, static_cast<std::uint16_t>(coder.predictor));
            data.push_back(static_cast<std::uint8_t>(coder.index));
            data.push_back(0);
        }
        // Runs of 8 samples per channel, 4 bytes each, low nibble first.
        for (int run = 1; run < per_block; run += 8) {
            for (int channel = 0; channel < channels; ++channel) {
                ImaChannel& coder = coders[static_cast<std::size_t>(channel)];
                for (int pair = 0; pair < 8; pair += 2) {
                    const int low = coder.Encode(SampleAt(sound, first + run + pair, channel));
                    const int high = coder.Encode(SampleAt(sound, first + run + pair + 1, channel));
                    data.push_back(static_cast<std::uint8_t>(low | high << 4));
                }
            }
        }
    }
    return data;
}

// For each block and channel it sets the initial delta, tries every coefficient pair with
// MsBlockError and keeps the lowest error, then writes each header field for all channels before
// the interleaved codes.
std::vector<std::uint8_t> EncodeMsAdpcm(const PcmSound& sound, int block_align) {
    const int channels = sound.channels;
    const int per_block = MsSamplesPerBlock(block_align, channels);
    std::vector<std::uint8_t> data;
    for (int first = 0; first < sound.Frames(); first += per_block) {
        // Fresh coders each block, since an MS block header carries all the state a decoder starts
        // from.
        std::vector<MsChannel> coders(static_cast<std::size_t>(channels));
        for (int channel = 0; channel < channels; ++channel) {
            MsChannel& coder = coders[static_cast<std::size_t>(channel)];
            // Initial delta is a quarter of the gap between the block's second and third frames,
            // at least 16. Example: 0 then 1000 gives 250.
            coder.delta = std::max(16, std::abs(SampleAt(sound, first + 2, channel) -
                                                SampleAt(sound, first + 1, channel)) /
                                           4);
            long long best = std::numeric_limits<long long>::max();
            for (int pair = 0; pair < kMsCoefficientCount; ++pair) {
                const long long error =
                    MsBlockError(sound, first, per_block, channel, pair, coder.delta);
                // Strict less-than keeps the lowest-numbered pair on ties.
                if (error < best) {
                    best = error;
                    coder.coefficient = pair;
                }
            }
            // The header's sample1 is the block's second frame and sample2 its first, matching the
            // coder's most-recent-first order.
            coder.sample1 = SampleAt(sound, first + 1, channel);
            coder.sample2 = SampleAt(sound, first, channel);
        }
        for (const MsChannel& coder : coders) {
            data.push_back(static_cast<std::uint8_t>(coder.coefficient));
        }
        for (const MsChannel& coder : coders) {
            PutU16(data, static_cast<std::uint16_t>(coder.delta));
        }
        for (const MsChannel& coder : coders) {
            PutU16(data, static_cast<std::uint16_t>(coder.sample1));
        }
        for (const MsChannel& coder : coders) {
            PutU16(data, static_cast<std::uint16_t>(coder.sample2));
        }
        // Nibbles high first, the channels taking turns.
        int pending = -1;
        for (int i = 2; i < per_block; ++i) {
            for (int channel = 0; channel < channels; ++channel) {
                const int nibble = coders[static_cast<std::size_t>(channel)].Encode(
                    SampleAt(sound, first + i, channel));
                if (pending < 0) {
                    pending = nibble << 4;
                } else {
                    data.push_back(static_cast<std::uint8_t>(pending | nibble));
                    pending = -1;
                }
            }
        }
        // With an odd number of codes (one channel and an odd per_block) the last byte goes out
        // half filled, with zero in its low nibble.
        if (pending >= 0) {
            data.push_back(static_cast<std::uint8_t>(pending));
        }
    }
    return data;
}

// Adds a bias of 132 to the clipped magnitude, finds the highest set bit from bit 14 down for a
// 3-bit exponent, takes the 4 bits below it as mantissa and inverts the byte. Example: 1000
// becomes 1132, exponent 3, mantissa 1, giving ~0x31 = 0xCE.
std::uint8_t EncodeMuLaw(std::int16_t sample) {
    constexpr int kBias = 0x84;
    constexpr int kClip = 32635;
    int value = sample;
    const int sign = value < 0 ? 0x80 : 0;
    value = std::min(std::abs(value), kClip) + kBias;
    int exponent = 7;
    for (int mask = 0x4000; (value & mask) == 0 && exponent > 0; mask >>= 1) {
        --exponent;
    }
    const int mantissa = (value >> (exponent + 3)) & 0x0F;
    return static_cast<std::uint8_t>(~(sign | exponent << 4 | mantissa));
}

// The sign bit is set for non-negative samples here, and negatives map to -sample - 1 so -32768
// fits; the 12-bit magnitude gets a linear code below 32 and a segment plus 4 bits above, and 0x55
// flips alternate bits. Example: 1000 gives 125, exponent 2, code 0x2F, byte 0xFA.
std::uint8_t EncodeALaw(std::int16_t sample) {
    int value = sample;
    const int sign = value >= 0 ? 0x80 : 0;
    value = std::min(value >= 0 ? value : -value - 1, 32767) >> 3;
    int code = 0;
    if (value < 32) {
        code = value >> 1;
    } else {
        int exponent = 1;
        while (exponent < 7 && value >= (64 << (exponent - 1))) {
            ++exponent;
        }
        code = exponent << 4 | ((value >> exponent) & 0x0F);
    }
    return static_cast<std::uint8_t>((sign | code) ^ 0x55);
}

// The size field counts only body; the pad byte after an odd body lies outside it.
std::vector<std::uint8_t> WavChunk(const char* tag, const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> chunk;
    PutTag(chunk, tag);
    PutU32(chunk, static_cast<std::uint32_t>(body.size()));
    chunk.insert(chunk.end(), body.begin(), body.end());
    if (body.size() % 2 != 0) {
        chunk.push_back(0);
    }
    return chunk;
}

void InsertWavChunk(std::vector<std::uint8_t>& file, std::size_t offset,
                    const std::vector<std::uint8_t>& chunk) {
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(offset), chunk.begin(), chunk.end());
    std::uint32_t riff_size = 0;
    std::memcpy(&riff_size, file.data() + 4, 4);
    // A size of 0 or 0xFFFFFFFF marks an unwritten header and is kept as it is.
    if (riff_size != 0 && riff_size != 0xFFFFFFFF) {
        riff_size = static_cast<std::uint32_t>(file.size() - 8);
        std::memcpy(file.data() + 4, &riff_size, 4);
    }
}

// The RIFF size goes in as 0 and is patched once the image is complete. The format chunk is padded
// to even length but the data is not, since it comes last.
std::vector<std::uint8_t> WriteRawWav(const std::vector<std::uint8_t>& format_chunk,
                                      const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> file;
    PutTag(file, "RIFF");
    PutU32(file, 0);
    PutTag(file, "WAVE");
    PutTag(file, "fmt ");
    PutU32(file, static_cast<std::uint32_t>(format_chunk.size()));
    file.insert(file.end(), format_chunk.begin(), format_chunk.end());
    if (format_chunk.size() % 2 != 0) {
        file.push_back(0);
    }
    PutTag(file, "data");
    PutU32(file, static_cast<std::uint32_t>(data.size()));
    file.insert(file.end(), data.begin(), data.end());
    const auto riff_size = static_cast<std::uint32_t>(file.size() - 8);
    std::memcpy(file.data() + 4, &riff_size, 4);
    return file;
}

// The extensible form appends 22 bytes: valid bits, a channel mask with the lowest `channels` bits
// set (2 channels gives 3), and the sub-format GUID, which begins with the PCM tag 1; 16 + 2 + 22
// = 40 bytes.
std::vector<std::uint8_t> PcmFormatChunk(int channels, int rate, int bits, bool extensible) {
    constexpr int kExtensibleTag = 0xFFFE;
    constexpr int kExtraBytes = 22;
    // The PCM sub-format's GUID after its tag.
    constexpr std::uint8_t kPcmGuidTail[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                             0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    const int align = channels * bits / 8;
    std::vector<std::uint8_t> chunk =
        FormatChunk(extensible ? kExtensibleTag : 1, channels, rate, rate * align, align, bits);
    if (extensible) {
        PutU16(chunk, kExtraBytes);
        PutU16(chunk, static_cast<unsigned>(bits));
        PutU32(chunk, (1u << channels) - 1);
        PutU16(chunk, 1);
        chunk.insert(chunk.end(), std::begin(kPcmGuidTail), std::end(kPcmGuidTail));
    }
    return chunk;
}

// Finds the first "data" tag after the 12-byte header, moves its 32-bit size into the ds64 chunk
// and marks the original field with 0xFFFFFFFF.
std::vector<std::uint8_t> ToRf64(std::vector<std::uint8_t> file) {
    constexpr char kData[] = "data";
    constexpr std::uint32_t kUnwritten = 0xFFFFFFFF;
    const auto data_tag = std::search(file.begin() + 12, file.end(), kData, kData + 4);
    const auto data_size_at = static_cast<std::size_t>(data_tag - file.begin()) + 4;
    std::uint32_t data_size = 0;
    std::memcpy(&data_size, file.data() + data_size_at, 4);
    std::memcpy(file.data() + data_size_at, &kUnwritten, 4);
    std::vector<std::uint8_t> sizes;
    // The RIFF's and the data's sizes, the sample count (left 0) as 64-bit numbers, and no table.
    constexpr std::uint32_t kDs64Bytes = 8 + 28;
    for (const std::uint32_t size :
         {static_cast<std::uint32_t>(file.size() - 8) + kDs64Bytes, data_size, 0u}) {
        PutU32(sizes, size);
        PutU32(sizes, 0);
    }
    PutU32(sizes, 0);
    // InsertWavChunk may rewrite the RIFF size, but 0xFFFFFFFF replaces it just below.
    InsertWavChunk(file, 12, WavChunk("ds64", sizes));
    std::memcpy(file.data(), "RF64", 4);
    std::memcpy(file.data() + 4, &kUnwritten, 4);
    return file;
}

// The LIST insert comes before the size damage, so InsertWavChunk still finds a written RIFF size
// and updates it.
std::vector<std::uint8_t> WriteWav(const PcmSound& sound, const WavOptions& options) {
    const int channels = sound.channels;
    const int rate = sound.rate;
    std::vector<std::uint8_t> format;
    std::vector<std::uint8_t> data;
    switch (options.coding) {
        case WavCoding::kPcm8:
        case WavCoding::kPcm16: {
            const int bits = options.coding == WavCoding::kPcm8 ? 8 : 16;
            const int align = channels * bits / 8;
            format = FormatChunk(1, channels, rate, rate * align, align, bits);
            // A zero extra-size field makes the 18-byte form.
            if (options.long_format) {
                PutU16(format, 0);
            }
            data = PcmData(sound, bits);
            break;
        }
        case WavCoding::kImaAdpcm: {
            const int per_block = ImaSamplesPerBlock(options.block_align, channels);
            // Average bytes per second is rate * block_align / per_block, e.g. 22050 * 1024 / 2041
            // = 11062 in integer division.
            format = FormatChunk(0x11, channels, rate, rate * options.block_align / per_block,
                                 options.block_align, 4);
            // Extra size 2: the samples-per-block field that follows.
            PutU16(format, 2);
            PutU16(format, static_cast<unsigned>(per_block));
            data = EncodeImaAdpcm(sound, options.block_align);
            break;
        }
        case WavCoding::kMsAdpcm: {
            const int per_block = MsSamplesPerBlock(options.block_align, channels);
            format = FormatChunk(2, channels, rate, rate * options.block_align / per_block,
                                 options.block_align, 4);
            // Extra size 32: samples per block, the pair count and seven 4-byte pairs.
            PutU16(format, 4 + 4 * kMsCoefficientCount);
            PutU16(format, static_cast<unsigned>(per_block));
            PutU16(format, kMsCoefficientCount);
            for (const auto& pair : kMsCoefficients) {
                PutU16(format, static_cast<std::uint16_t>(pair[0]));
                PutU16(format, static_cast<std::uint16_t>(pair[1]));
            }
            data = EncodeMsAdpcm(sound, options.block_align);
            break;
        }
        case WavCoding::kALaw:
        case WavCoding::kMuLaw: {
            const bool a_law = options.coding == WavCoding::kALaw;
            // One byte per sample, so align equals the channel count and the average is rate *
            // channels.
            format = FormatChunk(a_law ? 6 : 7, channels, rate, rate * channels, channels, 8);
            PutU16(format, 0);
            data = G711Data(sound, a_law ? EncodeALaw : EncodeMuLaw);
            break;
        }
    }
    std::vector<std::uint8_t> file = WriteRawWav(format, data);
    if (options.list_chunk_size > 0) {
        std::vector<std::uint8_t> list;
        PutTag(list, "LIST");
        PutU32(list, static_cast<std::uint32_t>(options.list_chunk_size));
        // The body is rounded up to even with filler: a size of 5 reserves 6 'x' bytes while the
        // size field still says 5.
        list.resize(list.size() + static_cast<std::size_t>(options.list_chunk_size + 1) / 2 * 2,
                    'x');
        // Just past the padded format chunk, where the data chunk's header starts: 12 for the
        // RIFF/WAVE header, 8 for the fmt header.
        const std::size_t data_at = 12 + 8 + format.size() + format.size() % 2;
        InsertWavChunk(file, data_at, list);
    }
    if (options.sizes != WavSizes::kWritten) {
        const std::uint32_t unwritten = options.sizes == WavSizes::kPiped ? 0xFFFFFFFF : 0;
        std::memcpy(file.data() + 4, &unwritten, 4);
        // The data chunk comes last and is unpadded, so its size field sits 4 bytes before its
        // body, with or without the LIST chunk.
        std::memcpy(file.data() + static_cast<std::ptrdiff_t>(file.size() - data.size() - 4),
                    &unwritten, 4);
    }
    return file;
}

}  // namespace tools
