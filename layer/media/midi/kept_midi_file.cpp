#include "layer/media/midi/kept_midi_file.h"

#include <cstring>
#include <mutex>

#include "layer/media/midi/whole_midi_file.h"

namespace layer {
namespace {

// The file made whole from bytes told by their size and fingerprint; the bytes themselves are
// not held.
struct KeptMidiFile {
    bool kept = false;
    std::int64_t size = 0;
    std::uint64_t fingerprint = 0;
    std::vector<std::uint8_t> whole;
};

std::mutex kept_guard;
KeptMidiFile kept;

std::uint64_t Load64(const std::uint8_t* at) {
    std::uint64_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

// 64 bits of bytes, each 16 of them mixed in by a 128-bit product, as fast hashes do: two files
// of one size that differ share it by a chance of about one in 2^64.
std::uint64_t Fingerprint(const std::uint8_t* data, std::size_t size) {
    constexpr std::uint64_t kSeeds[] = {0xA0761D6478BD642F, 0xE7037ED1A0B428DB, 0x8EBC6AF09C88C6E3};
    std::uint64_t state = kSeeds[0] ^ size;
    std::size_t at = 0;
    for (; size - at >= 16; at += 16) {
        state ^= Mix(Load64(data + at) ^ kSeeds[1], Load64(data + at + 8) ^ state);
    }
    std::uint8_t tail[16] = {};
    if (at < size) {
        std::memcpy(tail, data + at, size - at);
    }
    state ^= Mix(Load64(tail) ^ kSeeds[1], Load64(tail + 8) ^ state);
    return Mix(state ^ kSeeds[2], kSeeds[0]);
}

bool IsKept(const std::uint8_t* data, std::size_t size) {
    return kept.kept && static_cast<std::int64_t>(size) == kept.size &&
           Fingerprint(data, size) == kept.fingerprint;
}

// Reads the bytes and keeps what they make, told by the bytes up to where their MIDI data ends:
// those of a file that cannot be made whole only when they were all read for it. Where the data
// ends, -1 for no MIDI file.
std::int64_t ReadAndKeep(MidiBytes& bytes) {
    MidiFileReading reading = ReadMidiFile(bytes);
    kept = {};
    if (reading.end >= 0 && (!reading.whole.empty() || reading.end <= bytes.held()) &&
        bytes.HoldTo(reading.end)) {
        kept = {true, reading.end, Fingerprint(bytes.data(), static_cast<std::size_t>(reading.end)),
                std::move(reading.whole)};
    }
    return reading.end;
}

}  // namespace

std::int64_t FindMidiDataEnd(const BoundStream& stream) {
    MidiBytes bytes(stream);
    const std::lock_guard lock(kept_guard);
    return ReadAndKeep(bytes);
}

bool MakesWholeMidiFile(const std::uint8_t* data, std::size_t size) {
    const std::lock_guard lock(kept_guard);
    if (IsKept(data, size)) {
        return !kept.whole.empty();
    }
    MidiBytes bytes(data, static_cast<std::int64_t>(size));
    ReadAndKeep(bytes);
    return !kept.whole.empty();
}

std::vector<std::uint8_t> TakeWholeMidiFile(const std::uint8_t* data, std::size_t size) {
    const std::lock_guard lock(kept_guard);
    if (IsKept(data, size)) {
        std::vector<std::uint8_t> whole = std::move(kept.whole);
        kept = {};
        return whole;
    }
    return MakeWholeMidiFile(data, size);
}

}  // namespace layer
