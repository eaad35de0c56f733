#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/core/data_files/data_file_scrambler.h"

namespace game {

class SaveBuffer;
struct SaveParts;

// A save file: a 20-byte header with the seeds and the check byte, then, scrambled, the
// sentinel, the game title, the format version, the body and a closing sentinel.
inline constexpr std::uint8_t kSaveSentinel = 0x19;
inline constexpr std::int16_t kSaveFormatVersion = 111;
// The largest save file: the game has always built a save in one block of this many bytes, so
// none it wrote is larger. The writer keeps to it, and the loader refuses a larger file by its
// size alone, before reading any of it.
inline constexpr std::size_t kLargestSaveBytes = 31'200'000;

// The bytes of a save of the parts in the layout of `version` (the game writes 111; test
// fixtures older ones), sealed with the header's seeds and a filler drawn after them.
std::vector<std::uint8_t> BuildSaveFile(const SaveParts& parts, std::int16_t version,
                                        const ScrambleHeader& header);

// Appends the title of the running game and the version, which the buffer takes.
void WriteSaveTitle(SaveBuffer& save, std::int16_t version);

// Reads the title and the version into the buffer. A title of another game is reported,
// unless quiet; false for it and for a field that does not fit.
enum class TitleReport { kShown, kQuiet };
bool CheckSaveTitle(SaveBuffer& save, TitleReport report = TitleReport::kShown);

}  // namespace game
