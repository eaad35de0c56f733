// Sounds named by file: registration into the spare entries, loading by path, the MIDI list
// registered before the first play, and the resume of saved sounds.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/core/data_files/data_file_loading.h"
#include "game/core/databases/database.h"
#include "game/core/messages/error_box.h"
#include "game/core/messages/format_text.h"
#include "game/core/settings/play_settings.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/map_state/data_folder.h"
#include "game/presentation/sound/sound_entries.h"
#include "game/presentation/sound/sound_layer_calls.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/presentation/sound/sound_manager_texts.h"

namespace game {
namespace {

// Returned for a kind outside 0..2, or for text without a usable first line.
constexpr int kUnusableText = -1;
// Returned when the file is already the current music or background sound; in that case only its
// volume and tempo change.
constexpr int kAlreadyCurrent = -10;
// The number that a saved current sound carries when it played from a spare entry;
// ResumeSpareEntry looks for it.
constexpr int kSavedSpareNumber = -3;
constexpr int kResumeFade = 20;
// Play buffers for an effect registered by file, so up to three plays of it overlap.
constexpr int kEffectFileBuffers = 3;
// Load mode 0 is used for effects, and mode 2 for music and background sound.
constexpr int kWholeLoadMode = 0;
constexpr int kStreamLoadMode = 2;
// The option passed with each MIDI file read into a library list.
constexpr int kMidiReadOption = 1;

// The signed decimal number at the start of a line, blanks skipped; 0 when there is none.
int LineValue(const std::string& line) {
    // For example, " -20x" gives -20.
    return static_cast<int>(std::strtol(line.c_str(), nullptr, 10));
}

// Always returns at least one line, and a trailing newline yields a last empty line; for example,
// "a\nb\n" gives "a", "b" and "".
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

}  // namespace

// The text's first line is a path under the data folder. Lines two to four, when present, replace
// volume, tempo and fourth. The file loads into the next spare record. If it is already the
// current music or background sound, only its volume changes. Otherwise its handle and entry are
// stored in that record, the name of the record before it in the ring is emptied, the ring
// advances, and the record number is returned.
int SoundManager::RegisterSoundFile(const std::string& text, int kind, int fade, int fourth,
                                    int volume, int tempo) {
    if (kind < kMusicKind || kind > kSoundEffectKind)
        return kUnusableText;
    const int spare = NextSpareSound(kind);
    std::string plain = text;
    // Removing carriage returns lets text with CRLF line ends split on the line feed alone.
    std::erase(plain, '\r');
    const std::size_t firstFeed = plain.find('\n');
    // Rejects empty text and text whose first newline is at index 0 or 1. Text with no newline at
    // all is taken whole as the path.
    if (plain.empty() || firstFeed == 0 || firstFeed == 1)
        return kUnusableText;
    const std::vector<std::string> lines = SplitLines(plain);
    const std::string path = kDataFolder + lines[0];
    if (lines.size() > 1)
        volume = LineValue(lines[1]);
    if (lines.size() > 2)
        tempo = LineValue(lines[2]);
    if (lines.size() > 3)
        fourth = LineValue(lines[3]);
    LoadSoundByFile(path, kind, spare);
    // For MIDI music or a file that could not be read, nothing is stored for the path, so this
    // lookup inserts and yields 0.
    const int handle = SoundFileHandles[path];
    // MIDI music has no handle, so it matches the current music by name. Other music needs a
    // non-zero handle equal to MusicHandle, and background sound compares its handle with
    // BgsHandle.
    const bool current = kind == kMusicKind
                             ? (MusicIsMidi && path == TheMainInterpreter.CurrentMusicName) ||
                                   (!MusicIsMidi && handle != 0 && handle == MusicHandle)
                             : kind == kBgsKind && handle == BgsHandle;
    if (current) {
        ChangeCurrentVolume(kind, fade, volume, tempo);
        return kAlreadyCurrent;
    }
    // A spare effect record that still holds a handle flagged in SpeechSlotFlags is released, and
    // its flag cleared, before the record is reused.
    if (kind == kSoundEffectKind && Handles[kind][spare] > 0 &&
        FlagAt(SpeechSlotFlags, spare) != 0) {
        ReleaseSoundByNumber(kind, spare);
        SetFlagAt(SpeechSlotFlags, spare, 0);
    }
    Handles[static_cast<std::size_t>(kind)][spare] = handle;
    WriteSoundEntry(kind, spare, path, volume, tempo, fourth);
    // (index + 9) % 10 is the ring slot before the current one; for example, index 0 gives slot 9,
    // and that record's file name is emptied.
    const int previous = SoundListSize(kind) +
                         (TheScreenState.nextSpareSound[static_cast<std::size_t>(kind)] + 9) % 10;
    SysDataBase.WriteDBString(kind + 1, previous, kEntryFile, "");
    // The ring advances only after the record is written, so the next registration takes the
    // following record.
    AdvanceSpareSound(kind);
    return spare;
}

// The file is already the current music or background sound: its volume moves to the new value
// over the fade and its tempo or frequency changes now.
void SoundManager::ChangeCurrentVolume(int kind, int fade, int volume, int tempo) {
    MainInterpreter& interpreter = TheMainInterpreter;
    // Fade 0 or any negative fade gives 1 step, and fade 30 gives 31.
    const int steps = std::max(fade + 1, 1);
    if (kind == kMusicKind) {
        MusicFadeLeft = MusicFadeLength = steps;
        // The volume playing now becomes the fade's start.
        MusicFadeFrom = OutgoingMusicVolume = MusicVolume;
        // The volume is scaled by the master percent; for example, 80 at master 50 gives 40.
        MusicVolume = volume * interpreter.MusicMasterVolume / 100;
        MusicTempo = tempo;
        if (MusicIsMidi) {
            TempoResendCountdown = -1;
            // MIDI music takes its tempo as a depth from TempoDepth; other music changes its
            // frequency by the tempo percent.
            TheSoundLayerCalls.GGSTempoDepth(TempoDepth(tempo));
        } else {
            SetFrequencyPercent(MusicHandle, tempo);
        }
        // ResumeSpareEntry reads these interpreter copies when a saved sound comes back.
        interpreter.CurrentMusicVolume = MusicVolume;
        interpreter.CurrentMusicTempo = MusicTempo;
        return;
    }
    BgsFadeLeft = BgsFadeLength = steps;
    BgsFadeFrom = OutgoingBgsVolume = BgsVolume;
    BgsVolume = volume * interpreter.BgsMasterVolume / 100;
    BgsFrequency = tempo;
    SetFrequencyPercent(BgsHandle, tempo);
    interpreter.CurrentBgsVolume = BgsVolume;
    interpreter.CurrentBgsFrequency = BgsFrequency;
}

// Effects, and music or background sound with a non-MIDI name, load once per path: a path already
// in the name map only has its format flags refreshed. MIDI music skips the cache and is read into
// list number + 1 on each call.
void SoundManager::LoadSoundByFile(const std::string& path, int kind, int number) {
    if (kind < kMusicKind || kind > kSoundEffectKind)
        return;
    if (kind != kSoundEffectKind) {
        const bool midi = IsMidiName(path);
        if (kind == kMusicKind)
            SetFlagAt(MidiFlags, number, midi ? 1 : 0);
        if (!midi) {
            SetFlagAt(OggFlags[static_cast<std::size_t>(kind)], number, IsOggName(path) ? 1 : 0);
            if (SoundFileHandles.contains(path))
                return;
        }
    } else if (SoundFileHandles.contains(path)) {
        return;
    }
    const auto image = ReadSoundDataFile(path);
    if (!image) {
        // A missing file with an empty path shows no message.
        if (!path.empty())
            ShowErrorBox(kSoundLoadCaption, FormatText(kMissingSoundFileFormat, path.c_str()), "");
        return;
    }
    const int size = static_cast<int>(image->size());
    if (kind == kSoundEffectKind) {
        TheSoundLayerCalls.SetSoundLoadMode(kWholeLoadMode);
        SoundFileHandles[path] =
            TheSoundLayerCalls.LoadSoundFromMemory(image->data(), size, kEffectFileBuffers, -1);
        if (SoundFileHandles[path] < 0)
            NameUndecodableSound(path, *image);
        return;
    }
    TheSoundLayerCalls.SetSoundLoadMode(kStreamLoadMode);
    if (kind == kMusicKind && FlagAt(MidiFlags, number) == 1) {
        NameUndecodableMidi(path, *image);
        // For example, entry 3 is read into list 4.
        TheSoundLayerCalls.GGSReadList(image->data(), size, kMidiReadOption, number + 1);
        return;
    }
    if (kind == kMusicKind)
        TheSoundLayerCalls.GGSDeleteList(number + 1);
    SoundFileHandles[path] = TheSoundLayerCalls.LoadSoundFromMemorySingle(image->data(), size, -1);
    if (SoundFileHandles[path] < 0)
        NameUndecodableSound(path, *image);
}

// Marks the Ogg entries of music and background sound. When MIDI is enabled, it also reads each
// listed MIDI music file into its list and sets the entry's flag to 1, or to -1 when the file
// cannot be read. LoadSoundByNumber skips music whose flag is 1. MidiListLoaded is set only when
// MIDI is enabled.
void SoundManager::PreloadMidiList() {
    // The flags are sized on the first call.
    if (MidiFlags.empty())
        ResetSoundFormatFlags();
    for (int kind = kMusicKind; kind <= kBgsKind; ++kind) {
        const int count = SoundListRecordCount(kind);
        // All records are checked here, spare ones included.
        for (int number = 0; number < count; ++number)
            if (IsOggName(SoundEntryName(kind, number)))
                SetFlagAt(OggFlags[static_cast<std::size_t>(kind)], number, 1);
    }
    if (MidiEnabled == 0)
        return;
    // Only listed entries are read; spare ones are not.
    for (int number = 0; number < SoundListSize(kMusicKind); ++number) {
        const std::string name = SoundEntryName(kMusicKind, number);
        if (!IsMidiName(kDataFolder + name))
            continue;
        const auto image = ReadSoundDataFile(kDataFolder + name);
        if (!image) {
            ShowErrorBox(kMidiLoadCaption,
                         FormatText(kMissingMidiFileFormat, kMusicKind + 1, number, name.c_str()),
                         "");
            // -1 records that the file could not be read; it is not 1, so the entry is not taken
            // for a loaded list.
            SetFlagAt(MidiFlags, number, -1);
            continue;
        }
        NameUndecodableMidi(kDataFolder + name, *image);
        TheSoundLayerCalls.GGSReadList(image->data(), static_cast<int>(image->size()),
                                       kMidiReadOption, number + 1);
        SetFlagAt(MidiFlags, number, 1);
    }
    MidiListLoaded = true;
}

// A saved sound that played from a spare entry comes back into the first spare entry.
void SoundManager::ResumeSpareEntry(int kind, int& number) {
    if (number != kSavedSpareNumber)
        return;
    const MainInterpreter& interpreter = TheMainInterpreter;
    const bool music = kind == kMusicKind;
    const std::string& name = music ? interpreter.CurrentMusicName : interpreter.CurrentBgsName;
    // The first spare record sits right after the listed entries, whatever the ring's position is.
    number = SoundListSize(kind);
    WriteSoundEntry(kind, number, name,
                    music ? interpreter.CurrentMusicVolume : interpreter.CurrentBgsVolume,
                    music ? interpreter.CurrentMusicTempo : interpreter.CurrentBgsFrequency,
                    music ? interpreter.CurrentMusicLoopMs : interpreter.CurrentBgsLoopMs);
    LoadSoundByFile(name, kind, number);
    Handles[static_cast<std::size_t>(kind)][number] = SoundFileHandles[name];
    AdvanceSpareSound(kind);
}

void SoundManager::ResumeSavedSounds() {
    MainInterpreter& interpreter = TheMainInterpreter;
    int music = interpreter.CurrentMusicNumber;
    int bgs = interpreter.CurrentBgsNumber;
    // The saved numbers are copied into locals before the interpreter's numbers are overwritten
    // with -100 and the sounds are played again.
    interpreter.CurrentMusicNumber = -100;
    interpreter.CurrentBgsNumber = -100;
    ResumeSpareEntry(kMusicKind, music);
    ResumeSpareEntry(kBgsKind, bgs);
    // Both sounds come back with a fade of 20.
    PlaySoundByNumber(kMusicKind, music, kResumeFade, 0);
    PlaySoundByNumber(kBgsKind, bgs, kResumeFade, 0);
}

}  // namespace game
