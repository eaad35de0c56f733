// Sounds named by file: registration into the spare entries, the resume of a saved spare
// entry, and speech clips, on recorded layer calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "game/presentation/sound/sound_layer_calls.h"
#include "game/presentation/sound/speech.h"
#include "tests/game/presentation/sound_fixture.h"
#include "tests/support/counted_reads.h"
#include "tests/support/installed_library_scope.h"
#include "tests/support/sjis.h"
#include "tools/lib/data_writers/qva_writer.h"
#include "tools/lib/media_writers/mpeg_frames.h"
#include "tools/lib/media_writers/ogg_writer.h"
#include "tools/lib/media_writers/smf_writer.h"
#include "tools/lib/media_writers/sound_tones.h"
#include "tools/lib/media_writers/wav_writer.h"

namespace game {
namespace {

using Calls = std::vector<std::string>;

class SoundFiles : public SoundTest {
  protected:
    // Registers the text as a sound of the given kind with the fade given, the last three
    // arguments held at 0, 100 and 100.
    int Register(const std::string& text, int kind, int fade = 0) {
        return TheSoundManager.RegisterSoundFile(text, kind, fade, 0, 100, 100);
    }
    // Reads column 0 of database kind + 1, so kinds 0, 1 and 2 use databases 1, 2 and 3, as the
    // value reads below do.
    std::string EntryName(int kind, int number) {
        return SysDataBase.ReadDBString(kind + 1, number, 0);
    }
};

TEST_F(SoundFiles, AFileTakesTheNextSpareEntryAndASecondRegistrationOnlyMovesItsVolume) {
    folder_.Write("Data/bgm.ogg", {1, 2, 3});
    EXPECT_EQ(Register("bgm.ogg", 0), kListed);
    EXPECT_EQ(EntryName(0, kListed), "Data\\bgm.ogg");
    EXPECT_EQ(SysDataBase.ReadDBValue(1, kListed, 1), 100);
    EXPECT_EQ(SysDataBase.ReadDBValue(1, kListed, 2), 100);
    // Playing the entry and running two updates makes this file the current music before it is
    // registered again.
    TheSoundManager.PlaySoundByNumber(0, kListed, 0, 0);
    TheSoundManager.UpdateSound();
    TheSoundManager.UpdateSound();
    sounds_.Clear();
    // Registering the current music again returns -10 and only retunes its handle: tempo 150 gives
    // 33075, which fits tempo × 220.5 as 200 gives 44100 elsewhere; the fade of 4 is stored as 5,
    // fading from the old 100 towards 50.
    EXPECT_EQ(Register("bgm.ogg\n50\n150", 0, 4), -10);
    EXPECT_EQ(sounds_.Calls(), Calls{"SetSoundHandleFrequency(33075,101)"}) << "not reloaded";
    EXPECT_EQ(TheSoundManager.MusicVolume, 50);
    EXPECT_EQ(TheSoundManager.MusicFadeFrom, 100);
    EXPECT_EQ(TheSoundManager.MusicFadeLength, 5);
    EXPECT_EQ(TheScreenState.nextSpareSound[0], 1) << "the ring does not move";
}

TEST_F(SoundFiles, TextsOfAFileAndValuesOrNoUsableName) {
    struct Case {
        const char* text;
        int result;
        int volume;
        int tempo;
    };
    // Lines after the name give volume, tempo and a third value, with CR LF endings and leading
    // spaces accepted. A volume that is not a number reads 0 while the tempo stays 100. An empty
    // text, an empty first line or a first line of "a" gives -1. Each success takes the next
    // entry.
    const Case cases[] = {
        {"se.wav\n50", kListed, 50, 100},
        {"se.wav\r\n 70\r\n-3\r\n1", kListed + 1, 70, -3},
        {"se.wav\nloud", kListed + 2, 0, 100},
        {"", -1, 0, 0},
        {"\nse.wav", -1, 0, 0},
        {"a\nse.wav", -1, 0, 0},
    };
    folder_.Write("Data/se.wav", {1});
    for (const Case& c : cases) {
        const int result = Register(c.text, 2);
        EXPECT_EQ(result, c.result) << c.text;
        if (result < 0)
            continue;
        EXPECT_EQ(SysDataBase.ReadDBValue(3, result, 1), c.volume) << c.text;
        EXPECT_EQ(SysDataBase.ReadDBValue(3, result, 2), c.tempo) << c.text;
    }
    EXPECT_EQ(SysDataBase.ReadDBValue(3, kListed + 1, 3), 1);
    // The three successful registrations name the same path and it is loaded once, the first
    // argument being the file's single byte.
    EXPECT_EQ(sounds_.CallsNamed({"LoadSoundFromMemory"}), Calls{"LoadSoundFromMemory(1,3,-1)"})
        << "one load per path";
}

TEST_F(SoundFiles, ElevenRegistrationsWrapAndEachClearsTheEntryBeforeIt) {
    std::vector<int> entries;
    for (int n = 0; n < 11; ++n) {
        const std::string file = "s" + std::to_string(n) + ".wav";
        folder_.Write("Data/" + file, {1});
        entries.push_back(Register(file, 1));
        if (n > 0) {
            EXPECT_EQ(EntryName(1, entries[static_cast<std::size_t>(n - 1)]), "") << n;
        }
    }
    // The eleventh registration lands back on the first one's entry, and each registration emptied
    // the name of the entry registered just before it.
    EXPECT_EQ(entries.front(), kListed);
    EXPECT_EQ(entries.back(), kListed);
    EXPECT_EQ(EntryName(1, kListed), "Data\\s10.wav");
}

TEST_F(SoundFiles, AMissingFileIsReportedOnceAndItsEntryPlaysNothing) {
    EXPECT_EQ(Register("gone.wav", 2), kListed);
    // A missing file still gets an entry, and its path maps to handle 0 without any load being
    // tried.
    EXPECT_EQ(SoundFileHandles.at("Data\\gone.wav"), 0);
    EXPECT_EQ(Register("gone.wav", 2), kListed + 1);
    EXPECT_TRUE(sounds_.CallsNamed({"LoadSoundFromMemory"}).empty());
    // -10 is the result the first test gets for a repeat of the current music.
    EXPECT_EQ(Register("gone.wav", 1), -10) << "no background sound plays: handle 0 is current";
}

TEST_F(SoundFiles, ADeletedHandleIsLoadedAgainByALaterRegistration) {
    folder_.Write("Data/se.wav", {1});
    const int entry = Register("se.wav", 2);
    // Releasing the entry drops the path from the handle map, so the next registration of the same
    // path loads it again.
    TheSoundManager.ReleaseSoundByNumber(2, entry);
    EXPECT_FALSE(SoundFileHandles.contains("Data\\se.wav"));
    Register("se.wav", 2);
    EXPECT_EQ(sounds_.CallsNamed({"LoadSoundFromMemory", "RemoveSound"}),
              (Calls{"LoadSoundFromMemory(1,3,-1)", "RemoveSound(101,0)",
                     "LoadSoundFromMemory(1,3,-1)"}));
}

TEST_F(SoundFiles, MidiMusicByNameIsRegisteredWithTheLibraryAtEachRegistration) {
    folder_.Write("Data/song.mid", {1, 2});
    folder_.Write("Data/tune.ogg", {1, 2, 3});
    Register("song.mid", 0);
    Register("song.mid", 0);
    Register("tune.ogg", 0);
    // The first argument is the file's size, 2 bytes. List numbers rise with the entry, 5 and 6
    // for the two MIDI entries, and the Ogg registration on the next entry deletes list 7 before
    // its stream load.
    EXPECT_EQ(sounds_.CallsNamed({"GGSReadList", "GGSDeleteList", "LoadSoundFromMemorySingle"}),
              (Calls{"GGSReadList(2,1,5)", "GGSReadList(2,1,6)", "GGSDeleteList(7)",
                     "LoadSoundFromMemorySingle(3,-1)"}));
    EXPECT_EQ(TheSoundManager.MidiFlags[kListed], 1);
    EXPECT_EQ(TheSoundManager.MidiFlags[kListed + 2], 0);
}

// A file the layer refused is named on standard error when its bytes do not decode (a MIDI
// file when it is not whole, refused or not); one that decodes, refused for another reason,
// is not.
TEST_F(SoundFiles, AFileThatDoesNotDecodeIsNamed) {
    // The layer refuses every load, so whether a line is printed depends only on whether the bytes
    // decode.
    TheSoundLayerCalls.LoadSoundFromMemory = [](const void*, int, int, int) { return -1; };
    TheSoundLayerCalls.LoadSoundFromMemorySingle = [](const void*, int, int) { return -1; };
    // A whole mono WAV tone; its first 30 bytes make the cut case, and the whole file is the case
    // that must print nothing.
    const std::vector<std::uint8_t> tone = tools::WriteWav(tools::SineTone(1, 8000, 440, 0.1, 0.5));
    const struct {
        const char* file;
        int kind;
        std::vector<std::uint8_t> bytes;
        std::string line;
    } cases[] = {
        {"cut.wav", 2, std::vector<std::uint8_t>(tone.begin(), tone.begin() + 30),
         "Data\\cut.wav: a damaged or unsupported WAV sound\n"},
        {"rain.wav", 1, {}, "Data\\rain.wav: not a WAV, Ogg Vorbis or MP3 sound\n"},
        {"tune.ogg",
         0,
         {'O', 'g', 'g', 'S', 0},
         "Data\\tune.ogg: a damaged or unsupported Ogg Vorbis sound\n"},
        {"song.mid", 0, {'M', 'T', 'h', 'd'}, "Data\\song.mid: a damaged MIDI file\n"},
        {"whole.wav", 2, tone, ""},
    };
    for (const auto& c : cases) {
        folder_.Write(std::string("Data/") + c.file, c.bytes);
        // Standard error is captured around the registration alone, so each case compares just the
        // line it printed.
        testing::internal::CaptureStderr();
        Register(c.file, c.kind);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.file;
    }
}

// A sound file followed by a gigabyte of zeros (a sparse file, as a download sets a file aside
// before filling it) or by junk: the game reads the sound's own data and little more, and hands
// the layer only that; a tune whose own data ends in digital silence keeps it.
TEST_F(SoundFiles, ASoundIsReadOnlyAsFarAsItsOwnDataGoes) {
    tools::PcmSound tone = tools::SineTone(2, 44100, 440, 1.0, 0.5);
    // Doubling the sample count with zeros gives the tune a silent tail that must stay in the size
    // handed to the layer.
    tone.samples.resize(tone.samples.size() * 2, 0);
    std::vector<std::uint8_t> mp3;
    // Eighty MPEG frames of 417 bytes each, 33360 bytes of MP3.
    for (int frame = 0; frame < 80; ++frame)
        tools::Append(mp3, tools::MpegFrame(0xFFFB9000, 417));
    const std::vector<std::uint8_t> midi =
        tools::WriteSmf(0, 480, {{tools::NoteOn(0, 0, 60, 100), tools::NoteOff(960, 0, 60)}});
    const struct {
        const char* file;
        int kind;
        std::vector<std::uint8_t> image;
        std::string call;
    } sounds[] = {
        {"tune.wav", 0, tools::WriteWav(tone), "LoadSoundFromMemorySingle"},
        {"tune.ogg", 0, tools::WriteOggVorbis(tone), "LoadSoundFromMemorySingle"},
        {"rain.mp3", 1, mp3, "LoadSoundFromMemorySingle"},
        {"song.mid", 0, midi, "GGSReadList"},
        {"hit.wav", 2, tools::WriteWav(tools::SineTone(1, 22050, 880, 0.2, 0.5)),
         "LoadSoundFromMemory"},
    };
    // A fixed seed keeps the 4 MiB of junk the same on every run.
    std::mt19937 random(7);
    std::string junk(4 << 20, '\0');
    for (char& byte : junk)
        byte = static_cast<char>(random());
    for (const auto& sound : sounds) {
        for (const bool junked : {false, true}) {
            // Each sound is tried twice: once followed by random junk and once extended by zeros.
            const std::string file = (junked ? "junk_" : "zeros_") + std::string(sound.file);
            std::string bytes(sound.image.begin(), sound.image.end());
            if (junked)
                bytes += junk;
            const auto path = folder_.tree().write("Data/" + file, bytes);
            // resize_file grows the file by 1 GiB past the image, and the new space reads as
            // zeros.
            if (!junked)
                std::filesystem::resize_file(path, sound.image.size() + (std::uintmax_t{1} << 30));
            sounds_.Clear();
            // Reads are counted from here; at most 1 MiB may be read, far less than the 4 MiB of
            // junk or the gigabyte of zeros.
            const test::CountedReads reads;
            Register(file, sound.kind);
            const Calls loads = sounds_.CallsNamed({sound.call});
            ASSERT_EQ(loads.size(), 1u) << file;
            // The load's first argument is the size, so it must equal the image's own length, junk
            // and zeros left out.
            EXPECT_TRUE(
                loads[0].starts_with(sound.call + "(" + std::to_string(sound.image.size()) + ","))
                << loads[0] << " for " << file;
            EXPECT_LE(reads.bytes(), 1 << 20) << file;
        }
    }
}

// A music file of nothing but zeros, as a download made at its full size before it is filled
// leaves it: none of it is read as sound, and it is named without being walked through.
TEST_F(SoundFiles, AFileOfZerosIsNamedWithoutBeingReadThrough) {
    TheSoundLayerCalls.LoadSoundFromMemorySingle = [](const void*, int, int) { return -1; };
    const auto path = folder_.tree().write("Data/tune.ogg", "");
    std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
    const test::CountedReads reads;
    testing::internal::CaptureStderr();
    Register("tune.ogg", 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Data\\tune.ogg: not a WAV, Ogg Vorbis or MP3 sound\n");
    // At most 4 MiB of the gigabyte may be read before the file is named.
    EXPECT_LE(reads.bytes(), 4 << 20);
}

// Sounds in a resource archive are read as far as their own data goes as well.
TEST_F(SoundFiles, AnArchivedSoundIsReadAsFarAsItsOwnDataGoes) {
    const std::vector<std::uint8_t> tone =
        tools::WriteOggVorbis(tools::SineTone(2, 44100, 440, 1.0, 0.5));
    const std::string tune(tone.begin(), tone.end());
    // The archive's root holds tune.ogg with 100000 bytes of 'j' after the Ogg data and plain.ogg
    // with the Ogg data alone; both must load at the same size.
    const tools::QvaNode data{"",
                              true,
                              "",
                              0,
                              {{"tune.ogg", false, tune + std::string(100000, 'j'), 0, {}},
                               {"plain.ogg", false, tune, 0, {}}}};
    folder_.tree().write("Data.qva", tools::WriteQvaArchive(data, {}));
    layer::ChooseArchiveFolder(".");
    Register("tune.ogg", 0);
    Register("plain.ogg", 0);
    const std::string load = "LoadSoundFromMemorySingle(" + std::to_string(tone.size()) + ",-1)";
    EXPECT_EQ(sounds_.CallsNamed({"LoadSoundFromMemorySingle"}), (Calls{load, load}));
}

// A listed sound is read the same way.
TEST_F(SoundFiles, AListedSoundIsReadAsFarAsItsOwnDataGoes) {
    const std::vector<std::uint8_t> tone =
        tools::WriteWav(tools::SineTone(1, 22050, 440, 1.0, 0.5));
    SetEntry(0, 1, "listed.wav", 100, 100, 0, false);
    const auto path =
        folder_.tree().write("Data/listed.wav", std::string(tone.begin(), tone.end()));
    // Growing the listed file by 1 GiB checks that loading by entry number stops at the WAV's own
    // data too.
    std::filesystem::resize_file(path, tone.size() + (std::uintmax_t{1} << 30));
    const test::CountedReads reads;
    TheSoundManager.LoadSoundByNumber(0, 1);
    EXPECT_EQ(sounds_.CallsNamed({"LoadSoundFromMemorySingle"}),
              Calls{"LoadSoundFromMemorySingle(" + std::to_string(tone.size()) + ",-1)"});
    EXPECT_LE(reads.bytes(), 1 << 20);
}

TEST_F(SoundFiles, ASavedSpareMusicComesBackIntoTheFirstSpareEntry) {
    folder_.Write("Data/bgm.ogg", {1, 2, 3});
    // The saved state holds a spare music under number -3 with its name, volume, tempo and loop
    // position, and no background sound (-1).
    TheMainInterpreter.CurrentMusicNumber = -3;
    TheMainInterpreter.CurrentMusicName = "Data\\bgm.ogg";
    TheMainInterpreter.CurrentMusicVolume = 80;
    TheMainInterpreter.CurrentMusicTempo = 100;
    TheMainInterpreter.CurrentMusicLoopMs = 500;
    TheMainInterpreter.CurrentBgsNumber = -1;
    // The ring stands at 6, yet the music comes back into kListed, and the ring still moves on to
    // 7.
    TheScreenState.nextSpareSound[0] = 6;
    TheSoundManager.ResumeSavedSounds();
    EXPECT_EQ(TheMainInterpreter.CurrentMusicNumber, kListed);
    EXPECT_EQ(EntryName(0, kListed), "Data\\bgm.ogg");
    EXPECT_EQ(TheScreenState.nextSpareSound[0], 7);
    // A length of 21 is a fade of 20 stored plus one, as the first test's fade of 4 became 5.
    EXPECT_EQ(TheSoundManager.MusicFadeLength, 21);
    EXPECT_EQ(TheSoundManager.MusicVolume, 80);
    EXPECT_EQ(sounds_.CallsNamed({"SetSoundPositionMs", "StartSound"}),
              (Calls{"SetSoundPositionMs(500,101)", "StartSound(101,3,1)"}));
    EXPECT_EQ(TheMainInterpreter.CurrentBgsNumber, -1);
}

class Speech : public SoundFiles {
  protected:
    void SetUp() override {
        SoundFiles::SetUp();
        folder_.UseAsGameFolder();
    }
    // The speech library is unloaded before the base teardown, so no test leaves it loaded for the
    // next.
    void TearDown() override {
        UnloadAquesTalk();
        SoundFiles::TearDown();
    }
};

TEST_F(Speech, WithoutTheLibraryNothingIsSpoken) {
    LoadAquesTalk();
    EXPECT_FALSE(CanSynthesizeSpeech());
    EXPECT_EQ(TheSoundManager.SynthesizeSpeech("a", 100, 100, 100), -10);
}

TEST_F(Speech, AClipTakesASpareEffectEntryThatAFileRegistrationReleases) {
    const test::InstalledLibraryScope installed(QVARN_TEST_SPEECH_LIBRARY);
    ASSERT_TRUE(installed.installed());
    LoadAquesTalk();
    ASSERT_TRUE(CanSynthesizeSpeech());
    // The clip takes spare effect entry kListed under a fixed name, its frequency argument of 10
    // raised to 20, column 3 set to 1 and handle 101.
    EXPECT_EQ(TheSoundManager.SynthesizeSpeech("hello", 100, 70, 10), kListed);
    EXPECT_EQ(EntryName(2, kListed), test::Sjis(u8"合成音声"));
    EXPECT_EQ(SysDataBase.ReadDBValue(3, kListed, 2), 20) << "frequency raised to 20";
    EXPECT_EQ(SysDataBase.ReadDBValue(3, kListed, 3), 1);
    EXPECT_EQ(TheSoundManager.Handles[2][kListed], 101);
    // Resetting the ring to 0 makes the next file registration land on the clip's entry, which
    // removes handle 101 and clears the entry's speech flag.
    TheScreenState.nextSpareSound[2] = 0;
    folder_.Write("Data/se.wav", {1});
    EXPECT_EQ(Register("se.wav", 2), kListed);
    EXPECT_EQ(sounds_.CallsNamed({"RemoveSound"}), Calls{"RemoveSound(101,0)"});
    EXPECT_EQ(TheSoundManager.SpeechSlotFlags[kListed], 0);
}

}  // namespace
}  // namespace game
