#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/media_writers/theora_clip_writer.h"

namespace tools {

// The containers and codecs of the test movies that are not Ogg Theora.
enum class MovieClipKind {
    // MPEG-1 video with MPEG audio layer II in an MPEG program stream (.mpg).
    kMpegProgram,
    // Motion JPEG with 16-bit PCM in AVI (.avi).
    kAvi,
    // Windows Media video 8 with Windows Media audio 2 in ASF (.wmv).
    kAsf,
    // H.264 as its encoder makes it by default (with B-frames) and AAC, in MP4 (.mp4).
    kMp4H264,
    // The same streams in a QuickTime movie (.mov).
    kMovH264,
    // H.264 with no B-frames, its parameter sets in the stream, and MPEG audio layer II, in an
    // MPEG transport stream (.ts).
    kTransportH264,
    // MPEG-2 video with MPEG audio layer II in an MPEG transport stream (.ts).
    kMpegTransport,
    // MPEG-1 video alone as an elementary stream (.m1v): no sound track whatever the options.
    kMpegVideo,
    // H.264 and AAC in Matroska (.mkv).
    kMatroska,
    // VP8 and Vorbis in WebM (.webm).
    kWebm,
    // Sorenson H.263 with Flash ADPCM in Flash video (.flv).
    kFlv,
    // Raw RGB pictures with 16-bit PCM in a QuickTime movie (.mov): black pictures and digital
    // silence are zero bytes.
    kMovRaw,
};

// The sound's codec in an AVI or QuickTime movie: the kind's own, 16-bit PCM, or an ADPCM one.
enum class MovieSoundCoding {
    kKindsOwn,
    // 16-bit PCM, whose digital silence is zero bytes: with H.264 pictures, a QuickTime movie as
    // its usual muxer writes uncompressed sound.
    kPcm,
    // IMA's, whose digital silence is blocks of zero bytes.
    kImaAdpcm,
    // Microsoft's, whose blocks of silence still hold their coefficients.
    kMicrosoftAdpcm,
};

// An MP4 movie cut into fragments, each with an index of its own, as one that is recorded live
// or made for streaming is.
enum class Mp4Fragments {
    kNone,
    // An index of no samples, then a fragment at each key frame whose offsets count from the
    // file's start.
    kAfterEmptyIndex,
    // The same with each fragment's offsets counted from its own index box, as segments for
    // adaptive streaming have them.
    kCountedFromTheirIndex,
    // The first key frame's samples in the movie's index, a fragment at each key frame after.
    kAfterFirstSamples,
};

// A counting pattern: frame n shows the bits of n as blocks along the top of the picture (bit
// k, 16 x 16 pixels at column 16 k, white for 1, black for 0) over a grey-blue ground, so that
// a lossy decode still tells the frame number.
struct MovieClipOptions {
    MovieClipKind kind = MovieClipKind::kMpegProgram;
    // At least 16 x 16; multiples of 16 but for a clip that tests rows of other widths.
    int width = 96;
    int height = 64;
    int frame_count = 50;
    // The number frame 0 shows; frame n shows this plus n.
    int first_number = 0;
    // One of the rates MPEG-1 knows: 24, 25, 30, 50 or 60.
    int frames_per_second = 25;
    // A 440 Hz tone as long as the picture; false leaves the sound track out.
    bool sound = true;
    // The tone lasts as long as this many frames would; 0 makes it as long as the picture.
    int sound_frame_count = 0;
    // False leaves the picture track out: a sound-only file.
    bool picture = true;
    // Frames from this one on are `later_width` x `later_height` while the container keeps the
    // first size (Motion JPEG in AVI, or H.264 in a transport stream, whose new parameter sets
    // come with the pictures); 0 keeps one size throughout.
    int later_size_from = 0;
    int later_width = 0;
    int later_height = 0;
    // From this frame's time on the pictures are black and the sound silent; 0 keeps the
    // pattern and the tone throughout.
    int quiet_from = 0;
    // From this frame's time on the pattern and the tone are back; 0 keeps them quiet to the end.
    int quiet_until = 0;
    // The tone sounds the first tenth of each second only, as beeps with silences between them.
    bool beeping = false;
    // The sound is encoded whole before the pictures, as a slow picture encoder beside a fast
    // sound source leaves it: the muxer writes the sound as far ahead of the pictures as it lets
    // packets wait (ten seconds).
    bool sound_encoded_first = false;
    // MP4 and QuickTime: the index before the data, as a movie that plays while it downloads
    // has it.
    bool index_first = false;
    MovieSoundCoding sound_coding = MovieSoundCoding::kKindsOwn;
    Mp4Fragments fragments = Mp4Fragments::kNone;
    // Written as to a pipe: the muxer cannot go back to fill in the sizes and indexes it writes
    // at the start (an AVI's, an ASF data object's, a Matroska segment's).
    bool streamed = false;
    // Matroska and WebM: each cluster's size left unknown (it runs to the next), as a browser's
    // recorder writes them.
    bool clusters_unsized = false;
};

// The clip's bytes; empty when an encoder or the muxer refuses.
std::vector<std::uint8_t> WriteMovieClip(const MovieClipOptions& options);

// The frame number the pattern of a decoded picture shows: `pixel(x, y)` gives the brightness
// (0 to 255) of a pixel; -1 when a block is neither clearly light nor clearly dark.
template <typename Brightness>
int ReadCountingPattern(int width, Brightness pixel) {
    int frame = 0;
    for (int bit = 0; bit < width / 16; ++bit) {
        const int value = pixel(bit * 16 + 8, 8);
        if (value > 80 && value < 176) {
            return -1;
        }
        frame |= value >= 176 ? 1 << bit : 0;
    }
    return frame;
}

// Clips for the movie opening's fuzz target: one of each kind, one cut short, one damaged, one
// of a width that is no multiple of 16, one followed by zeros, one whose pictures grow mid-way
// and one whose sound outlasts its picture.
std::vector<NamedBytes> MovieClipSeeds();

// `size` bytes of noise, the same at every call: a file no demuxer takes.
std::string MovieNoise(std::size_t size);

}  // namespace tools
