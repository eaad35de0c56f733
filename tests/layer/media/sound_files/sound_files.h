#pragma once

// Decoding sound file images whole in tests, and the outside tools (sox, lame) that give
// second opinions and MP3 files of our tones.

#include <cstdint>
#include <string>
#include <vector>

#include "layer/media/sound_files/pcm_decoder.h"
#include "tools/lib/media_writers/sound_tones.h"

namespace test {

using SoundBytes = std::vector<std::uint8_t>;

struct DecodedSound {
    int result = -1;
    layer::WaveFormat format;
    std::vector<std::uint8_t> pcm;

    // The PCM as 16-bit samples.
    std::vector<std::int16_t> Samples() const;
};

// Opens a PcmDecoder over the image in a memory stream and decodes it whole.
DecodedSound DecodeWhole(const SoundBytes& image);

// A PcmDecoder over an image it keeps, closed with the object.
class OpenDecoder {
  public:
    explicit OpenDecoder(const SoundBytes& image);
    ~OpenDecoder();
    OpenDecoder(const OpenDecoder&) = delete;
    OpenDecoder& operator=(const OpenDecoder&) = delete;

    int result() const { return result_; }
    layer::PcmDecoder& decoder() { return decoder_; }
    // Reads up to `count` bytes.
    std::vector<std::uint8_t> Read(int count);

  private:
    SoundBytes image_;
    layer::StreamValue stream_ = 0;
    layer::PcmDecoder decoder_;
    int result_ = -1;
};

// A stream over a file image followed by `tail` more bytes, zeros or junk made from their
// offsets as they are read, so that a gigabyte of them costs no memory; it counts the bytes
// read through it.
class TailedStream {
  public:
    enum class Tail { kZeros, kJunk };

    TailedStream(const SoundBytes& image, std::int64_t tail, Tail kind);
    TailedStream(const TailedStream&) = delete;
    TailedStream& operator=(const TailedStream&) = delete;

    layer::BoundStream stream();
    std::int64_t bytes_read() const { return bytes_read_; }

  private:
    static TailedStream& Of(layer::StreamValue stream);
    static std::int64_t Tell(layer::StreamValue stream);
    static int Seek(std::int64_t offset, int origin, layer::StreamValue stream);
    static int Read(void* destination, int element_size, int count, layer::StreamValue stream);
    static int Eof(layer::StreamValue stream);
    static int Idle(layer::StreamValue stream);
    static int Close(layer::StreamValue stream);

    SoundBytes image_;
    std::int64_t size_;
    Tail kind_;
    std::int64_t position_ = 0;
    int end_ = 0;
    std::int64_t bytes_read_ = 0;
};

// The file decoded by sox to 16-bit samples; empty when sox fails.
std::vector<std::int16_t> DecodeWithSox(const SoundBytes& file, const std::string& type);
// Our tone encoded by lame at a constant bit rate; empty when lame fails.
SoundBytes EncodeWithLame(const tools::PcmSound& sound, int kilobits);

// The root mean square of the difference, over the shorter length.
double RmsDifference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b);

}  // namespace test
