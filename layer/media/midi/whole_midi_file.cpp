#include "layer/media/midi/whole_midi_file.h"

#include <algorithm>
#include <cstring>

#include "layer/media/data_ends/container_marks.h"
#include "layer/media/little_endian.h"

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

constexpr std::uint8_t kMeta = 0xFF;
constexpr std::uint8_t kSystemExclusive = 0xF0;
constexpr std::uint8_t kEscape = 0xF7;
constexpr std::uint8_t kEndOfTrack = 0x2F;
constexpr std::uint8_t kTempo = 0x51;
constexpr std::uint8_t kEndOfTrackEvent[] = {kMeta, kEndOfTrack, 0};
// What four bytes of a variable-length number hold.
constexpr std::uint64_t kLargestVariable = 0x0FFFFFFF;

struct MetaLength {
    std::uint8_t type;
    std::uint32_t length;
};

// Meta events whose kind fixes their length: tempo, time-code offset, time and key signature.
constexpr MetaLength kMetaLengths[] = {{kTempo, 3}, {0x54, 5}, {0x58, 4}, {0x59, 2}};

bool IsReadableMeta(std::uint8_t type, const std::vector<std::uint8_t>& data) {
    for (const MetaLength& meta : kMetaLengths) {
        if (meta.type == type && meta.length != data.size()) {
            return false;
        }
    }
    return type != kTempo || ReadBe24(data.data()) != 0;
}

std::size_t ChannelDataBytes(std::uint8_t status) {
    const int kind = status >> 4;
    return kind == 0xC || kind == 0xD ? 1 : 2;
}

void PutVariable(std::vector<std::uint8_t>& out, std::uint64_t value) {
    value = std::min(value, kLargestVariable);
    for (int shift = 21; shift > 0; shift -= 7) {
        if ((value >> shift) != 0) {
            out.push_back(static_cast<std::uint8_t>(0x80 | ((value >> shift) & 0x7F)));
        }
    }
    out.push_back(static_cast<std::uint8_t>(value & 0x7F));
}

void PutBig(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// A track's bytes, read through the window up to a limit.
class TrackBytes {
  public:
    TrackBytes(ByteWindow& window, std::int64_t at, std::int64_t limit)
        : window_(window), at_(at), limit_(limit) {}

    std::int64_t at() const { return at_; }
    void Rewind(std::int64_t at) { at_ = at; }

    bool Byte(std::uint8_t* value) {
        const std::uint8_t* byte = at_ < limit_ ? window_.At(at_, 1) : nullptr;
        if (byte == nullptr) {
            return false;
        }
        *value = *byte;
        ++at_;
        return true;
    }
    // A variable-length number of at most 4 bytes.
    bool Variable(std::uint32_t* value) {
        *value = 0;
        std::uint8_t byte = 0x80;
        for (int i = 0; i < 4 && (byte & 0x80) != 0; ++i) {
            if (!Byte(&byte)) {
                return false;
            }
            *value = *value << 7 | (byte & 0x7F);
        }
        return (byte & 0x80) == 0;
    }
    // The next `count` bytes, appended to `out`.
    bool Append(std::uint32_t count, std::vector<std::uint8_t>& out) {
        if (count > limit_ - at_) {
            return false;
        }
        if (count > 0) {
            const std::uint8_t* bytes = window_.At(at_, static_cast<int>(count));
            if (bytes == nullptr) {
                return false;
            }
            out.insert(out.end(), bytes, bytes + count);
        }
        at_ += count;
        return true;
    }

  private:
    ByteWindow& window_;
    std::int64_t at_;
    std::int64_t limit_;
};

// A track's events as they are written out, each event's time counted from the last written.
class TrackWriter {
  public:
    void Wait(std::uint32_t ticks) { delta_ += ticks; }
    void Event(std::initializer_list<std::uint8_t> head, const std::vector<std::uint8_t>& data) {
        PutVariable(body_, delta_);
        delta_ = 0;
        body_.insert(body_.end(), head.begin(), head.end());
        body_.insert(body_.end(), data.begin(), data.end());
    }
    void EndTrack(std::vector<std::uint8_t>& out) {
        PutVariable(body_, delta_);
        body_.insert(body_.end(), std::begin(kEndOfTrackEvent), std::end(kEndOfTrackEvent));
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        PutBig(out, static_cast<std::uint32_t>(body_.size()), 4);
        out.insert(out.end(), body_.begin(), body_.end());
    }

    struct Mark {
        std::size_t size;
        std::uint64_t delta;
    };
    Mark Here() const { return {body_.size(), delta_}; }
    void BackTo(const Mark& mark) {
        body_.resize(mark.size);
        delta_ = mark.delta;
    }

  private:
    std::vector<std::uint8_t> body_;
    std::uint64_t delta_ = 0;
};

enum class EventRead { kEvent, kEndOfTrack, kDamaged };

// One event: written out unless no player reads it; running status goes on from channel
// messages only.
EventRead ReadEvent(TrackBytes& bytes, std::uint8_t* running, TrackWriter& writer) {
    std::uint32_t delta = 0;
    std::uint8_t status = 0;
    if (!bytes.Variable(&delta) || !bytes.Byte(&status)) {
        return EventRead::kDamaged;
    }
    writer.Wait(delta);
    std::vector<std::uint8_t> data;
    if (status < 0x80) {
        if (*running == 0) {
            return EventRead::kDamaged;
        }
        data.push_back(status);
        status = *running;
    }
    std::uint32_t length = 0;
    if (status < kSystemExclusive) {
        *running = status;
        if (!bytes.Append(static_cast<std::uint32_t>(ChannelDataBytes(status) - data.size()),
                          data)) {
            return EventRead::kDamaged;
        }
        writer.Event({status}, data);
    } else if (status == kMeta) {
        std::uint8_t type = 0;
        if (!bytes.Byte(&type) || !bytes.Variable(&length) || !bytes.Append(length, data)) {
            return EventRead::kDamaged;
        }
        if (type == kEndOfTrack) {
            return EventRead::kEndOfTrack;
        }
        if (IsReadableMeta(type, data)) {
            std::vector<std::uint8_t> event;
            PutVariable(event, length);
            event.insert(event.end(), data.begin(), data.end());
            writer.Event({kMeta, type}, event);
        }
    } else if (status == kSystemExclusive || status == kEscape) {
        if (!bytes.Variable(&length) || !bytes.Append(length, data)) {
            return EventRead::kDamaged;
        }
        if (status == kSystemExclusive) {
            std::vector<std::uint8_t> event;
            PutVariable(event, length);
            event.insert(event.end(), data.begin(), data.end());
            writer.Event({kSystemExclusive}, event);
        }
    } else {
        return EventRead::kDamaged;
    }
    return EventRead::kEvent;
}

// A chunk begins at `at`, or the file ends there.
bool ChunkOrEndAt(ByteWindow& window, std::int64_t size, std::int64_t at) {
    const std::uint8_t* name = at < size ? window.At(at, 4) : nullptr;
    return at >= size || (name != nullptr && IsFourCharacterCode(name));
}

// Writes the track whose events begin at `start` and whose chunk states they end at `stated`;
// `*end` is where they end, or how far they were read when the track is damaged or cut short.
bool ReadTrack(ByteWindow& window, std::int64_t size, std::int64_t start, std::int64_t stated,
               std::vector<std::uint8_t>& out, std::int64_t* end) {
    TrackBytes bytes(window, start, std::min(size, stated + kTrackOverrun));
    TrackWriter writer;
    std::uint8_t running = 0;
    // Events that fill the stated length are a whole track when nothing readable follows them.
    bool filled = false;
    TrackWriter::Mark at_stated{};
    while (true) {
        if (bytes.at() == stated) {
            if (ChunkOrEndAt(window, size, stated)) {
                break;
            }
            filled = true;
            at_stated = writer.Here();
        }
        const EventRead read = ReadEvent(bytes, &running, writer);
        if (read == EventRead::kEndOfTrack) {
            break;
        }
        if (read == EventRead::kDamaged) {
            *end = bytes.at();
            if (!filled) {
                return false;
            }
            writer.BackTo(at_stated);
            bytes.Rewind(stated);
            break;
        }
    }
    writer.EndTrack(out);
    *end = bytes.at();
    return true;
}

// Where the standard MIDI file begins: at 0, or in an RMID file's "data" chunk; -1 when the
// bytes begin neither.
std::int64_t MidiStart(ByteWindow& window, std::int64_t size) {
    const std::uint8_t* magic = window.At(0, 4);
    if (magic != nullptr && std::memcmp(magic, "MThd", 4) == 0) {
        return 0;
    }
    const std::uint8_t* form = window.At(kRiffFormAt, 4);
    if (magic == nullptr || std::memcmp(magic, "RIFF", 4) != 0 || form == nullptr ||
        std::memcmp(form, "RMID", 4) != 0) {
        return -1;
    }
    std::int64_t at = kFirstRiffChunk;
    for (int chunk = 0; chunk < kMostRiffChunks && at < size; ++chunk) {
        const std::uint8_t* header = window.At(at, kChunkHeaderBytes);
        if (header == nullptr) {
            break;
        }
        if (std::memcmp(header, "data", 4) == 0) {
            return at + kChunkHeaderBytes;
        }
        const std::uint32_t length = ReadLe32(header + 4);
        at += kChunkHeaderBytes + std::int64_t{length} + (length & 1);
    }
    return std::min(at, size);
}

}  // namespace

MidiFileReading ReadMidiFile(const FileBytes& file) {
    MidiFileReading reading;
    ByteWindow window(file);
    const std::int64_t start = MidiStart(window, file.size);
    if (start < 0) {
        return reading;
    }
    reading.end = std::min(start + kHeaderBytes, file.size);
    const std::uint8_t* header = window.At(start, kHeaderBytes);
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
    std::int64_t at = start + kChunkHeaderBytes + length;
    reading.end = std::min(at, file.size);
    std::vector<std::uint8_t> whole(header, header + kHeaderBytes);
    whole[7] = static_cast<std::uint8_t>(kHeaderLength);
    whole[4] = whole[5] = whole[6] = 0;
    for (std::uint32_t counted = 0; counted < tracks;) {
        const std::uint8_t* chunk = window.At(at, kChunkHeaderBytes);
        if (chunk == nullptr || !IsFourCharacterCode(chunk)) {
            return reading;
        }
        const std::int64_t stated = at + kChunkHeaderBytes + ReadBe32(chunk + 4);
        if (std::memcmp(chunk, "MTrk", 4) == 0) {
            std::int64_t end = 0;
            const bool whole_track =
                ReadTrack(window, file.size, at + kChunkHeaderBytes, stated, whole, &end);
            if (!whole_track) {
                reading.end = end;
                return reading;
            }
            ++counted;
            at = std::max(stated, end);
        } else {
            at = stated;
        }
        reading.end = std::min(at, file.size);
    }
    reading.whole = std::move(whole);
    return reading;
}

std::vector<std::uint8_t> MakeWholeMidiFile(const std::uint8_t* data, std::size_t size) {
    const FileBytes file{static_cast<std::int64_t>(size),
                         [data](std::int64_t offset, std::uint8_t* out, int count) {
                             std::memcpy(out, data + offset, static_cast<std::size_t>(count));
                             return true;
                         },
                         data};
    return ReadMidiFile(file).whole;
}

}  // namespace layer
