/*
 * Picks the game folder from the command line at start-up and makes it the current folder. Without
 * a folder argument, the program folder is used unless Game.dat is already found in the current
 * folder. Paths that are too long, or arguments naming no folder, are reported in a system message
 * box and give no choice. The chosen folder always ends with a path separator unless it is empty.
 */
#include "game/program/game_folder_choice.h"

#include "game/core/messages/format_text.h"
#include "game/core/messages/system_message_box.h"
#include "game/core/settings/command_line.h"
#include "game/program/game_folder_choice_texts.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

constexpr int kPathCapacity = static_cast<int>(kMaxPathBytes);

// Empty when the path does not fit the limit.
std::string CurrentFolder() {
    char path[kPathCapacity];
    return layer::GetCurrentFolderPath(path, kPathCapacity) > 0 ? std::string(path) : std::string();
}

bool NamesFolder(const std::string& argument) {
    return layer::GetPathKind(argument.c_str()) == layer::kPathFolder;
}

void EnterFallbackFolder() {
    // A size of 0 or more means Game.dat is found in the current folder, which is then kept.
    if (layer::GetDataFileSize("Game.dat") >= 0)
        return;
    char program[kPathCapacity];
    if (layer::GetProgramFolderPath(program, kPathCapacity) > 0)
        layer::ChangeCurrentFolder(program);
}

// Returning nullopt lets callers hand back this result directly from ChooseGameFolder.
std::nullopt_t RefuseFolder(const std::string& text) {
    ShowSystemMessageBox(text, kFolderErrorCaption);
    return std::nullopt;
}

// A command-line word is a path as the system writes it; the box reads the game's text.
std::string InGameForm(const std::string& argument) {
    constexpr std::size_t kMostBytesPerByte = 6;
    // The buffer allows six output bytes per input byte plus a terminator.
    std::string shown(argument.size() * kMostBytesPerByte + 1, '\0');
    const int length = layer::GetSystemPathInGameForm(argument.c_str(), shown.data(),
                                                      static_cast<int>(shown.size()));
    // The returned length counts the terminator, which is dropped. A length of 0 or less gives an
    // empty string.
    shown.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);
    return shown;
}

std::nullopt_t RefuseLongFolder(const std::string& folder) {
    return RefuseFolder(
        FormatText(kFolderTooLongFormat, InGameForm(folder).c_str(), kPathCapacity));
}

}  // namespace

std::optional<GameFolderChoice> ChooseGameFolder(const std::vector<std::string>& arguments) {
    GameFolderChoice choice;
    choice.startFolder = CurrentFolder();
    const FolderArgument taken = TakeFolderArgument(arguments, &NamesFolder);
    choice.commandLine = taken.commandLine;
    // Length is checked before existence, so a too-long argument gets the length message.
    if (taken.unusableFolder.size() > kMaxPathBytes)
        return RefuseLongFolder(taken.unusableFolder);
    if (!taken.unusableFolder.empty())
        return RefuseFolder(
            FormatText(kNoSuchFolderFormat, InGameForm(taken.unusableFolder).c_str()));
    if (taken.folder.empty()) {
        EnterFallbackFolder();
    } else {
        layer::ChangeCurrentFolder(taken.folder.c_str());
    }
    const std::string folder = CurrentFolder();
    // An empty current folder after changing into an argument means the path did not fit, so it is
    // reported as too long.
    if (folder.empty() && !taken.folder.empty())
        return RefuseLongFolder(taken.folder);
    // The backslash is added only when the folder is neither empty nor already ending in a
    // separator, so "D:\Play" becomes "D:\Play\".
    choice.gameFolder = folder.empty() || layer::EndsWithPathSeparator(folder.c_str()) == 1
                            ? folder
                            : folder + "\\";
    return choice;
}

}  // namespace game
