#pragma once

// RIFF/WAVE files of our own tones: PCM and the compressed codings the player decodes. Each
// gives the whole file image.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/media_writers/sound_tones.h"

namespace tools {

enum class WavCoding {
    kPcm8,
    kPcm16,
    kImaAdpcm,
    kMsAdpcm,
    kALaw,
    kMuLaw,
};

// The RIFF's and the data chunk's sizes: written, or as a writer that never came back to write
// them leaves them: 0xFFFFFFFF (a file written to a pipe) or 0.
enum class WavSizes {
    kWritten,
    kPiped,
    kZero,
};

struct WavOptions {
    WavCoding coding = WavCoding::kPcm16;
    // PCM: an 18-byte "fmt " chunk (with its extra size) in place of the 16-byte one.
    bool long_format = false;
    // ADPCM: bytes per block (per channel block for IMA and MS: the whole block).
    int block_align = 1024;
    // A chunk of this odd size placed between "fmt " and "data" (0: none).
    int list_chunk_size = 0;
    WavSizes sizes = WavSizes::kWritten;
};

std::vector<std::uint8_t> WriteWav(const PcmSound& sound, const WavOptions& options = {});

// A RIFF/WAVE image with the given "fmt " chunk bytes and data bytes, as they stand.
std::vector<std::uint8_t> WriteRawWav(const std::vector<std::uint8_t>& format_chunk,
                                      const std::vector<std::uint8_t>& data);

// A PCM "fmt " chunk of any channels and bits: the 16-byte form, or the 40-byte extensible one
// (format tag 0xFFFE with PCM as its sub-format) that writers use past 2 channels or 16 bits.
std::vector<std::uint8_t> PcmFormatChunk(int channels, int rate, int bits, bool extensible);
// The RIFF/WAVE image as an RF64 file: "RF64" and the RIFF's and the data's sizes 0xFFFFFFFF,
// with a "ds64" chunk first that holds them.
std::vector<std::uint8_t> ToRf64(std::vector<std::uint8_t> file);

// A chunk of `tag` holding `body`, padded to an even length.
std::vector<std::uint8_t> WavChunk(const char* tag, const std::vector<std::uint8_t>& body);
// Puts a chunk into a RIFF/WAVE image at `offset` (12: before every other chunk); the RIFF size
// is made to count it, unless it was left unwritten (0 or 0xFFFFFFFF).
void InsertWavChunk(std::vector<std::uint8_t>& file, std::size_t offset,
                    const std::vector<std::uint8_t>& chunk);

// The codings one by one; their results are the data chunk's bytes.
std::vector<std::uint8_t> EncodeImaAdpcm(const PcmSound& sound, int block_align);
std::vector<std::uint8_t> EncodeMsAdpcm(const PcmSound& sound, int block_align);
std::uint8_t EncodeALaw(std::int16_t sample);
std::uint8_t EncodeMuLaw(std::int16_t sample);

int ImaSamplesPerBlock(int block_align, int channels);
int MsSamplesPerBlock(int block_align, int channels);

}  // namespace tools
