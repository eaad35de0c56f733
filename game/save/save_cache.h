#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/core/data_files/content_digest.h"
#include "game/save/save_state.h"
#include "layer/core/layer_api.h"

namespace game {

class VariableStore;

// A file as the cache last read or wrote it: its stamp, and the digest of the bytes it read or
// wrote where it had them whole.
struct SeenFile {
    layer::FileStamp stamp;
    std::optional<ContentDigest> bytes;
};

// The save slots the save commands act on, by the full path of their files. States holds the
// saves read from their files; Written the bytes of the saves written in this run and not read
// since. Loaded says a file was read and accepted, or written, in this run, Missing that it
// could not be opened; a path holds only its true flags (IsLoaded, SetLoaded). Seen holds the
// file at a path as the cache last read or wrote it in this run, none where it found no file or
// has not looked (FileIsAsSeen). Unwritten names the states that hold
// a slot's change their file could not take. Copies holds the copies kept beside saves
// (NAME.refused-N) whose bytes were compared with a file a save replaces, CopiesTold what the saves
// were told once in the run of their copies (CopyNews). The saves kept, and the names kept of the
// paths with what is kept for them, count in the one total of the texts (held_texts.h): past it
// they are let go of, and a read takes them from their files again; the unwritten ones stay,
// counted as the running game's texts are, and so do the saves told of their copies, told once in
// a run.
class SaveCache {
  public:
    std::map<std::string, SaveState> States;
    std::map<std::string, std::vector<std::uint8_t>> Written;
    std::map<std::string, bool> Loaded;
    std::map<std::string, bool> Missing;
    std::map<std::string, SeenFile> Seen;
    std::set<std::string> Unwritten;
    std::map<std::string, SeenFile> Copies;
    std::map<std::string, int> CopiesTold;
    // The paths of the saves the slot commands are using, which are not let go of.
    std::vector<std::string> InUse;
    // The bytes of the texts of the saves kept that give way and of the names kept, as last
    // counted: a written save counts whole.
    std::size_t KeptTextBytes = 0;
    // The bytes the flags and the stamps keep for their paths, counted as they are set.
    std::size_t FlagBytes = 0;
};

extern SaveCache TheSaveCache;

// Empties the cache: every slot is read from its file again. What it knows of the files on disk
// (Seen, Copies, CopiesTold) stays: a load changes none of them.
void ClearSaveCache();

// The cached state of a path, added as a fresh state when absent.
SaveState& CachedSaveState(const std::string& path);

bool IsLoaded(const std::string& path);
void SetLoaded(const std::string& path, bool loaded);
bool IsMissing(const std::string& path);
void SetMissing(const std::string& path, bool missing);

// The stamp of the file at a path now; none when nothing is there.
std::optional<layer::FileStamp> FileStampNow(const std::string& path);
// Notes the file at a path as the cache reads or writes it: its stamp, or none for no file, and
// the digest of the bytes read or written.
void NoteFileSeen(const std::string& path, const std::optional<layer::FileStamp>& stamp,
                  const std::optional<ContentDigest>& bytes);
// The file at a path as the cache last read or wrote it; null where it saw none.
const SeenFile* FileSeen(const std::string& path);

// The digest of a copy kept beside a save, noted while its stamp stays; none when not noted.
std::optional<ContentDigest> KnownCopyBytes(const std::string& path, const layer::FileStamp& stamp);
void NoteCopyBytes(const std::string& path, const layer::FileStamp& stamp,
                   const ContentDigest& bytes);

// What is said once in a run of a save's copies: that the oldest now give way to newer ones (the
// copies of the save kept without a word after it, but for the next), that one cannot and the
// copies stand past their bound (kept without a word after it, whatever line came before), and
// that none can be kept or removed, their folder leading outside the game folder.
enum CopyNews : int { kCopiesGiveWay = 1, kCopiesOutside = 2, kCopiesPastBound = 4 };
// Notes that the news of a save's copies was told, and asks whether it was.
void NoteCopiesTold(const std::string& path, CopyNews news);
bool CopiesTold(const std::string& path, CopyNews news);

// Counts the texts of the saves kept, then lets go of those that give way and are not in use
// while the total passes its bound.
void CountKeptSaves();

// The text total's hooks, handed down at start-up. The texts of the unwritten states, but
// `asking`'s when it is one of theirs:
std::size_t UnwrittenSaveTextBytes(const VariableStore* asking);
// Counts the saves kept anew when they and `stayingBytes`, the texts that keep their place,
// pass the bound.
void LetGoOfKeptSaves(std::size_t stayingBytes);

// Keeps the save at a path from being let go of while a slot command uses it.
class SaveInUse {
  public:
    explicit SaveInUse(const std::string& path);
    ~SaveInUse();
    SaveInUse(const SaveInUse&) = delete;
    SaveInUse& operator=(const SaveInUse&) = delete;
};

inline constexpr char kDefaultSavePrefix[] = "Save\\SaveData";

// The file of a slot: the game folder, then "\" + prefix + the slot in at least two digits +
// ".sav" (slot 0: "\" + prefix alone). None for a prefix that would leave the game folder, nor
// for slot 0 with an empty prefix, which names the game folder itself.
std::optional<std::string> SavePath(int slot, const std::string& prefix);

// A save's name from the game folder on, as the user finds it there.
std::string SaveNameInGameFolder(const std::string& path);

}  // namespace game
