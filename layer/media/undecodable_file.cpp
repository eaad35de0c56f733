// Files that exist but do not decode: told apart by their signature and named on standard
// error, so that a damaged picture or sound is not just missing from the game without a word.
#include "layer/media/undecodable_file.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "layer/core/files/file_operation_table.h"
#include "layer/core/files/stream_functions.h"
#include "layer/core/layer_api.h"
#include "layer/core/routines/text_format.h"
#include "layer/media/image_files/image_loaders.h"
#include "layer/media/images/image_creation.h"
#include "layer/media/midi/kept_midi_file.h"
#include "layer/media/movies/movie_handles.h"
#include "layer/media/sound_files/pcm_decoder.h"
#include "layer/media/tracked_block.h"
#include "layer/media/undecodable_file_texts.h"

namespace layer {
namespace {

// The mark a format is known by: the bytes expected at `offset` from the file's start, and the
// format's name as printed in a report.
struct Signature {
    std::size_t offset;
    std::span<const std::uint8_t> bytes;
    const char* format;
};

// Enough of a file's start to hold every signature below.
constexpr int kSignatureBytes = 16;

constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
constexpr std::uint8_t kBmp[] = {'B', 'M'};
constexpr std::uint8_t kDds[] = {'D', 'D', 'S', ' '};
constexpr std::uint8_t kBgra[] = {'B', 'G', 'R', 'A'};
constexpr std::uint8_t kWave[] = {'W', 'A', 'V', 'E'};
constexpr std::uint8_t kOgg[] = {'O', 'g', 'g', 'S'};
constexpr std::uint8_t kId3[] = {'I', 'D', '3'};
constexpr std::uint8_t kMidi[] = {'M', 'T', 'h', 'd'};
constexpr std::uint8_t kRmid[] = {'R', 'M', 'I', 'D'};

// Checked in order, and the first match names the format.
constexpr Signature kImageSignatures[] = {
    {0, kPng, "PNG"}, {0, kJpeg, "JPEG"}, {0, kBmp, "BMP"}, {0, kDds, "DDS"}, {0, kBgra, "BGRA"},
};

// A WAV file's form type follows "RIFF" and the size.
constexpr Signature kSoundSignatures[] = {
    {8, kWave, "WAV"},
    {0, kOgg, "Ogg Vorbis"},
    {0, kId3, "MP3"},
};

// Only the Ogg page mark, for the image-or-movie path, where an Ogg file is reported as a damaged
// movie rather than as a sound.
constexpr Signature kOggPage{0, kOgg, "Ogg"};
// A standard MIDI file, bare or as an RMID file's form type.
constexpr Signature kMidiSignatures[] = {{0, kMidi, "MIDI"}, {8, kRmid, "MIDI"}};

// True only when the file is long enough to hold the whole mark at its offset, so a short head is
// never compared past its size; e.g. 10 bytes cannot match the WAV mark, which needs 8 + 4 = 12.
bool Begins(const std::uint8_t* bytes, std::size_t size, const Signature& signature) {
    return size >= signature.offset + signature.bytes.size() &&
           std::memcmp(bytes + signature.offset, signature.bytes.data(), signature.bytes.size()) ==
               0;
}

// An MPEG audio frame's sync, as a file without a tag begins.
bool BeginsWithMpegFrame(const std::uint8_t* bytes, std::size_t size) {
    // Two bytes must be there before the sync test is asked.
    return size >= 2 && IsMpegFrameSync(bytes);
}

// The first matching signature's format name, or nullptr when none matches.
template <std::size_t N>
const char* FormatOf(const Signature (&signatures)[N], const std::uint8_t* bytes,
                     std::size_t size) {
    for (const Signature& signature : signatures) {
        if (Begins(bytes, size, signature)) {
            return signature.format;
        }
    }
    return nullptr;
}

constexpr std::size_t kReasonCapacity = 256;

// Puts `name` into `format` through FormatText, in a stack buffer of kReasonCapacity bytes, then
// copies the text into the returned string.
std::string Damaged(const char* format, const char* name) {
    char reason[kReasonCapacity];
    FormatText(reason, sizeof reason, format, name);
    return reason;
}

bool DecodesAsImage(const void* image, int size) {
    const StreamValue value = OpenMemoryStream(image, size);
    // A memory stream that cannot be opened counts as decoding, so no report is printed for it.
    if (value == 0) {
        return true;
    }
    GraphImage decoded;
    const bool decodes =
        DecodeImageFromStream(BoundStream{*GetMemoryStreamFunctions(), value}, &decoded) == 0;
    // The decoded image is freed whether or not decoding succeeded; only the result code is kept.
    FreeGraphImage(&decoded);
    CloseMemoryStream(value);
    return decodes;
}

// Decoded whole, as a sound played from memory is: at least one block of PCM.
bool DecodesAsSound(const void* image, int size) {
    const StreamValue value = OpenMemoryStream(image, size);
    if (value == 0) {
        return true;
    }
    PcmDecoder decoder;
    bool decodes = false;
    if (OpenPcmDecoder(BoundStream{*GetMemoryStreamFunctions(), value}, &decoder) == 0) {
        WaveFormat format;
        std::uint8_t* pcm = nullptr;
        int pcm_size = 0;
        if (DecodeWholePcm(&decoder, &format, &pcm, &pcm_size) == 0) {
            // The TrackedBlock takes the decoded PCM and frees it when this block ends; only its
            // size is looked at.
            const TrackedBlock owned = TrackedBlock::Adopt(pcm);
            // At least one whole block is needed: with a block_align of 4, 3 bytes of PCM do not
            // count as decoding.
            decodes = pcm_size >= format.block_align;
        }
        // Closed only when it was opened.
        ClosePcmDecoder(&decoder);
    }
    CloseMemoryStream(value);
    return decodes;
}

bool Decodes(int kind, const void* image, int size) {
    switch (kind) {
        case kImageFile:
            return DecodesAsImage(image, size);
        case kSoundFile:
            return DecodesAsSound(image, size);
        case kMidiFile:
            return MakesWholeMidiFile(static_cast<const std::uint8_t*>(image),
                                      static_cast<std::size_t>(size));
        // Other kinds are never reported.
        default:
            return true;
    }
}

void PrintUndecodableFile(const char* path, const std::string& reason) {
    PrintConsoleText((std::string(path) + ": " + reason + "\n").c_str());
}

}  // namespace

// A recognised mark gives the "damaged" text naming the format, and no mark gives the "not a ..."
// text; any kind other than sound or MIDI is judged as an image.
std::string UndecodableReason(int kind, const std::uint8_t* bytes, std::size_t size) {
    if (kind == kSoundFile) {
        const char* format = FormatOf(kSoundSignatures, bytes, size);
        // An MP3 without a tag starts straight with a frame sync, which the table cannot hold, so
        // it is tried after the table.
        if (format == nullptr && BeginsWithMpegFrame(bytes, size)) {
            format = "MP3";
        }
        return format != nullptr ? Damaged(kDamagedSoundFormat, format) : kNotASoundText;
    }
    if (kind == kMidiFile) {
        return FormatOf(kMidiSignatures, bytes, size) != nullptr ? kDamagedMidiFileText
                                                                 : kNotAMidiFileText;
    }
    const char* format = FormatOf(kImageSignatures, bytes, size);
    return format != nullptr ? Damaged(kDamagedImageFormat, format) : kNotAnImageText;
}

void NameUndecodableImageOrMovie(const char* path) {
    std::uint8_t head[kSignatureBytes] = {};
    // An unopened file leaves size 0, so no mark matches and the image reason is "not an image".
    int size = 0;
    if (const FileHandle file = DispatchFileOpen(path, 0, 1, 0); file != 0) {
        size = DispatchFileRead(head, 1, kSignatureBytes, file);
        DispatchFileClose(file);
    }
    // A negative read count becomes 0.
    const auto bytes = static_cast<std::size_t>(std::max(size, 0));
    if (Begins(head, bytes, kOggPage)) {
        PrintUndecodableFile(path, kDamagedMovieText);
    } else if (FormatOf(kImageSignatures, head, bytes) == nullptr && !LastMovieRefusal().empty()) {
        PrintUndecodableFile(path, Damaged(kNotAMovieFormat, LastMovieRefusal().c_str()));
    } else {
        PrintUndecodableFile(path, UndecodableReason(kImageFile, head, bytes));
    }
}

// Returns 1 only when a report was printed; a null path, a negative size or a null image with a
// nonzero size returns 0 without decoding.
int NameUndecodableFile(const char* path, int kind, const void* image, int size) {
    if (path == nullptr || (image == nullptr && size != 0) || size < 0 ||
        Decodes(kind, image, size)) {
        return 0;
    }
    PrintUndecodableFile(path, UndecodableReason(kind, static_cast<const std::uint8_t*>(image),
                                                 static_cast<std::size_t>(size)));
    return 1;
}

}  // namespace layer
