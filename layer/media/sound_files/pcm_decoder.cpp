/*
 * Puts one interface over all the sound readers. Opening tries each entry of kReaders in turn from
 * stream offset 0 and keeps the first that accepts. Reads copy from an output buffer that the
 * chosen reader's produce function refills each time it runs empty, and the PCM byte position
 * advances with them. Seeking and closing dispatch through the same table by `decoder->kind`, so a
 * reader's open must leave `kind` naming an entry with its own functions. Length and whole-source
 * decoding also branch on `kind`, and plain PCM is read straight from the stream.
 */
#include "layer/media/sound_files/pcm_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "layer/core/memory/tracked_memory.h"
#include "layer/media/little_endian.h"
#include "layer/media/sound/sound_system.h"
#include "layer/media/sound_files/pcm_converter.h"
#include "layer/media/sound_files/wave_chunks.h"
#include "layer/media/tracked_block.h"

namespace layer {
namespace {

// A seek this close to the position is not worth making.
constexpr int kSeekSlack = 15;

// The functions one source kind supplies: `open` returns 0 to accept, `produce` fills the output
// buffer and returns -1 at the end, `seek` takes a PCM byte target.
struct Reader {
    int (*open)(PcmDecoder*);
    int (*produce)(PcmDecoder*);
    void (*seek)(PcmDecoder*, int target);
    void (*close)(PcmDecoder*);
};

void SeekOggTarget(PcmDecoder* decoder, int target) {
    // Vorbis seeks by sample: a byte target of 40000 with a block_align of 4 becomes sample 10000.
    SeekOggVorbis(decoder, target / decoder->output.block_align);
}

void CloseNothing(PcmDecoder*) {}

// By PcmDecoderKind, in the order the opening tries them (MP3 last, converted like WAV data).
constexpr int kWaveReaders = 2;
constexpr int kMp3Reader = 3;
// The index is both the try order and the `kind` value; the MP3 entry reuses the converted-data
// functions.
constexpr Reader kReaders[] = {
    {OpenPcmWave, ReadPcmBlock, SeekPcmData, CloseNothing},
    {OpenAcmWave, ConvertAcmBlock, SeekAcmData, CloseAcmDecoder},
    {OpenOggVorbis, DecodeOggBlock, SeekOggTarget, CloseOggVorbis},
    {OpenMp3, ConvertAcmBlock, SeekAcmData, CloseAcmDecoder},
};

const Reader& ReaderOf(const PcmDecoder* decoder) {
    return kReaders[decoder->kind];
}

// True when the stream is a WAV file whose format is MPEG audio.
bool StatesMpegData(const BoundStream& stream) {
    WaveChunks chunks;
    std::uint8_t tag[2];
    if (!StreamSeek(stream, 0, 0) || !WalkWaveChunks(stream, &chunks) ||
        chunks.format_size < static_cast<int>(sizeof tag) ||
        !StreamSeek(stream, chunks.format_position, 0) ||
        !StreamReadBytes(stream, tag, sizeof tag)) {
        return false;
    }
    const std::uint16_t format_tag = ReadLe16(tag);
    return format_tag == kMpegTag || format_tag == kMpegLayer3Tag;
}

// A WAV file is judged by the WAV readers alone: sample data they refuse may hold bytes the later
// readers would take for MPEG frames or Ogg pages. Only MPEG audio the file states is also read
// by the MP3 reader, which takes its frames where the compressed-WAV reader refused its format
// block.
bool MayTry(const BoundStream& stream, bool wave_file, int reader) {
    // In a WAV file, readers 0 and 1 are always tried, Ogg never, and MP3 only when the format tag
    // is MPEG; any other file tries all four.
    return !wave_file || reader < kWaveReaders || (reader == kMp3Reader && StatesMpegData(stream));
}

}  // namespace

int OpenPcmDecoder(const BoundStream& stream, PcmDecoder* decoder) {
    decoder->vorbis_copy_selector = sound_system.vorbis_copy_selector;
    decoder->stream = stream;
    decoder->spare_target = 0;
    const bool wave_file = BeginsAsWaveFile(stream);
    const Reader* accepted = nullptr;
    for (int reader = 0; reader < static_cast<int>(std::size(kReaders)); ++reader) {
        // Every attempt starts at offset 0; a failed seek skips that reader.
        if (MayTry(stream, wave_file, reader) && StreamSeek(stream, 0, 0) &&
            kReaders[reader].open(decoder) == 0) {
            accepted = &kReaders[reader];
            break;
        }
    }
    if (accepted == nullptr) {
        return -1;
    }
    // `open` stays 0 until the buffer exists, so after a failed open, reads and close refuse the
    // decoder.
    decoder->open = 0;
    decoder->end = 0;
    decoder->output_buffer = static_cast<std::uint8_t*>(
        AllocTracked(static_cast<std::size_t>(decoder->output_size), __FILE__, __LINE__));
    if (decoder->output_buffer == nullptr) {
        // The accepted reader's own close releases what its open took.
        accepted->close(decoder);
        return -1;
    }
    decoder->valid = 0;
    decoder->read_offset = 0;
    decoder->position = 0;
    decoder->open = 1;
    return 0;
}

int ClosePcmDecoder(PcmDecoder* decoder) {
    if (decoder->open == 0) {
        return -1;
    }
    FreeTracked(decoder->output_buffer);
    decoder->output_buffer = nullptr;
    ReaderOf(decoder).close(decoder);
    decoder->open = 0;
    return 0;
}

int ReadPcmDecoder(PcmDecoder* decoder, void* destination, int count) {
    if (decoder->open == 0) {
        return -1;
    }
    auto* out = static_cast<std::uint8_t*>(destination);
    int delivered = 0;
    while (decoder->end == 0 && count > 0) {
        // Refilled only once drained, so `read_offset` starts over at the buffer's start.
        if (decoder->valid == 0) {
            decoder->read_offset = 0;
            if (ReaderOf(decoder).produce(decoder) == -1) {
                // The end flag sticks: later reads deliver 0 until a seek clears it.
                decoder->end = 1;
                break;
            }
        }
        const int bytes = std::min(count, decoder->valid);
        std::memcpy(out, decoder->output_buffer + decoder->read_offset,
                    static_cast<std::size_t>(bytes));
        decoder->position += bytes;
        decoder->read_offset += bytes;
        decoder->valid -= bytes;
        out += bytes;
        count -= bytes;
        delivered += bytes;
    }
    return delivered;
}

int SeekPcmDecoder(PcmDecoder* decoder, int sample) {
    const int target = sample * decoder->output.block_align;
    // With a block_align of 4, a position of 400 and sample 103, the target is 412, which is 12
    // bytes away, so nothing moves and reads go on from 400.
    if (std::abs(target - decoder->position) <= kSeekSlack) {
        return 0;
    }
    decoder->end = 0;
    ReaderOf(decoder).seek(decoder, target);
    return 0;
}

int GetPcmDecoderFormat(const PcmDecoder* decoder, WaveFormat* format) {
    *format = decoder->output;
    return 0;
}

int GetPcmDecoderLength(PcmDecoder* decoder) {
    switch (decoder->kind) {
        case kPcmDecoderConverted:
            // A known sample count gives the exact length; otherwise the estimate from the
            // compressed size is used, capped to an int.
            if (decoder->total_samples >= 0) {
                return decoder->total_samples * decoder->output.block_align;
            }
            return static_cast<int>(std::min<std::int64_t>(
                EstimatePcmBytes(decoder->main_converter, decoder->compressed_size), 0x7FFFFFFF));
        case kPcmDecoderOggVorbis:
            // Ogg gives its capacity, one second of headroom over the stated length, so the buffer
            // can hold a stream longer than stated.
            return GetOggPcmCapacity(decoder);
        default:
            return decoder->data_size;
    }
}

int DecodeWholePcm(PcmDecoder* decoder, WaveFormat* format, std::uint8_t** pcm, int* size) {
    const int length = GetPcmDecoderLength(decoder);
    // At least one byte, so an empty source still gets a block to return.
    TrackedBlock memory = TrackedBlock::Allocate(static_cast<std::size_t>(std::max(length, 1)));
    if (!memory) {
        return -1;
    }
    SeekPcmDecoder(decoder, 0);
    // Plain PCM is read from the data offset in one call, bypassing the output buffer; a failed
    // seek or read leaves a size of 0.
    if (decoder->kind == kPcmDecoderPcm) {
        const int read =
            StreamSeek(decoder->stream, decoder->data_offset, 0)
                ? decoder->stream.functions.read(memory.get(), 1, length, decoder->stream.stream)
                : 0;
        *size = std::max(read, 0);
    } else {
        *size = ReadPcmDecoder(decoder, memory.get(), length);
    }
    *format = decoder->output;
    *pcm = memory.Release();
    return 0;
}

}  // namespace layer
