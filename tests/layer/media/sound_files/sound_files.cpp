/*
 * Gives tests a whole-file decode through the PCM decoder, a stream with a long generated tail,
 * outside tools for reference decodes and MP3 input, and a sample comparison. DecodeWhole builds
 * an OpenDecoder, which copies the image, opens a memory stream over that copy and opens the
 * decoder on it. TailedStream hands out a static table of callbacks that get the object back from
 * the stream value and serve bytes from its own position. DecodeWithSox and EncodeWithLame write
 * their input under a temporary tree, run the tool through the shell, and read the output file
 * back.
 */
#include "tests/layer/media/sound_files/sound_files.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "layer/core/files/stream_functions.h"
#include "layer/core/memory/tracked_memory.h"
#include "tests/support/temp_tree.h"
#include "tools/lib/media_writers/wav_writer.h"

namespace test {
namespace {

// A file that cannot be opened gives an empty vector, because the iterator starts at end of
// stream.
SoundBytes ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return SoundBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Run(const std::string& command) {
    // Succeeds only when the shell reports exit status zero; the tool's output and errors are
    // discarded.
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

std::vector<std::int16_t> DecodedSound::Samples() const {
    // An odd trailing byte is dropped, so 5 bytes give 2 samples; bytes are copied in host order.
    // The guard skips memcpy when there is nothing to copy.
    std::vector<std::int16_t> samples(pcm.size() / 2);
    if (!samples.empty())
        std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
    return samples;
}

DecodedSound DecodeWhole(const SoundBytes& image) {
    DecodedSound decoded;
    OpenDecoder open(image);
    decoded.result = open.result();
    // A failed open returns its code with pcm empty and format left as constructed.
    if (decoded.result != 0) {
        return decoded;
    }
    std::uint8_t* pcm = nullptr;
    int size = 0;
    decoded.result = layer::DecodeWholePcm(&open.decoder(), &decoded.format, &pcm, &size);
    if (decoded.result == 0) {
        // The decoder's buffer comes from tracked memory, so it is copied into the vector and then
        // released with FreeTracked; this runs only when decoding succeeded.
        decoded.pcm.assign(pcm, pcm + size);
        layer::FreeTracked(pcm);
    }
    return decoded;
}

OpenDecoder::OpenDecoder(const SoundBytes& image) : image_(image) {
    // The stream points into the member copy image_, which is initialised first, so the bytes stay
    // valid for as long as the decoder does; copying is deleted for the same reason.
    stream_ = layer::OpenMemoryStream(image_.data(), static_cast<std::int64_t>(image_.size()));
    result_ = layer::OpenPcmDecoder(layer::BoundStream{*layer::GetMemoryStreamFunctions(), stream_},
                                    &decoder_);
}

OpenDecoder::~OpenDecoder() {
    // The decoder is closed before the stream it reads from. Both closes run even when the open
    // failed.
    layer::ClosePcmDecoder(&decoder_);
    layer::CloseMemoryStream(stream_);
}

std::vector<std::uint8_t> OpenDecoder::Read(int count) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    const int read = layer::ReadPcmDecoder(&decoder_, bytes.data(), count);
    // A negative return is taken as zero bytes, so a failed read gives an empty vector.
    bytes.resize(static_cast<std::size_t>(std::max(read, 0)));
    return bytes;
}

TailedStream::TailedStream(const SoundBytes& image, std::int64_t tail, Tail kind)
    : image_(image), size_(static_cast<std::int64_t>(image.size()) + tail), kind_(kind) {}

layer::BoundStream TailedStream::stream() {
    // One static table serves every instance, and the instance travels as the stream value. The
    // object must therefore stay alive while the bound stream is used, and Close does nothing to
    // it.
    static constexpr layer::StreamFunctions kFunctions = {Tell, Seek, Read, Eof, Idle, Close};
    return layer::BoundStream{kFunctions, reinterpret_cast<layer::StreamValue>(this)};
}

TailedStream& TailedStream::Of(layer::StreamValue stream) {
    return *reinterpret_cast<TailedStream*>(stream);
}

std::int64_t TailedStream::Tell(layer::StreamValue stream) {
    return Of(stream).position_;
}

int TailedStream::Seek(std::int64_t offset, int origin, layer::StreamValue stream) {
    TailedStream& tailed = Of(stream);
    // Origins 0, 1 and 2 count from the start, the current position and the end.
    const std::int64_t bases[] = {0, tailed.position_, tailed.size_};
    if (origin < 0 || origin > 2) {
        return -1;
    }
    // A target outside the stream is clamped, not refused: -5 from the start lands at 0, and
    // anything past the end lands at size_. A seek also clears the end flag.
    tailed.position_ = std::clamp<std::int64_t>(bases[origin] + offset, 0, tailed.size_);
    tailed.end_ = 0;
    return 0;
}

int TailedStream::Read(void* destination, int element_size, int count, layer::StreamValue stream) {
    TailedStream& tailed = Of(stream);
    if (element_size <= 0 || count <= 0) {
        return 0;
    }
    // Only whole elements are served. With 10 bytes left and an element size of 4, two elements (8
    // bytes) are read and 2 bytes stay unread.
    const std::int64_t whole =
        std::min<std::int64_t>(count, (tailed.size_ - tailed.position_) / element_size);
    auto* out = static_cast<std::uint8_t*>(destination);
    const std::int64_t bytes = whole * element_size;
    // For example, an image of 100 bytes, a position of 96 and an 8-byte read give 4 bytes from
    // the image and 4 from the tail.
    const std::int64_t image = static_cast<std::int64_t>(tailed.image_.size());
    // The image's bytes, then the tail's: zeros at once, junk byte by byte.
    const std::int64_t from_image = std::clamp<std::int64_t>(image - tailed.position_, 0, bytes);
    // Taking min(position, image) keeps the start iterator inside the image when the position is
    // past it; from_image is then zero.
    std::copy_n(
        tailed.image_.begin() + static_cast<std::ptrdiff_t>(std::min(tailed.position_, image)),
        from_image, out);
    std::fill(out + from_image, out + bytes, 0);
    // Each junk byte depends only on its absolute offset, so how the reads are split makes no
    // difference to the bytes.
    for (std::int64_t i = from_image; tailed.kind_ == Tail::kJunk && i < bytes; ++i) {
        // A mix of the offset's bits: the same junk at every read.
        std::uint64_t mixed =
            static_cast<std::uint64_t>(tailed.position_ + i) * 0x9E3779B97F4A7C15u;
        mixed ^= mixed >> 31;
        mixed *= 0xBF58476D1CE4E5B9u;
        out[i] = static_cast<std::uint8_t>(mixed >> 56);
    }
    // bytes_read_ counts the tail as well, so a test can see how far into the tail a reader went.
    tailed.position_ += whole * element_size;
    tailed.bytes_read_ += whole * element_size;
    if (whole < count) {
        // A short read sets end_. Eof then reports -1 until the next Seek clears the flag.
        tailed.end_ = 1;
    }
    return static_cast<int>(whole);
}

int TailedStream::Eof(layer::StreamValue stream) {
    return Of(stream).end_ != 0 ? -1 : 0;
}

int TailedStream::Idle(layer::StreamValue) {
    // Idle always answers 1.
    return 1;
}

int TailedStream::Close(layer::StreamValue) {
    return 0;
}

std::vector<std::int16_t> DecodeWithSox(const SoundBytes& file, const std::string& type) {
    const TempTree tree;
    const std::filesystem::path in =
        tree.write("in." + type, std::string(file.begin(), file.end()));
    const std::filesystem::path out = tree.path("out.raw");
    // sox converts to headerless signed 16-bit samples. On failure the empty vector looks the same
    // as a file with no samples.
    if (!Run("sox " + in.string() + " -t raw -e signed-integer -b 16 " + out.string())) {
        return {};
    }
    const SoundBytes raw = ReadFileBytes(out);
    std::vector<std::int16_t> samples(raw.size() / 2);
    // An odd trailing byte of the output is dropped.
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    return samples;
}

SoundBytes EncodeWithLame(const tools::PcmSound& sound, int kilobits) {
    const TempTree tree;
    // The tone is written as WAV first because lame is given a file path.
    const SoundBytes wav = tools::WriteWav(sound);
    const std::filesystem::path in = tree.write("in.wav", std::string(wav.begin(), wav.end()));
    const std::filesystem::path out = tree.path("out.mp3");
    if (!Run("lame --quiet --cbr -b " + std::to_string(kilobits) + " " + in.string() + " " +
             out.string())) {
        return {};
    }
    return ReadFileBytes(out);
}

double RmsDifference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    const std::size_t count = std::min(a.size(), b.size());
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double difference = static_cast<double>(a[i]) - b[i];
        sum += difference * difference;
    }
    // Only the overlapping prefix counts. {0,3} against {4,3,9} uses 2 samples with a sum of 16,
    // giving sqrt(8) ≈ 2.83. Two empty vectors give 0.
    return count == 0 ? 0 : std::sqrt(sum / static_cast<double>(count));
}

}  // namespace test
