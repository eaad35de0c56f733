/*
 * Reads and writes the system database's sound lists, where sound kind k lives in database type k
 * + 1. It also keeps, per kind, the spare-entry ring and the per-entry flag vectors. Record
 * numbers below SoundListSize(kind) are listed sounds. The ten records after them are spare
 * entries, handed out in a ring by NextSpareSound and AdvanceSpareSound.
 */
#include "game/presentation/sound/sound_entries.h"

#include <cstddef>

#include "game/core/databases/database.h"
#include "game/core/settings/game_ini.h"
#include "game/core/state/screen_state.h"

namespace game {
namespace {

// The length of the spare ring, which is the number of spare records after the listed ones.
constexpr int kSpareEntries = 10;

bool InList(int kind, int number) {
    // Checks against the full record count, so spare records count as inside the list.
    return number >= 0 && number < SoundListRecordCount(kind);
}

}  // namespace

int SoundListRecordCount(int kind) {
    // A negative count becomes 0, so a missing list reads as empty and InList rejects every
    // number.
    const int count = SysDataBase.GetDBDataCount(kind + 1);
    return count > 0 ? count : 0;
}

int SoundEntryValue(int kind, int number, int content) {
    // A content number at or past the type's content count returns 0 and is not read.
    if (!InList(kind, number) || content >= SysDataBase.GetDBContentCount(kind + 1))
        return 0;
    return SysDataBase.ReadDBValue(kind + 1, number, content);
}

std::string SoundEntryName(int kind, int number) {
    if (!InList(kind, number))
        return {};
    return SysDataBase.ReadDBString(kind + 1, number, kEntryFile);
}

void WriteSoundEntry(int kind, int number, const std::string& name, int volume, int tempo,
                     int fourth) {
    const int type = kind + 1;
    SysDataBase.WriteDBString(type, number, kEntryFile, name);
    SysDataBase.WriteDBValue(type, number, kEntryVolume, volume);
    SysDataBase.WriteDBValue(type, number, kEntryTempo, tempo);
    SysDataBase.WriteDBValue(type, number, kEntryFourth, fourth);
}

int EntryPercent(int value) {
    // Any value other than 0 is returned unchanged; for example, 50 stays 50 and 0 becomes 100.
    return value != 0 ? value : 100;
}

int SoundListSize(int kind) {
    // `kind` indexes the screen state's arrays directly, so it must be 0, 1 or 2.
    return TheScreenState.loadedSoundListSizes[static_cast<std::size_t>(kind)];
}

int NextSpareSound(int kind) {
    return SoundListSize(kind) + TheScreenState.nextSpareSound[static_cast<std::size_t>(kind)];
}

void AdvanceSpareSound(int kind) {
    int& index = TheScreenState.nextSpareSound[static_cast<std::size_t>(kind)];
    // 9 wraps back to 0, so the eleventh registration reuses the first spare record.
    index = (index + 1) % kSpareEntries;
}

int FlagAt(const std::vector<int>& flags, int number) {
    if (number < 0 || static_cast<std::size_t>(number) >= flags.size())
        return 0;
    return flags[static_cast<std::size_t>(number)];
}

void SetFlagAt(std::vector<int>& flags, int number, int value) {
    if (number < 0)
        return;
    if (static_cast<std::size_t>(number) >= flags.size())
        flags.resize(static_cast<std::size_t>(number) + 1);
    flags[static_cast<std::size_t>(number)] = value;
}

bool SoundKindEnabled(int kind) {
    // Values 1 and 3 enable effects, and 2 and 3 enable music and background sound; 0 or any other
    // value enables neither.
    if (kind == kSoundEffectKind)
        return SEandBGM == 1 || SEandBGM == 3;
    return SEandBGM == 2 || SEandBGM == 3;
}

}  // namespace game
