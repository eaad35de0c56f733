#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "game/core/data_files/content_digest.h"
#include "game/core/data_files/game_folder.h"
#include "game/core/messages/error_box.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/system_message_box.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/save/file_before_save.h"
#include "game/save/refused_save.h"
#include "game/save/replay_recorder.h"
#include "game/save/save_cache.h"
#include "game/save/save_file.h"
#include "game/save/save_frame.h"
#include "game/save/save_state.h"
#include "game/save/save_writer_texts.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

// Room the disk must have beyond the file, as the game always asked.
constexpr long long kFreeSpaceAllowance = 200;

// False after the report when the disk is known to be too full; a failed query proceeds.
bool DiskHasRoom(const std::string& path, std::size_t fileBytes) {
    const long long free = layer::GetFreeDiskBytes(path.c_str());
    if (free < 0 || free >= static_cast<long long>(fileBytes) - kFreeSpaceAllowance)
        return true;
    ShowErrorBox(kDiskFullLine1, kDiskFullLine2, "");
    return false;
}

// A write that failed: a full disk says so as the check before it does; a file kept aside for it
// is named, where the slot now has none (another copy of the game may have stored there since);
// a refused write was named on stderr already.
void TellNotWritten(const std::string& path, const std::string& keptAs, int failure) {
    if (failure == layer::kWriteDiskFull)
        ShowErrorBox(kDiskFullLine1, kDiskFullLine2, "");
    if (!keptAs.empty() && layer::GetPathKind(path.c_str()) == layer::kPathMissing) {
        WriteConsoleLine(FormatText(kWriteFailedKeptAsideFormat, SaveNameInGameFolder(path).c_str(),
                                    SaveNameInGameFolder(keptAs).c_str()));
    } else if (failure == -1) {
        WriteConsoleLine(FormatText(kWriteFailedFormat, SaveNameInGameFolder(path).c_str()));
    }
}

int IsAcceptedSave(const char* path) {
    return SaveFileAcceptable(path) ? 1 : 0;
}

// The judge of the file a save's rename replaces, lying at `at` (`context` the file the checks
// before the write found): what they left there to be replaced, or a file as the cache saw it,
// goes; any other file, put there since by another copy of the game or another program, is kept
// aside as a changed file is. 0 when it cannot be: the save is then not written.
int JudgeReplacedSave(const char* at, void* context) {
    const FileBeforeSave& before = *static_cast<const FileBeforeSave*>(context);
    FileBeforeSave replaced(before.path(), at);
    if (!replaced.stamp() || (before.keptAs().empty() && replaced.stamp() == before.stamp()))
        return 1;
    return FileIsAsSeen(replaced) || KeepChangedSave(replaced) ? 1 : 0;
}

// Writes the bytes of a save to its file, as WriteSaveFile says.
bool WriteBuiltSave(int slot, bool copy, const std::string& prefix, const std::string& path,
                    const std::vector<std::uint8_t>& file) {
    // A larger file would be refused by every load: the slot keeps the file it has.
    if (file.size() > kLargestSaveBytes) {
        WriteConsoleLine(
            FormatText(kTooLargeToWriteFormat, SaveNameInGameFolder(path).c_str(), file.size()));
        return false;
    }
    const std::string saveFolder = GameFolder + "\\Save";
    layer::MakeFolderAtPath(saveFolder.c_str());
    if (!DiskHasRoom(path, file.size()))
        return false;
    // A save replaces only the file the cache last read or wrote there in this run, or one of its
    // bytes or of the game's own writing: another one there (put there since, changed or
    // replaced) is kept first, where a copy beside it does not hold its bytes already. A store
    // has always looked, since it reads the slot first; a save into a slot the game has not
    // read or written in this run, nor found missing since its last load, replaces what the
    // player chose to save over. A file this game never accepted may be the user's only copy of a
    // save: it is kept too.
    FileBeforeSave before(path);
    const bool asSeen = FileIsAsSeen(before);
    const bool looked = !copy || FileSeen(path) != nullptr || IsMissing(path);
    if (looked && !asSeen) {
        if (!KeepChangedSave(before))
            return false;
    } else if ((!asSeen || !IsLoaded(path)) && !KeepRefusedSave(before)) {
        return false;
    }
    // A save kept elsewhere through a link is written there when it is a save of this game; a
    // Save folder linked elsewhere takes the numbered slots' files, the game's own names. Another
    // copy of the game may store into the slot while this one writes: its file is judged again at
    // the rename.
    const bool ownName = slot > 0 && prefix == kDefaultSavePrefix;
    const layer::LinkedFileKind kind = {&IsAcceptedSave, ownName ? saveFolder.c_str() : nullptr};
    const layer::ReplacedFileJudge replaced = {&JudgeReplacedSave, &before};
    layer::FileStamp stamp;
    const int written = layer::WriteWholeFile(
        path.c_str(), file.data(), static_cast<int>(file.size()), &kind, &stamp, &replaced);
    if (written != 0) {
        TellNotWritten(path, before.keptAs(), written);
        return false;
    }
    TheMainInterpreter.LastSaveSlot = slot;
    SetLoaded(path, true);
    SetMissing(path, false);
    NoteFileSeen(path, stamp, DigestOf(file));
    return true;
}

// The cache keeps what the slot's file holds: a slot's state written as it was, unless the save
// cut a text of it; any other save written as its bytes, read when the slot is asked for, never as
// a copy of the running game. A save not written leaves the cache as it was, but for a slot's
// state changed for it. That change stays for the slot's reads when they answer from the cache
// (the file was read or written before), and is kept whatever the texts' total needs, since it
// is nowhere else; otherwise the slot is read from its file again.
void KeepWhatTheFileHolds(const std::string& path, bool copy, bool written,
                          std::vector<std::uint8_t> file) {
    SaveState* state = copy ? nullptr : &CachedSaveState(path);
    if (written)
        TheSaveCache.Unwritten.erase(path);
    if (written && state != nullptr && state->variableStore.SavesItsTextsWhole()) {
        state->mainInterpreter.SaveDataFlag = 1;
        TheSaveCache.Written.erase(path);
    } else if (written) {
        TheSaveCache.States.erase(path);
        TheSaveCache.Written[path] = std::move(file);
    } else if (!copy && IsLoaded(path)) {
        TheSaveCache.Unwritten.insert(path);
    } else if (!copy) {
        TheSaveCache.States.erase(path);
    }
    CountKeptSaves();
}

}  // namespace

bool WriteSaveFile(int slot, bool copy, const std::string& prefix) {
    if (ReplayActive != 0)
        return true;
    const std::optional<std::string> path = SavePath(slot, prefix);
    if (!path)
        return false;
    std::vector<std::uint8_t> file = BuildSaveFile(
        copy ? RunningGameParts() : PartsOf(CachedSaveState(*path)), kSaveFormatVersion,
        ChooseScrambleHeader(static_cast<std::uint32_t>(std::time(nullptr))));
    const bool written = WriteBuiltSave(slot, copy, prefix, *path, file);
    KeepWhatTheFileHolds(*path, copy, written, std::move(file));
    return written;
}

}  // namespace game
