/*
 * Encodes interleaved 16-bit PCM into an Ogg Vorbis file held in memory. Encoder owns the
 * libvorbis and libogg states. WriteOggVorbis sets them up, writes the three header packets onto
 * pages of their own, and feeds the samples in chunks of up to 1024 frames, calling Drain after
 * each chunk to turn finished blocks into packets and pages. A final empty write ends the stream,
 * and a last flush emits the page still pending. A positive page_frames forces page ends at
 * regular sample positions.
 */
#include "tools/lib/media_writers/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace tools {
namespace {

constexpr int kFramesPerWrite = 1024;

struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // Set only once the dsp, block and stream states exist, so the destructor clears those states
    // only after a successful set-up.
    bool started = false;
    // A page ends once a packet reaches this sample frame (0: the stream's own page breaks).
    ogg_int64_t page_end = 0;
    // Step between forced page ends; 0 or less leaves the paging to libogg.
    int page_frames = 0;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (started) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

void AppendPage(const ogg_page& page, std::vector<std::uint8_t>& out) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Moves every finished packet into the stream and every full page into the file.
void Drain(Encoder& encoder, std::vector<std::uint8_t>& out) {
    ogg_packet packet;
    ogg_page page;
    // Each ready block is analysed and passed through the bitrate manager, which can hand back
    // zero or more packets.
    while (vorbis_analysis_blockout(&encoder.dsp, &encoder.block) == 1) {
        vorbis_analysis(&encoder.block, nullptr);
        vorbis_bitrate_addblock(&encoder.block);
        while (vorbis_bitrate_flushpacket(&encoder.dsp, &packet) != 0) {
            ogg_stream_packetin(&encoder.stream, &packet);
            // Example with page_frames 4096: page_end starts at 4096, so a packet reaching granule
            // 4500 flushes the page even if it is short.
            const bool page_ends = encoder.page_frames > 0 && packet.granulepos >= encoder.page_end;
            while ((page_ends ? ogg_stream_flush(&encoder.stream, &page)
                              : ogg_stream_pageout(&encoder.stream, &page)) != 0) {
                AppendPage(page, out);
            }
            // A packet can cross several steps: with granule 9000, page_end goes from 4096 to
            // 12288.
            while (page_ends && encoder.page_end <= packet.granulepos) {
                encoder.page_end += encoder.page_frames;
            }
        }
    }
}

}  // namespace

std::vector<std::uint8_t> WriteOggVorbis(const PcmSound& sound, float quality, int page_frames) {
    Encoder encoder;
    encoder.page_frames = page_frames;
    encoder.page_end = page_frames;
    std::vector<std::uint8_t> out;
    // The quality, rate or channel count was refused, so the result is empty.
    if (vorbis_encode_init_vbr(&encoder.info, sound.channels, sound.rate, quality) != 0) {
        return out;
    }
    vorbis_comment_add_tag(&encoder.comment, "ENCODER", "qvarn tools");
    vorbis_analysis_init(&encoder.dsp, &encoder.info);
    vorbis_block_init(&encoder.dsp, &encoder.block);
    // The stream serial number is fixed at 1.
    ogg_stream_init(&encoder.stream, 1);
    encoder.started = true;

    ogg_packet identification;
    ogg_packet comments;
    ogg_packet codebooks;
    vorbis_analysis_headerout(&encoder.dsp, &encoder.comment, &identification, &comments,
                              &codebooks);
    ogg_stream_packetin(&encoder.stream, &identification);
    ogg_stream_packetin(&encoder.stream, &comments);
    ogg_stream_packetin(&encoder.stream, &codebooks);
    ogg_page page;
    // Flushing here makes the audio begin on a fresh page after the headers.
    while (ogg_stream_flush(&encoder.stream, &page) != 0) {
        AppendPage(page, out);
    }

    const int frames = sound.Frames();
    for (int first = 0; first < frames; first += kFramesPerWrite) {
        const int count = std::min(kFramesPerWrite, frames - first);
        float** buffers = vorbis_analysis_buffer(&encoder.dsp, count);
        for (int frame = 0; frame < count; ++frame) {
            for (int channel = 0; channel < sound.channels; ++channel) {
                // Samples are interleaved by channel and scaled to floats in [-1, 1): -32768 gives
                // -1.0.
                buffers[channel][frame] = sound.samples[static_cast<std::size_t>(
                                              (first + frame) * sound.channels + channel)] /
                                          32768.0f;
            }
        }
        vorbis_analysis_wrote(&encoder.dsp, count);
        Drain(encoder, out);
    }
    // Writing zero frames marks the end of the input, so the remaining blocks and the last packet
    // come out.
    vorbis_analysis_wrote(&encoder.dsp, 0);
    Drain(encoder, out);
    // Emits the partial page left after the last packet.
    while (ogg_stream_flush(&encoder.stream, &page) != 0) {
        AppendPage(page, out);
    }
    return out;
}

}  // namespace tools
