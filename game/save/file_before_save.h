#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/core/data_files/content_digest.h"
#include "layer/core/layer_api.h"

namespace game {

// The file a save is about to replace, as the checks before the write find it: its stamp, taken
// first, and its bytes, read at most once and only when a check asks for them.
class FileBeforeSave {
  public:
    explicit FileBeforeSave(std::string path);
    // The file a save at `path` replaces, lying at `at` (a game path): the save's rename looks at
    // it there, or took it out of the save's place to there.
    FileBeforeSave(std::string path, std::string at);

    const std::string& path() const { return path_; }
    // Where the file lies: the save's path, unless another was given.
    const std::string& at() const { return at_; }
    // None when nothing is there.
    const std::optional<layer::FileStamp>& stamp() const { return stamp_; }
    // None when it is no plain file, cannot be read whole or is larger than any save.
    const std::optional<std::vector<std::uint8_t>>& bytes();
    std::optional<ContentDigest> digest();
    // The name it was kept under beside the save before the save replaced it; empty when it
    // stays where it is.
    const std::string& keptAs() const { return keptAs_; }
    void NoteKeptAs(std::string name) { keptAs_ = std::move(name); }

  private:
    std::string path_;
    std::string at_;
    std::optional<layer::FileStamp> stamp_;
    bool read_ = false;
    std::optional<std::vector<std::uint8_t>> bytes_;
    std::optional<ContentDigest> digest_;
    std::string keptAs_;
};

// The bytes of the plain file at a path, up to the largest save; none for anything else (a FIFO
// is never opened), a file that cannot be read whole, or a larger one.
std::optional<std::vector<std::uint8_t>> ReadPlainFileUpToASave(const std::string& path);

// Whether the file is the one the save-slot cache last read or wrote at its path (the same stamp,
// or no file where it saw none), or holds the bytes it read or wrote there, or is a file the game
// wrote itself with its own file commands (by its stamp or its bytes). The bytes are read only
// when the stamp differs; a file told by them is noted as seen.
bool FileIsAsSeen(FileBeforeSave& file);

}  // namespace game
