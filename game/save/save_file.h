#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// Saves a slot: with copy the running game, else the slot's cached state; the file is written
// whole, never half (the old file stays on any failure), and the cache then keeps what the file
// holds; a slot's state whose file was read or written before keeps its change when the write
// fails. A file there that was neither read and accepted nor written in this run, or changed
// since, is replaced only when the loader would accept it; otherwise it is kept aside first
// (KeepRefusedSave). A slot's state replaces only the file the cache last read or wrote, or one
// of the same bytes, or one the game wrote itself (FileIsAsSeen): any other is kept aside first
// (KeepChangedSave), and where its copies are at their bound the store is not written. True when
// written, and while a replay plays (nothing is written then); false with one log line when the
// file cannot be written or a file there cannot be kept (once for the save while its copies are
// at their bound), and with the report when the disk is too full.
bool WriteSaveFile(int slot, bool copy, const std::string& prefix);

// Reads a slot into its cached state, checking the whole file first: a missing, damaged or
// foreign file gives false (with its report) and leaves the running game as it was; a file
// larger than any save is damaged, told by its size before any of it is read. A plain
// read answers from the cache when it can, and reads a save written in this run from the bytes
// the cache keeps of it. With replay a good file starts its replay from
// the title. With apply a good file waits for ApplyPendingLoad to replace the running game.
bool ReadSaveFile(int slot, bool apply, bool replay, const std::string& prefix);

// Whether ReadSaveFile would accept the file at the path (this game's title, intact), or a file
// of these bytes, checked without a report and without touching the save-slot cache.
bool SaveFileAcceptable(const std::string& path);
bool SaveBytesAcceptable(const std::vector<std::uint8_t>& file);

// True while a checked load waits to be applied.
bool LoadPending();

// The running game becomes the checked save: sounds stopped, graphs released and the screens
// rebuilt, every part read from the save, the restart after a load requested. False when no
// load waits.
bool ApplyPendingLoad();

}  // namespace game
