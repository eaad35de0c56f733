// qvarn-player [GAMEFOLDER] [WORDS...]: plays the game in GAMEFOLDER. The game folder is the
// first argument when it names an existing folder; without one, the current folder when it
// holds "Game.dat", else the program's own folder. The other arguments are the game's command
// line. A start that fails ends with a nonzero exit status. A first argument "--help", "-h" or
// "--version" that names no folder is answered on standard output instead.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "game/core/data_files/game_folder.h"
#include "game/program/frame_loop.h"
#include "game/program/game_folder_choice.h"
#include "game/program/player_questions.h"
#include "game/program/program_entry.h"
#include "layer/core/layer_api.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (const game::PlayerQuestion question = game::QuestionToPlayer(arguments);
        question != game::PlayerQuestion::kNone) {
        std::fputs(game::AnswerToPlayerQuestion(question, QVARN_VERSION).c_str(), stdout);
        return 0;
    }
    const std::optional<game::GameFolderChoice> choice = game::ChooseGameFolder(arguments);
    if (!choice)
        return game::kFailedStart;
    game::GameFolder = choice->gameFolder;
    // Before any library is loaded by name: none may come from the game folder.
    if (layer::CheckLibrarySearchOutsideFolder(choice->gameFolder.c_str()) != 0)
        return game::kFailedStart;
    // Nothing the game writes may land outside its folder, whatever links the folder holds.
    if (layer::ConfineWritesToFolder(choice->gameFolder.c_str()) != 0)
        return game::kFailedStart;
    game::BuildGameGlobals();
    // Start-up reads its first font files from the folder the program started in.
    layer::ChangeCurrentFolder(choice->startFolder.c_str());
    game::FrameLimit = layer::GetTestHooks().exit_after_frames;
    return game::WinMain(choice->commandLine);
}
