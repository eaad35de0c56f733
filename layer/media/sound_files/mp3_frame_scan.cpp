#include "layer/media/sound_files/mp3_frame_scan.h"

#include <algorithm>
#include <cstring>

#include "layer/media/sound_files/stream_file_bytes.h"

namespace layer {
namespace {

constexpr int kHeaderBytes = 4;
constexpr int kId3HeaderBytes = 10;
constexpr int kId3FooterFlag = 0x10;
constexpr int kTrailingTagBytes = 128;
// As far as a frame is looked for where the frames break off: a frame is at most a few KiB.
constexpr std::int64_t kFrameSearchBytes = 64 * 1024;
// As far as the first frame is looked for after the tags that begin the file: what stands
// before the frames is a few KiB of junk at most, and a file of zeros or of another kind is
// not walked through to its end.
constexpr std::int64_t kFirstFrameSearchBytes = 1 << 20;
// Fewer frames than this before a break are junk that happened to hold a frame sync or two (the
// decoder passes over them too), where frames go on after it.
constexpr std::int64_t kShortestRunFrames = 3;

// The bytes of an ID3v2 tag at `at` (with its footer); 0 when none begins there.
std::int64_t Id3TagBytes(ByteWindow& window, std::int64_t at) {
    const std::uint8_t* tag = window.At(at, kId3HeaderBytes);
    if (tag == nullptr || std::memcmp(tag, "ID3", 3) != 0) {
        return 0;
    }
    const int size =
        (tag[6] & 0x7F) << 21 | (tag[7] & 0x7F) << 14 | (tag[8] & 0x7F) << 7 | (tag[9] & 0x7F);
    const bool footer = tag[3] == 4 && (tag[5] & kId3FooterFlag) != 0;
    return kId3HeaderBytes + size + (footer ? kId3HeaderBytes : 0);
}

// The bytes of the ID3v2 tags that stand in a row from `at`: a tagger may put a new tag before
// the one a file had.
std::int64_t Id3TagsBytes(ByteWindow& window, std::int64_t at) {
    std::int64_t end = at;
    for (std::int64_t tag = 0; (tag = Id3TagBytes(window, end)) > 0;) {
        end += tag;
    }
    return end - at;
}

// Where the frames end at the latest: before a trailing "TAG" block, else the stream's end.
std::int64_t TailOf(ByteWindow& window, std::int64_t size) {
    if (size > kTrailingTagBytes) {
        const std::uint8_t* tag = window.At(size - kTrailingTagBytes, 3);
        if (tag != nullptr && std::memcmp(tag, "TAG", 3) == 0) {
            return size - kTrailingTagBytes;
        }
    }
    return size;
}

// The frames' bytes, and the last header parsed: a file's frames mostly share one header but for
// its padding bit, which is then not parsed again.
struct Frames {
    explicit Frames(const FileBytes& file) : window(file) {}

    ByteWindow window;
    std::uint32_t last_bytes = 0;
    MpegFrameHeader last;
};

bool HeaderAt(Frames& frames, std::int64_t at, MpegFrameHeader* header) {
    constexpr std::uint32_t kPaddingBit = 0x200;
    const std::uint8_t* bytes = frames.window.At(at, kHeaderBytes);
    if (bytes == nullptr) {
        return false;
    }
    const std::uint32_t unpadded = ReadBe32(bytes) & ~kPaddingBit;
    if (unpadded != frames.last_bytes || frames.last_bytes == 0) {
        if (ParseMpegFrameHeader(bytes, header) != 0) {
            return false;
        }
        frames.last_bytes = unpadded;
        frames.last = *header;
        frames.last.frame_length -= frames.last.padding * (frames.last.layer == 1 ? 4 : 1);
        frames.last.padding = 0;
        return true;
    }
    *header = frames.last;
    header->padding = (bytes[2] >> 1) & 1;
    header->frame_length += header->padding * (header->layer == 1 ? 4 : 1);
    return true;
}

// A frame whose header parses at `at` and after which another frame's header stands, or the
// tail.
bool ChainedFrameAt(Frames& frames, std::int64_t at, std::int64_t tail, MpegFrameHeader* header) {
    MpegFrameHeader following;
    return HeaderAt(frames, at, header) &&
           (at + header->frame_length >= tail ||
            HeaderAt(frames, at + header->frame_length, &following));
}

// The sync of MPEG-2.5, eleven bits rather than twelve.
bool IsLowRateSync(const std::uint8_t* bytes) {
    return (bytes[1] & 0xF0) != 0xF0;
}

// The first frame, within kFirstFrameSearchBytes: bytes that are no frame sync are passed over,
// a sync whose header does not parse refuses. An MPEG-2.5 sync, as likely in the bytes before the
// first frame, begins the frames only where another frame follows it, and is passed over where
// none does. -1 when there is no frame or it is refused.
std::int64_t FindFirstFrame(Frames& frames, std::int64_t tail, MpegFrameHeader* header) {
    std::int64_t at = Id3TagsBytes(frames.window, 0);
    const std::int64_t last = std::min(tail, at + kFirstFrameSearchBytes);
    while (at + 1 < last) {
        const std::uint8_t* bytes = frames.window.At(at, 2);
        if (bytes == nullptr) {
            return -1;
        }
        if (bytes[0] != 0xFF) {
            ++at;
        } else if (!IsMpegFrameSync(bytes) ||
                   (IsLowRateSync(bytes) && !ChainedFrameAt(frames, at, tail, header))) {
            at += 2;
        } else {
            return HeaderAt(frames, at, header) ? at : -1;
        }
    }
    return -1;
}

// The frame that goes on from `from`; -1 when the frames have ended.
std::int64_t NextFrame(Frames& frames, std::int64_t from, std::int64_t tail,
                       MpegFrameHeader* header) {
    if (HeaderAt(frames, from, header)) {
        return from;
    }
    from += Id3TagsBytes(frames.window, from);
    const std::int64_t last = std::min(from + kFrameSearchBytes, tail);
    for (std::int64_t at = from; at + 1 < last; ++at) {
        const std::uint8_t* bytes = frames.window.At(at, 2);
        if (bytes == nullptr) {
            return -1;
        }
        if (IsMpegFrameSync(bytes) && ChainedFrameAt(frames, at, tail, header)) {
            return at;
        }
    }
    return -1;
}

}  // namespace

bool ScanMp3Frames(const BoundStream& stream, Mp3FrameScan* scan) {
    const FileBytes file = StreamFileBytes(stream);
    if (file.size < 0) {
        return false;
    }
    Frames frames(file);
    const std::int64_t tail = TailOf(frames.window, file.size);
    MpegFrameHeader header;
    std::int64_t at = FindFirstFrame(frames, tail, &header);
    if (at < 0) {
        return false;
    }
    scan->first_frame = at;
    scan->first = header;
    while (at >= 0) {
        scan->total_samples += header.samples_per_frame;
        const std::int64_t end = at + header.frame_length;
        scan->data_end = std::min(end, tail);
        if (end >= tail) {
            break;
        }
        at = NextFrame(frames, end, tail, &header);
        if (at > end && scan->total_samples < kShortestRunFrames * scan->first.samples_per_frame) {
            scan->first_frame = at;
            scan->first = header;
            scan->total_samples = 0;
        }
    }
    return true;
}

}  // namespace layer
