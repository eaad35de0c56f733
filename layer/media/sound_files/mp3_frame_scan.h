#pragma once

#include <cstdint>

#include "layer/media/bound_stream.h"
#include "layer/media/sound_files/pcm_decoder.h"

namespace layer {

// The frames of an MPEG audio stream and where they end.
struct Mp3FrameScan {
    std::int64_t first_frame = -1;
    MpegFrameHeader first;
    // The end of the last frame, cut where the stream or a trailing "TAG" block begins.
    std::int64_t data_end = 0;
    std::int64_t total_samples = 0;
};

// From offset 0, after the ID3v2 tags that begin it: bytes before the first frame are passed over
// for up to a MiB (a frame sync whose header does not parse refuses the stream, but for an MPEG-2.5
// sync that no frame follows, which is passed over), then frames are followed by their lengths.
// Where the next frame's header does not stand, ID3v2 tags are passed over, and a frame is
// looked for within the next 64 KiB: one whose header parses and that is followed by another
// (or ends the stream). With none the frames have ended: what follows is not read further.
// Fewer than three frames before such a break were junk that held a frame sync: the frames
// begin after it. False when the stream holds no frame within the look or a stray header
// refuses it.
bool ScanMp3Frames(const BoundStream& stream, Mp3FrameScan* scan);

}  // namespace layer
