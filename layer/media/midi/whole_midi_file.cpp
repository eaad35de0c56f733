#include "layer/media/midi/whole_midi_file.h"

#include <algorithm>
#include <cstring>

#include "layer/media/data_ends/container_marks.h"
#include "layer/media/data_ends/file_bytes.h"
#include "layer/media/little_endian.h"
#include "layer/media/midi/smf_events.h"
#include "layer/media/midi/track_merge.h"

namespace layer {
namespace {

constexpr int kChunkHeaderBytes = 8;
// "MThd", its length, the format, the track count and the division.
constexpr int kHeaderBytes = 14;
constexpr std::uint32_t kHeaderLength = 6;
constexpr std::uint32_t kLastFormat = 2;
constexpr std::uint32_t kTimeCodeDivision = 0x8000;
// A RIFF file's form type follows "RIFF" and its size; its first chunk follows that.
constexpr int kRiffFormAt = 8;
constexpr int kFirstRiffChunk = 12;
// As many chunks of an RMID file as are looked through for its "data".
constexpr int kMostRiffChunks = 16;
// How far past the length its chunk states a track's events are followed to its end.
constexpr std::int64_t kTrackOverrun = 64 * 1024;
// A file whose events are kept as they are is made whole in no more bytes than it has: room for
// that is reserved, up to 16 MiB, so that it is written without copies.
constexpr std::int64_t kReservedWhole = 16 << 20;
// Room for the longest header read where no bytes are held.
constexpr int kPeekBytes = 16;
// As many zero bytes as some writers leave between one chunk and the next, passed over.
constexpr int kMostPaddingBytes = 16;

struct MetaLength {
    std::uint8_t type;
    std::uint32_t length;
};

// Meta events whose kind fixes their length: tempo, time-code offset, time and key signature.
constexpr MetaLength kMetaLengths[] = {{kSmfTempo, 3}, {0x54, 5}, {0x58, 4}, {0x59, 2}};

// Escaped bytes, a meta event of another length than its kind's and a tempo of 0 are read by
// no player.
bool IsRead(const SmfEvent& event) {
    if (event.status == kSmfEscape) {
        return false;
    }
    if (event.status != kSmfMeta) {
        return true;
    }
    for (const MetaLength& meta : kMetaLengths) {
        if (meta.type == event.type && meta.length != event.length) {
            return false;
        }
    }
    return event.type != kSmfTempo || ReadBe24(event.data) != 0;
}

bool ChunkAt(MidiBytes& bytes, std::int64_t at) {
    std::uint8_t scratch[kPeekBytes];
    const std::uint8_t* name = bytes.Peek(at, 4, scratch);
    return name != nullptr && IsFourCharacterCode(name);
}

bool ChunkOrEndAt(MidiBytes& bytes, std::int64_t at) {
    return at >= bytes.size() || ChunkAt(bytes, at);
}

struct TrackEnd {
    bool whole = false;
    // Where the track's events end; for a damaged track, how far they could be read.
    std::int64_t at = 0;
};

// Reads the track whose events begin at `start` and whose chunk states they end at `stated`,
// and writes its chunk. The runs of events kept as they are are copied from the bytes read; the
// others are written anew, each event's time counted from the last one written.
class TrackReading {
  public:
    TrackReading(MidiBytes& bytes, std::int64_t start, std::int64_t stated,
                 std::vector<std::uint8_t>& out)
        : bytes_(bytes),
          out_(out),
          stated_(stated),
          limit_(std::min(bytes.size(), stated + kTrackOverrun)),
          chunk_(out.size()),
          next_(start),
          run_(start) {
        out_.insert(out_.end(), {'M', 'T', 'r', 'k', 0, 0, 0, 0});
    }

    TrackEnd Read() {
        if (!bytes_.HoldTo(next_)) {
            return {false, next_};
        }
        while (true) {
            const Stop stop = WalkHeld();
            if (stop == Stop::kEndOfTrack) {
                return {true, next_};
            }
            if (stop == Stop::kChunkAtStated) {
                return {true, stated_};
            }
            if (stop == Stop::kCut && bytes_.held() < limit_ && bytes_.HoldMore(limit_)) {
                continue;
            }
            if (!filled_) {
                return {false, stop == Stop::kCut ? limit_ : next_};
            }
            out_.resize(filled_size_);
            End(filled_wait_);
            return {true, stated_};
        }
    }

  private:
    enum class Stop { kEndOfTrack, kChunkAtStated, kCut, kDamaged };

    // Walks the events held from the next one, up to the limit, and ends the chunk at an
    // end-of-track event or where a chunk follows the stated length. The event is the walk's own,
    // so that what no event kept as it is needs is never stored.
    Stop WalkHeld() {
        const std::uint8_t* base = bytes_.data();
        const std::uint8_t* at = base + next_;
        const std::uint8_t* end = base + std::min(bytes_.held(), limit_);
        const std::uint8_t* at_stated =
            !filled_ && stated_ >= next_ && stated_ <= bytes_.held() ? base + stated_ : nullptr;
        std::uint8_t running = running_;
        SmfEvent event;
        SmfRead read = SmfRead::kEvent;
        while (true) {
            if (at == at_stated) {
                CopyRun(base, stated_);
                if (ChunkOrEndAt(bytes_, stated_)) {
                    End(waited_);
                    return Stop::kChunkAtStated;
                }
                filled_ = true;
                filled_size_ = out_.size();
                filled_wait_ = waited_;
                at_stated = nullptr;
            }
            read = ReadSmfEvent(at, end, running, event);
            if (read != SmfRead::kEvent) {
                break;
            }
            if (waited_ != 0 || *event.after_delta < 0x80 ||
                (event.status >= kSmfSystemExclusive && !IsRead(event))) {
                WriteAnew(base, event, at);
            }
        }
        running_ = running;
        next_ = at - base;
        if (read == SmfRead::kEndOfTrack) {
            CopyRun(base, event.start - base);
            End(waited_ + event.delta);
            return Stop::kEndOfTrack;
        }
        return read == SmfRead::kCut ? Stop::kCut : Stop::kDamaged;
    }

    void CopyRun(const std::uint8_t* base, std::int64_t to) {
        out_.insert(out_.end(), base + run_, base + to);
        run_ = to;
    }

    // The event read, which ends at `after`: left out, its time kept, or written with its own
    // time and status.
    void WriteAnew(const std::uint8_t* base, SmfEvent event, const std::uint8_t* after) {
        CopyRun(base, event.start - base);
        run_ = after - base;
        if (!IsRead(event)) {
            waited_ += event.delta;
            return;
        }
        AppendSmfVariable(out_, waited_ + event.delta);
        waited_ = 0;
        if (*event.after_delta < 0x80) {
            out_.push_back(event.status);
        }
        out_.insert(out_.end(), event.after_delta, after);
    }

    // The end-of-track event after `time`, and the chunk's length.
    void End(std::uint64_t time) {
        AppendSmfVariable(out_, time);
        out_.insert(out_.end(), std::begin(kSmfEndOfTrackEvent), std::end(kSmfEndOfTrackEvent));
        PutSmfBig(out_.data() + chunk_ + 4,
                  static_cast<std::uint32_t>(out_.size() - chunk_ - kChunkHeaderBytes), 4);
    }

    MidiBytes& bytes_;
    std::vector<std::uint8_t>& out_;
    const std::int64_t stated_;
    const std::int64_t limit_;
    const std::size_t chunk_;
    // The next event, and the first byte neither written out nor left out.
    std::int64_t next_;
    std::int64_t run_;
    // The time of the events left out since the last one written.
    std::uint64_t waited_ = 0;
    std::uint8_t running_ = 0;
    // Events that fill the stated length are a whole track when nothing readable follows them:
    // what had been written when they did.
    bool filled_ = false;
    std::size_t filled_size_ = 0;
    std::uint64_t filled_wait_ = 0;
};

// Where the chunk after a track begins: where the track's chunk states, unless its events ended
// before that, no chunk begins there and one (or the file's end) follows the events.
std::int64_t NextChunk(MidiBytes& bytes, std::int64_t stated, std::int64_t end) {
    if (end >= stated || ChunkAt(bytes, stated)) {
        return std::max(stated, end);
    }
    return ChunkOrEndAt(bytes, end) ? end : stated;
}

// Where the chunk at `at` begins once the few zero bytes a writer padded it with are passed
// over: at `at` itself when no chunk follows them.
std::int64_t PastPadding(MidiBytes& bytes, std::int64_t at) {
    std::uint8_t scratch[kPeekBytes];
    std::int64_t past = at;
    for (const std::uint8_t* byte = bytes.Peek(past, 1, scratch);
         byte != nullptr && *byte == 0 && past - at < kMostPaddingBytes;
         byte = bytes.Peek(past, 1, scratch)) {
        ++past;
    }
    return past > at && ChunkAt(bytes, past) ? past : at;
}

// Where the standard MIDI file begins: at 0, or in an RMID file's "data" chunk; -1 when the
// bytes begin neither.
std::int64_t MidiStart(MidiBytes& bytes) {
    std::uint8_t scratch[kPeekBytes];
    const std::uint8_t* magic = bytes.Peek(0, 4, scratch);
    if (magic == nullptr) {
        return -1;
    }
    if (std::memcmp(magic, "MThd", 4) == 0) {
        return 0;
    }
    if (std::memcmp(magic, "RIFF", 4) != 0) {
        return -1;
    }
    const std::uint8_t* form = bytes.Peek(kRiffFormAt, 4, scratch);
    if (form == nullptr || std::memcmp(form, "RMID", 4) != 0) {
        return -1;
    }
    std::int64_t at = kFirstRiffChunk;
    for (int chunk = 0; chunk < kMostRiffChunks && at < bytes.size(); ++chunk) {
        const std::uint8_t* header = bytes.Peek(at, kChunkHeaderBytes, scratch);
        if (header == nullptr) {
            break;
        }
        if (std::memcmp(header, "data", 4) == 0) {
            return at + kChunkHeaderBytes;
        }
        const std::uint32_t length = ReadLe32(header + 4);
        at += kChunkHeaderBytes + std::int64_t{length} + (length & 1);
    }
    return std::min(at, bytes.size());
}

}  // namespace

MidiFileReading ReadMidiFile(MidiBytes& bytes) {
    MidiFileReading reading;
    const std::int64_t start = MidiStart(bytes);
    if (start < 0) {
        return reading;
    }
    reading.end = std::min(start + kHeaderBytes, bytes.size());
    std::uint8_t scratch[kPeekBytes];
    const std::uint8_t* header = bytes.Peek(start, kHeaderBytes, scratch);
    if (header == nullptr || std::memcmp(header, "MThd", 4) != 0) {
        return reading;
    }
    const std::uint32_t length = ReadBe32(header + 4);
    const std::uint32_t format = ReadBe16(header + 8);
    const std::uint32_t tracks = ReadBe16(header + 10);
    const std::uint32_t division = ReadBe16(header + 12);
    if (length < kHeaderLength || format > kLastFormat || tracks == 0 || division == 0 ||
        division >= kTimeCodeDivision) {
        return reading;
    }
    std::vector<std::uint8_t> whole;
    whole.reserve(static_cast<std::size_t>(std::min(bytes.size(), kReservedWhole)));
    whole.assign(header, header + kHeaderBytes);
    PutSmfBig(whole.data() + 4, kHeaderLength, 4);
    std::int64_t at = start + kChunkHeaderBytes + length;
    reading.end = std::min(at, bytes.size());
    // Where each track's chunk begins in the whole file.
    std::vector<std::size_t> chunks;
    while (chunks.size() < tracks) {
        at = PastPadding(bytes, at);
        const std::uint8_t* chunk = bytes.Peek(at, kChunkHeaderBytes, scratch);
        if (chunk == nullptr || !IsFourCharacterCode(chunk)) {
            return reading;
        }
        const std::int64_t stated = at + kChunkHeaderBytes + ReadBe32(chunk + 4);
        if (std::memcmp(chunk, "MTrk", 4) == 0) {
            chunks.push_back(whole.size());
            const TrackEnd track =
                TrackReading(bytes, at + kChunkHeaderBytes, stated, whole).Read();
            if (!track.whole) {
                reading.end = track.at;
                return reading;
            }
            at = NextChunk(bytes, stated, track.at);
        } else {
            at = stated;
        }
        reading.end = std::min(at, bytes.size());
    }
    if (chunks.size() > kMostPlayedTracks) {
        MergeTracksFrom(whole, chunks, kMostPlayedTracks - 1);
    }
    reading.whole = std::move(whole);
    return reading;
}

std::vector<std::uint8_t> MakeWholeMidiFile(const std::uint8_t* data, std::size_t size) {
    MidiBytes bytes(data, static_cast<std::int64_t>(size));
    return ReadMidiFile(bytes).whole;
}

}  // namespace layer
