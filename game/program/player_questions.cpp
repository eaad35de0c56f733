/*
 * Reads the first command-line argument as a question to the player program and turns a question
 * into its answer. QuestionOfWord matches the exact words, and QuestionToPlayer drops the match
 * when a folder of that name exists. AnswerToPlayerQuestion gives the usage line, the version text
 * filled in with `version`, or an empty string.
 */
#include "game/program/player_questions.h"

#include "game/core/messages/format_text.h"
#include "game/program/player_questions_texts.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

PlayerQuestion QuestionOfWord(const std::string& word) {
    // Matching is exact and case-sensitive: "-H" or "--Help" give kNone.
    if (word == "--help" || word == "-h")
        return PlayerQuestion::kUsage;
    if (word == "--version")
        return PlayerQuestion::kVersion;
    return PlayerQuestion::kNone;
}

}  // namespace

PlayerQuestion QuestionToPlayer(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return PlayerQuestion::kNone;
    const PlayerQuestion question = QuestionOfWord(arguments[0]);
    // The folder check runs only for a matched word, so other first arguments are never looked up
    // on disk.
    if (question != PlayerQuestion::kNone &&
        layer::GetPathKind(arguments[0].c_str()) == layer::kPathFolder)
        return PlayerQuestion::kNone;
    return question;
}

std::string AnswerToPlayerQuestion(PlayerQuestion question, const char* version) {
    if (question == PlayerQuestion::kUsage)
        return kUsageLine;
    if (question == PlayerQuestion::kVersion)
        return FormatText(kVersionFormat, version);
    return {};
}

}  // namespace game
