#pragma once

#include <string>
#include <vector>

namespace game {

// What a first argument that names no folder asks of the player itself: "--help" and "-h" its
// usage, "--version" its version. A folder of that name is the game folder all the same.
enum class PlayerQuestion { kNone, kUsage, kVersion };
PlayerQuestion QuestionToPlayer(const std::vector<std::string>& arguments);

// The answer, one line for standard output.
std::string AnswerToPlayerQuestion(PlayerQuestion question, const char* version);

}  // namespace game
