/*
 * Assembles Standard MIDI Files from tracks of absolute-tick events. It also builds a RIFF RMID
 * wrapper and copies whose track chunk states a wrong length. WriteSmf writes the 14-byte MThd
 * header and then one chunk per track from TrackChunk. The two State functions depend on exactly
 * that layout: a 14-byte header followed only by track chunks.
 */
#include "tools/lib/media_writers/smf_writer.h"

#include <algorithm>

#include "tools/lib/data_writers/byte_appenders.h"

namespace tools {
namespace {

// Writes the value in 7-bit groups, most significant first, with the top bit set on all but the
// last; five groups cover 32 bits. Example: 200 splits into groups 0x48 and 0x01 and is written as
// 0x81 0x48, while 0 gives a single 0x00.
void PutVariableLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1) {
        out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
    }
    out.push_back(groups[0]);
}

// The track is taken by value, so sorting leaves the caller's copy alone. The stable sort keeps
// events that share a tick in the order given, so their deltas are never negative.
std::vector<std::uint8_t> TrackChunk(MidiTrack track) {
    std::stable_sort(track.begin(), track.end(),
                     [](const MidiEvent& a, const MidiEvent& b) { return a.tick < b.tick; });
    std::vector<std::uint8_t> body;
    std::uint32_t last = 0;
    for (const MidiEvent& event : track) {
        PutVariableLength(body, event.tick - last);
        body.insert(body.end(), event.bytes.begin(), event.bytes.end());
        last = event.tick;
    }
    PutVariableLength(body, 0);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> chunk{'M', 'T', 'r', 'k'};
    // The chunk length counts only the body, not the 8 bytes of tag and length.
    PutBigEndian(chunk, static_cast<std::uint32_t>(body.size()), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

}  // namespace

MidiEvent NoteOn(std::uint32_t tick, int channel, int key, int velocity) {
    return {tick,
            {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(key),
             static_cast<std::uint8_t>(velocity)}};
}

MidiEvent NoteOff(std::uint32_t tick, int channel, int key) {
    return {tick, {static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(key), 64}};
}

MidiEvent ProgramChange(std::uint32_t tick, int channel, int program) {
    return {tick, {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(program)}};
}

MidiEvent ControlChange(std::uint32_t tick, int channel, int controller, int value) {
    return {tick,
            {static_cast<std::uint8_t>(0xB0 | channel), static_cast<std::uint8_t>(controller),
             static_cast<std::uint8_t>(value)}};
}

MidiEvent TempoChange(std::uint32_t tick, std::uint32_t microseconds) {
    MidiEvent event{tick, {0xFF, 0x51, 0x03}};
    // Appends the tempo as three big-endian bytes after the meta header; for example, 500000 gives
    // 07 A1 20.
    PutBigEndian(event.bytes, microseconds, 3);
    return event;
}

std::vector<std::uint8_t> WriteSmf(int type, int division, const std::vector<MidiTrack>& tracks) {
    std::vector<std::uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6};
    PutBigEndian(file, static_cast<std::uint32_t>(type), 2);
    PutBigEndian(file, static_cast<std::uint32_t>(tracks.size()), 2);
    PutBigEndian(file, static_cast<std::uint32_t>(division), 2);
    for (const MidiTrack& track : tracks) {
        const std::vector<std::uint8_t> chunk = TrackChunk(track);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

std::vector<std::uint8_t> StateTrackShort(std::vector<std::uint8_t> smf, int track, int fewer) {
    constexpr std::size_t kFirstChunk = 14;
    std::size_t at = kFirstChunk;
    for (int skipped = 0;; ++skipped) {
        // Reads the big-endian length of the chunk at `at`. For the chosen 0-based track it
        // rewrites that length; otherwise it steps past the 8-byte chunk header and the body to
        // the next chunk.
        const std::uint32_t length = std::uint32_t{smf[at + 4]} << 24 |
                                     std::uint32_t{smf[at + 5]} << 16 |
                                     std::uint32_t{smf[at + 6]} << 8 | smf[at + 7];
        if (skipped == track) {
            std::vector<std::uint8_t> stated;
            // Unsigned arithmetic wraps, so a negative `fewer` makes the stated length larger.
            PutBigEndian(stated, length - static_cast<std::uint32_t>(fewer), 4);
            std::copy(stated.begin(), stated.end(),
                      smf.begin() + static_cast<std::ptrdiff_t>(at + 4));
            return smf;
        }
        at += 8 + length;
    }
}

std::vector<std::uint8_t> StateTrackLong(const std::vector<std::uint8_t>& smf, int track,
                                         int more) {
    // Negating relies on that wrap: a length of 20 with more 5 is stated as 25.
    return StateTrackShort(smf, track, -more);
}

std::vector<std::uint8_t> WrapInRmid(const std::vector<std::uint8_t>& smf) {
    std::vector<std::uint8_t> file;
    PutTag(file, "RIFF");
    // The RIFF size counts the RMID tag, the 8-byte data chunk header, the file and its pad byte.
    // A 13-byte file gives 4 + 8 + 13 + 1 = 26, while the data chunk states the unpadded 13.
    PutU32(file, static_cast<std::uint32_t>(12 + smf.size() + smf.size() % 2));
    PutTag(file, "RMID");
    PutTag(file, "data");
    PutU32(file, static_cast<std::uint32_t>(smf.size()));
    file.insert(file.end(), smf.begin(), smf.end());
    if (smf.size() % 2 != 0) {
        file.push_back(0);
    }
    return file;
}

}  // namespace tools
