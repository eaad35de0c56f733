// Files that exist but do not decode are named on standard error with what is wrong; files
// that decode are not. The bytes come from our own writers, whole or damaged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layer/core/layer_api.h"
#include "tests/layer/media/images/image_fixtures.h"
#include "tools/lib/media_writers/mpeg_frames.h"
#include "tools/lib/media_writers/ogg_writer.h"
#include "tools/lib/media_writers/smf_writer.h"
#include "tools/lib/media_writers/sound_tones.h"
#include "tools/lib/media_writers/wav_writer.h"

namespace {

using test::Bytes;

// Copies the characters of the string as bytes, with no terminating zero.
Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes Jpeg() {
    // A small JPEG whose 64 bytes of value 0x80 give one byte to each of the 8×8 pixels.
    return test::MakeJpeg(8, 8, 1, Bytes(64, 0x80));
}

Bytes Tone() {
    return tools::WriteWav(tools::SineTone(1, 8000, 440, 0.1, 0.5));
}

Bytes Vorbis() {
    return tools::WriteOggVorbis(tools::SineTone(1, 22050, 440, 0.2, 0.5));
}

Bytes Midi() {
    // A type 0 file with 96 ticks per quarter note: one track holding a note on and its note off.
    return tools::WriteSmf(0, 96, {{tools::NoteOn(0, 0, 60, 100), tools::NoteOff(96, 0, 60)}});
}

// A two-track type 1 file whose header counts three tracks.
Bytes MidiMissingATrack() {
    // Byte 11 is the low byte of the header's track count in the standard MIDI file layout.
    // Raising it from 2 to 3 makes the reader look for a third track chunk that is not there.
    Bytes midi = tools::WriteSmf(1, 96, {{tools::NoteOn(0, 0, 60, 100)}, {}});
    midi[11] = 3;
    return midi;
}

// The first event of the track is a data byte with no status before it.
Bytes MidiWithoutAStatus() {
    Bytes midi = Midi();
    // The 14-byte header and the 8-byte track chunk head end at byte 22, the first delta time, so
    // byte 23 is the first status byte. 0x3C is below 0x80, a data byte, and no earlier status
    // exists for it to run on.
    midi[23] = 0x3C;
    return midi;
}

// A 4-channel 24-bit WAV, which no buffer plays, whose samples hold what MPEG frames hold.
Bytes UnplayableWavHoldingFrames() {
    Bytes frames;
    for (int frame = 0; frame < 3; ++frame) {
        tools::Append(frames, tools::MpegFrame(0xFFFB9064, 417));
    }
    // Although the data would pass as MPEG frames, the expected reason names WAV: the file is
    // judged by its WAV header, not by what its samples look like.
    return tools::WriteRawWav(tools::PcmFormatChunk(4, 44100, 24, true), frames);
}

// One file handed to NameUndecodableFile. Its label goes on failure messages; its kind picks
// image, sound or MIDI decoding.
struct Case {
    const char* what;
    int kind;
    Bytes bytes;
    // The line printed after "Data\x: "; empty for a file that decodes.
    std::string reason;
};

TEST(UndecodableFiles, AreNamedWithWhatIsWrong) {
    // Built once because several cases reuse them, whole or cut short.
    const Bytes png = test::PngOf(test::SamplePicture(4, 4));
    const Bytes bmp = test::MakeBmp(test::BmpLayout(4, 4, 24));
    // Whole files expect no line, and so do an RMID wrapper and a track that states a short
    // length. Empty or foreign bytes get the "not a ..." line listing the formats the kind
    // accepts. Damaged bytes get the line naming the format that was recognised.
    const Case cases[] = {
        {"whole PNG", layer::kImageFile, png, ""},
        {"whole JPEG", layer::kImageFile, Jpeg(), ""},
        {"empty image", layer::kImageFile, {}, "not a PNG, JPEG, BMP, TGA or DDS image"},
        {"text as image", layer::kImageFile, Text("hello"),
         "not a PNG, JPEG, BMP, TGA or DDS image"},
        {"cut PNG", layer::kImageFile, test::Truncated(png, 40),
         "a damaged or unsupported PNG image"},
        {"cut JPEG", layer::kImageFile, test::Truncated(Jpeg(), 4),
         "a damaged or unsupported JPEG image"},
        {"cut BMP", layer::kImageFile, test::Truncated(bmp, 20),
         "a damaged or unsupported BMP image"},
        {"whole WAV", layer::kSoundFile, Tone(), ""},
        {"whole Ogg", layer::kSoundFile, Vorbis(), ""},
        {"empty sound", layer::kSoundFile, {}, "not a WAV, Ogg Vorbis or MP3 sound"},
        {"image as sound", layer::kSoundFile, png, "not a WAV, Ogg Vorbis or MP3 sound"},
        {"cut WAV", layer::kSoundFile, test::Truncated(Tone(), 30),
         "a damaged or unsupported WAV sound"},
        {"unplayable WAV holding frames", layer::kSoundFile, UnplayableWavHoldingFrames(),
         "a damaged or unsupported WAV sound"},
        {"cut Ogg", layer::kSoundFile, test::Truncated(Vorbis(), 100),
         "a damaged or unsupported Ogg Vorbis sound"},
        {"MP3 tag alone", layer::kSoundFile, tools::Id3v2Tag(3, 0, 0),
         "a damaged or unsupported MP3 sound"},
        {"whole MIDI", layer::kMidiFile, Midi(), ""},
        {"empty MIDI", layer::kMidiFile, {}, "not a MIDI file"},
        {"WAV as MIDI", layer::kMidiFile, Tone(), "not a MIDI file"},
        {"cut MIDI", layer::kMidiFile, test::Truncated(Midi(), Midi().size() - 3),
         "a damaged MIDI file"},
        {"MIDI missing a track", layer::kMidiFile, MidiMissingATrack(), "a damaged MIDI file"},
        {"MIDI event without status", layer::kMidiFile, MidiWithoutAStatus(),
         "a damaged MIDI file"},
        {"MIDI in an RMID file", layer::kMidiFile, tools::WrapInRmid(Midi()), ""},
        {"MIDI stating a track short", layer::kMidiFile, tools::StateTrackShort(Midi(), 0, 4), ""},
        {"cut RMID", layer::kMidiFile, test::Truncated(tools::WrapInRmid(Midi()), 30),
         "a damaged MIDI file"},
        {"time-code MIDI", layer::kMidiFile,
         tools::WriteSmf(0, 0xE728, {{tools::NoteOn(0, 0, 60, 100)}}), "a damaged MIDI file"},
    };
    // Each case captures standard error separately, so one case's output cannot leak into
    // another's comparison.
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        // The C++ literal is the name Data\x with one backslash, and the expected line repeats it
        // unchanged.
        const int named = layer::NameUndecodableFile("Data\\x", c.kind, c.bytes.data(),
                                                     static_cast<int>(c.bytes.size()));
        const std::string printed = testing::internal::GetCapturedStderr();
        // The return value is 1 when a line was printed and 0 when the file decodes.
        EXPECT_EQ(named, c.reason.empty() ? 0 : 1) << c.what;
        EXPECT_EQ(printed, c.reason.empty() ? "" : "Data\\x: " + c.reason + "\n") << c.what;
    }
}

}  // namespace
