/*
 * Checks how a MIDI file is made whole: read to each track's end-of-track event, unwrapped from
 * RMID, cut after its last track, and compared byte for byte with what the SMF writer produces
 * directly. Helpers build damaged forms by editing a written file at chunk offsets found from
 * stated chunk lengths. Further tests cover dropped or rewritten events, refused forms, reading
 * from a long stream, and merging tracks past 126.
 */
#include "layer/media/midi/whole_midi_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/layer/media/sound_files/sound_files.h"
#include "tools/lib/media_writers/smf_writer.h"

namespace test {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kDivision = 480;

// A program change at tick 0, then two notes 960 ticks apart, each released 96 ticks after it
// starts; with first 480 the notes start at ticks 480 and 1440.
tools::MidiTrack Notes(int channel, int key, std::uint32_t first) {
    tools::MidiTrack track{tools::ProgramChange(0, channel, 80)};
    for (const std::uint32_t tick : {first, first + 960}) {
        track.push_back(tools::NoteOn(tick, channel, key, 110));
        track.push_back(tools::NoteOff(tick + 96, channel, key));
    }
    return track;
}

// A tempo track and two tracks of notes, as a sequencer writes them.
Bytes Song() {
    return tools::WriteSmf(
        1, kDivision, {{tools::TempoChange(0, 500000)}, Notes(0, 69, 480), Notes(1, 76, 2400)});
}

Bytes SingleTrack() {
    return tools::WriteSmf(0, kDivision, {Notes(0, 60, 0)});
}

// The offset of the `index`th chunk's header.
std::size_t ChunkAt(const Bytes& file, int index) {
    // The SMF header chunk takes 14 bytes (4 of type, 4 of length, 6 of data), so the first
    // track's header starts there.
    std::size_t at = 14;
    for (int i = 0; i < index; ++i) {
        // Each chunk adds its 8-byte header plus the big-endian length in bytes 4 to 7; a track
        // stating 100 bytes puts the next chunk 108 bytes on. On a file with damaged lengths this
        // finds where the lengths point.
        at += 8 + (std::size_t{file[at + 4]} << 24 | std::size_t{file[at + 5]} << 16 |
                   std::size_t{file[at + 6]} << 8 | file[at + 7]);
    }
    return at;
}

// The track's end-of-track event is left out, its chunk's length with it.
Bytes WithoutEndOfTrack(Bytes file, int track) {
    // For the last track the next chunk's offset is the file's end, so the 4 bytes erased are
    // always the last of the track's chunk.
    const std::size_t next = ChunkAt(file, track + 1);
    file.erase(file.begin() + static_cast<std::ptrdiff_t>(next) - 4,
               file.begin() + static_cast<std::ptrdiff_t>(next));
    return tools::StateTrackShort(file, track, 4);
}

Bytes Followed(Bytes file, const Bytes& more) {
    file.insert(file.end(), more.begin(), more.end());
    return file;
}

// A chunk of an unknown type whose stated length of 3 matches the 3 data bytes after it.
const Bytes kVendorChunk = {'X', 'v', 'n', 'd', 0, 0, 0, 3, 1, 2, 3};
const Bytes kJunk = {0x00, 0xFF, 0x13, 0x37, 0x90, 0x80, 0xF4, 0x00, 0xAA};

Bytes Whole(const Bytes& file) {
    return layer::MakeWholeMidiFile(file.data(), file.size());
}

// `bytes` between the track's chunk and the next, stated by neither.
Bytes BetweenChunks(const Bytes& file, int track, const Bytes& bytes) {
    // Inserting at the next chunk's header leaves every stated length as it was, so the bytes lie
    // in no chunk.
    Bytes padded = file;
    padded.insert(padded.begin() + static_cast<std::ptrdiff_t>(ChunkAt(file, track + 1)),
                  bytes.begin(), bytes.end());
    return padded;
}

// The track's chunk holds `bytes` after its end-of-track event, and states them.
Bytes PaddedAfterEndOfTrack(const Bytes& file, int track, const Bytes& bytes) {
    Bytes padded = file;
    padded.insert(padded.begin() + static_cast<std::ptrdiff_t>(ChunkAt(file, track + 1)),
                  bytes.begin(), bytes.end());
    // Unlike BetweenChunks, the stated length grows by the inserted count, so the bytes sit inside
    // the chunk after its end-of-track event.
    return tools::StateTrackLong(padded, track, static_cast<int>(bytes.size()));
}

TEST(WholeMidiFile, TracksAreReadToTheirEndOfTrackEventAndAnRmidFileIsUnwrapped) {
    const Bytes song = Song();
    const Bytes single = SingleTrack();
    // Stating 20 bytes more makes the middle chunk reach into the last track's header, so only the
    // end-of-track event shows where that track stops.
    const std::pair<const char*, Bytes> cases[] = {
        {"whole", song},
        {"the last track states 6 bytes fewer than it holds", tools::StateTrackShort(song, 2, 6)},
        {"the middle track states 4 bytes fewer", tools::StateTrackShort(song, 1, 4)},
        {"the middle track states 20 bytes more, into the next track",
         tools::StateTrackLong(song, 1, 20)},
        {"the middle track states more bytes than the file holds",
         tools::StateTrackLong(song, 1, 100000)},
        {"the middle track holds bytes after its end-of-track event within its chunk",
         PaddedAfterEndOfTrack(song, 1, {'p', 'a', 'd', '!'})},
        {"the last track states 50 bytes more than the file holds",
         tools::StateTrackLong(song, 2, 50)},
        {"the last track states 5 bytes more, into junk",
         Followed(tools::StateTrackLong(song, 2, 5), kJunk)},
        {"in an RMID file", tools::WrapInRmid(song)},
        {"a vendor chunk after the last track", Followed(song, kVendorChunk)},
        {"junk after the last track", Followed(song, kJunk)},
        {"a middle track's events fill its chunk without an end-of-track event",
         WithoutEndOfTrack(song, 1)},
        {"four zero bytes between two tracks", BetweenChunks(song, 0, Bytes(4, 0))},
        {"a zero byte after each track", BetweenChunks(BetweenChunks(song, 1, {0}), 0, {0})},
    };
    // Each case must come back as the writer's own bytes, lengths stated anew and nothing kept
    // past the last track.
    for (const auto& [what, bytes] : cases) {
        EXPECT_EQ(Whole(bytes), song) << what;
    }
    const std::pair<const char*, Bytes> single_cases[] = {
        {"format 0 with a vendor chunk", Followed(single, kVendorChunk)},
        {"format 0 with junk", Followed(single, kJunk)},
        {"format 0 in an RMID file", tools::WrapInRmid(single)},
        {"format 0, its one track without its end-of-track event, then junk",
         Followed(WithoutEndOfTrack(single, 0), kJunk)},
    };
    for (const auto& [what, bytes] : single_cases) {
        EXPECT_EQ(Whole(bytes), single) << what;
    }
    const Bytes patterns = tools::WriteSmf(2, kDivision, {Notes(0, 60, 0), Notes(0, 64, 0)});
    EXPECT_EQ(Whole(patterns), patterns) << "format 2";
}

TEST(WholeMidiFile, EventsNoPlayerReadsLeaveOnlyTheirTimeAndRunningStatusIsWrittenOut) {
    const Bytes read =
        tools::WriteSmf(0, kDivision,
                        {{tools::NoteOn(0, 0, 60, 100),
                          {0, {0xFF, 0x51, 0x02, 0x07, 0xA1}},  // a tempo of two bytes
                          {0, {0xFF, 0x51, 0x03, 0, 0, 0}},     // a tempo of 0
                          {96, {0xFF, 0x58, 0x03, 4, 2, 24}},   // a time signature of three bytes
                          {96, {0xF7, 0x01, 0xF8}},             // escaped bytes
                          {100, {0xF0, 0x02, 0x7E, 0xF7}},      // SysEx
                          {192, {0x3C, 0x00}},                  // running status past them
                          {192, {0xFF, 0x01, 0x02, 'h', 'i'}}}});
    // Only the note-on, the SysEx, the bare running-status note and the text event are kept.
    // Absolute ticks are unchanged: the SysEx stays at 100 though the dropped events before it
    // carried their own times, and the bare {0x3C, 0x00} gets 0x90 from the last channel event,
    // across the meta and SysEx events between.
    const Bytes played = tools::WriteSmf(0, kDivision,
                                         {{tools::NoteOn(0, 0, 60, 100),
                                           {100, {0xF0, 0x02, 0x7E, 0xF7}},
                                           {192, {0x90, 0x3C, 0x00}},
                                           {192, {0xFF, 0x01, 0x02, 'h', 'i'}}}});
    EXPECT_EQ(Whole(read), played);
}

TEST(WholeMidiFile, WhatCannotBeMadeWholeIsRefused) {
    const Bytes song = Song();
    Bytes format3 = song;
    // Byte 9 is the low byte of the header's format field, so the file claims format 3.
    format3[9] = 3;
    Bytes no_tracks = song;
    // Byte 11 is the low byte of the track count, here 3, so the header counts no tracks.
    no_tracks[11] = 0;
    const Bytes rmid = tools::WrapInRmid(song);
    Bytes unknown_status = SingleTrack();
    // Track data starts 8 bytes into the chunk; after the one-byte delta of the tick-0 program
    // change, byte 9 is its status, replaced by 0xF4.
    unknown_status[ChunkAt(unknown_status, 0) + 9] = 0xF4;
    // Cut to 12 bytes, the RMID file keeps only its RIFF header. The 17 zeros stand against the 4
    // accepted in the test above.
    const std::pair<const char*, Bytes> cases[] = {
        {"cut in its last track", Bytes(song.begin(), song.end() - 3)},
        {"a track missing", Bytes(song.begin(), song.begin() + ChunkAt(song, 2))},
        {"a time-code division", tools::WriteSmf(0, 0xE728, {Notes(0, 60, 0)})},
        {"a division of 0", tools::WriteSmf(0, 0, {Notes(0, 60, 0)})},
        {"format 3", format3},
        {"no track counted", no_tracks},
        {"an event of unknown status", unknown_status},
        {"an RMID file without its data", Bytes(rmid.begin(), rmid.begin() + 12)},
        {"zeros between two tracks past the few a writer pads with",
         BetweenChunks(song, 0, Bytes(17, 0))},
        {"a byte not zero between two tracks", BetweenChunks(song, 0, {0, 0, 1, 0})},
    };
    for (const auto& [what, bytes] : cases) {
        EXPECT_TRUE(Whole(bytes).empty()) << what;
    }
}

// Three tracks of notes, each longer than the first bytes a stream's reading holds, with events
// under running status and events left out among them.
Bytes LongSong() {
    std::vector<tools::MidiTrack> tracks(3);
    for (int channel = 0; channel < 3; ++channel) {
        tools::MidiTrack& track = tracks[static_cast<std::size_t>(channel)];
        track.push_back(tools::ProgramChange(0, channel, 0));
        // Each note sounds 5 ticks, its release written as the bare {key, 0} under running status,
        // and every hundredth note is followed by escaped bytes, which an earlier test shows are
        // dropped.
        for (std::uint32_t note = 0; note < 12000; ++note) {
            const auto key = static_cast<std::uint8_t>(60 + note % 12);
            track.push_back(tools::NoteOn(note * 10, channel, key, 100));
            track.push_back({note * 10 + 5, {key, 0}});
            if (note % 100 == 0) {
                track.push_back({note * 10 + 5, {0xF7, 0x01, 0xF8}});
            }
        }
    }
    return tools::WriteSmf(1, kDivision, tracks);
}

TEST(WholeMidiFile, AStreamReadAsFarAsTheWalkGoesMakesWhatItsBytesMakeInMemory) {
    constexpr std::int64_t kGigabyte = std::int64_t{1} << 30;
    const Bytes song = LongSong();
    for (const Bytes& file :
         {song, tools::StateTrackShort(song, 1, 6), tools::StateTrackLong(song, 0, 20)}) {
        TailedStream stream(file, kGigabyte, TailedStream::Tail::kJunk);
        layer::MidiBytes bytes(stream.stream());
        const layer::MidiFileReading reading = layer::ReadMidiFile(bytes);
        // The stream runs past the file (kGigabyte, Tail::kJunk), yet the walk must end at the
        // file's own size and read at most twice the file.
        EXPECT_EQ(reading.end, static_cast<std::int64_t>(file.size()));
        EXPECT_FALSE(reading.whole.empty());
        EXPECT_EQ(reading.whole, Whole(file));
        EXPECT_LE(stream.bytes_read(), static_cast<std::int64_t>(2 * file.size()));
    }
}

// Notes in every track at times of its own and at times shared with others, so that the merge's
// order shows.
std::vector<tools::MidiTrack> ManyTracks(int count) {
    std::vector<tools::MidiTrack> tracks;
    for (int track = 0; track < count; ++track) {
        // Track 9, for one, plays channel 9, key 49, from tick 10; first times repeat every 7
        // tracks, so tracks share times.
        tracks.push_back(
            Notes(track % 16, 40 + track % 50, static_cast<std::uint32_t>(track % 7) * 5));
    }
    return tracks;
}

TEST(WholeMidiFile, TracksPastTheMostTheSynthesiserPlaysAreMergedIntoItsLast) {
    for (const int count : {127, 128, 200}) {
        const std::vector<tools::MidiTrack> tracks = ManyTracks(count);
        // The expected file keeps tracks 0 to 125 and joins the rest into one, 127 tracks in all:
        // with 127 the last is track 126 alone, with 200 it holds tracks 126 to 199.
        std::vector<tools::MidiTrack> played(tracks.begin(), tracks.begin() + 126);
        // The writer orders a track's events by time, keeping the order of those at one time.
        tools::MidiTrack merged;
        for (auto track = tracks.begin() + 126; track != tracks.end(); ++track) {
            merged.insert(merged.end(), track->begin(), track->end());
        }
        played.push_back(merged);
        // The made file must therefore place events of equal time in the order of their tracks.
        EXPECT_EQ(Whole(tools::WriteSmf(1, kDivision, tracks)),
                  tools::WriteSmf(1, kDivision, played))
            << count << " tracks";
    }
}

}  // namespace
}  // namespace test
