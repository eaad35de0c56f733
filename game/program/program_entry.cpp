#include "game/program/program_entry.h"

#include <algorithm>

#include "game/core/data_files/game_folder.h"
#include "game/core/databases/database.h"
#include "game/core/databases/database_files.h"
#include "game/core/databases/database_name_maps.h"
#include "game/core/events/common_event.h"
#include "game/core/input/input_state.h"
#include "game/core/messages/error_box.h"
#include "game/core/messages/exit_program.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/system_message_box.h"
#include "game/core/settings/command_line.h"
#include "game/core/settings/display_scale.h"
#include "game/core/settings/game_info.h"
#include "game/core/settings/game_ini.h"
#include "game/core/settings/play_settings.h"
#include "game/core/state/held_texts.h"
#include "game/core/state/screen_state.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/input/input_update.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/interpreter/system/internet_state.h"
#include "game/interpreter/variables/held_system_strings.h"
#include "game/map/characters/party.h"
#include "game/map/map_state/map_state.h"
#include "game/map/view/graph_restore.h"
#include "game/map/view/image_cache.h"
#include "game/presentation/pictures/picture_image_cache.h"
#include "game/presentation/pictures/picture_list.h"
#include "game/presentation/sound/midi_binding.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/presentation/sound/speech.h"
#include "game/presentation/windows/text_resources.h"
#include "game/program/leftover_writes.h"
#include "game/program/map_scene.h"
#include "game/program/program_entry_texts.h"
#include "game/program/reset_loop.h"
#include "game/save/replay_recorder.h"
#include "game/save/save_cache.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

constexpr char kTestPlayWord[] = "Test_Of_Main";
constexpr int kWindowIcon = 101;
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kRefreshRate = 60;
// The desktop is always reported as 32 bits, so a window is never forced to full screen.
constexpr int kDesktopColourBits = 32;
constexpr std::size_t kTileSizeFlag = 0;
constexpr std::size_t kMidiFlag = 3;
constexpr std::size_t kFrameRateFlag = 4;
constexpr std::size_t kMidiDeviceFlag = 6;
constexpr std::size_t kArchiveKeyString = 2;
constexpr int kAlternativeMidiDevice = -1000;
constexpr int kDefaultMidiDevice = -1;

std::int8_t Flag(std::size_t index) {
    const std::vector<std::int8_t>& flags = TheGameInfo.gameFlags;
    return index < flags.size() ? flags[index] : 0;
}

void AddFontFile(const char* name, void* prefix) {
    const std::string& folder = *static_cast<const std::string*>(prefix);
    if (layer::AddFontResourceFile(name) == 0)
        AddedFontFiles.push_back(folder + name);
}

// The "*.ttf" then the "*.ttc" files of the current folder, kept under `prefix` + name.
void AddFontFiles(const std::string& prefix) {
    for (const char* pattern : {"*.ttf", "*.ttc"})
        layer::ForEachMatchingFile(pattern, &AddFontFile, const_cast<std::string*>(&prefix));
}

void SetScreenFromGameInfo() {
    std::vector<std::int8_t>& flags = TheGameInfo.gameFlags;
    for (std::size_t index : {std::size_t{15}, std::size_t{16}}) {
        if (index < flags.size())
            flags[index] = std::max<std::int8_t>(flags[index], 4);
    }
    const int colourBits = kDesktopColourBits == 16 ? 16 : 32;
    if (Flag(kTileSizeFlag) == 32 || Flag(kTileSizeFlag) == 16) {
        TileSize = Flag(kTileSizeFlag);
        ZoomFactor = TileSize == 32 ? 1 : 2;
        layer::SetScreenMode(kScreenWidth, kScreenHeight, colourBits, kRefreshRate);
    }
    // A rate outside 1 to 60 would divide by zero or give no frames at all.
    const int rate = Flag(kFrameRateFlag);
    if (rate >= 1 && rate <= 60) {
        FramesPerUpdate = 60 / rate;
    } else {
        FramesPerUpdate = 1;
        WriteConsoleLine(
            FormatText("Game.dat: frame rate %d is outside 1 to 60; 60 is used", rate));
    }
}

// The start-up writes keep the frame-skip level as read, so that a run that never reaches its
// shutdown leaves the player's level in "Game.ini". Until the start is over it says the start
// runs: a start that never finishes chooses software drawing for the next. It is written before
// the window is made, whose making may load a GL driver that crashes.
void MarkStartUnderWay() {
    WriteGameIni(1, SoftModeFlag, FrameSkip);
}

// Told to the layer before its start, so that the software route loads no GL library.
void SwitchToChosenDrawing() {
    if (SoftModeFlag == 1) {
        layer::EnableTextureDrawing(0);
        layer::SelectSoftwareRendering(0);
        TransparentDrawFlag = 1;
    }
}

void SetUpMidiAndSpeech() {
    if (Flag(kMidiFlag) == 1 &&
        GGSSetDevice(Flag(kMidiDeviceFlag) != 0 ? kAlternativeMidiDevice : kDefaultMidiDevice, 0) !=
            0) {
        MidiEnabled = 0;
        GGSFree();
    }
    LoadAquesTalk();
}

int InterpreterFontSize() {
    return TheMainInterpreter.DefaultFontSize;
}

void MarkStartOver() {
    WriteGameIni(0, SoftModeFlag, FrameSkip);
}

void EnableArchives() {
    layer::EnableArchiveFiles(1);
    layer::ChooseArchiveExtension("qent");
    // Only the game's own folders are packed: an archive beside the game folder or above it
    // may be anyone's.
    layer::ChooseArchiveFolder(GameFolder.c_str());
    const std::vector<std::string>& strings = TheGameInfo.gameStrings;
    layer::ChooseArchiveKey(kArchiveKeyString < strings.size() ? strings[kArchiveKeyString].c_str()
                                                               : "");
    layer::ChooseTransparentColour(254, 0, 254);
}

// The start's steps once the layer runs and the drawing is chosen, in order. A close that comes
// during the start is answered before the next step: the rest are left out, and the game ends
// as a close ends it.
constexpr void (*kStartSteps[])() = {
    &SetUpMidiAndSpeech, &MarkStartOver, &EnableArchives, &LoadDataBases, &BuildDBNameMaps,
};

}  // namespace

std::string DataFolder;
std::vector<std::string> AddedFontFiles;

void WriteRunningSettings() {
    layer::ChangeCurrentFolder(GameFolder.c_str());
    WriteGameIni(0, SoftModeFlag, TheMainInterpreter.FrameSkipLevel);
}

void WriteRunningSettingsInBackground() {
    layer::ChangeCurrentFolder(GameFolder.c_str());
    WriteGameIniInBackground(0, SoftModeFlag, TheMainInterpreter.FrameSkipLevel);
}

void InstallHeldTextShares() {
    TheHeldTextShares = {[] { return TheVariableStore.HeldTextTotal(); }, &HeldSystemStringBytes,
                         &UnwrittenSaveTextBytes, &LetGoOfKeptSaves};
}

void BuildGameGlobals() {
    InstallHeldTextShares();
    TheErrorBoxInputReads = {&UpdateInput, &ReadLiveInput};
    TheReplayRecorder = ReplayRecorder();
    TheVariableStore = VariableStore(VariableStore::Contents::kEmpty);
    TheGameInfo = GameInfo();
    TheInputState = InputState();
    SysDataBase = DataBase();
    UserDataBase = DataBase();
    CDataBase = DataBase();
    CommonEvents = CommonEventList();
    TheMapState = MapState();
    TheParty = Party();
    TheMainInterpreter = MainInterpreter(MainInterpreter::AutomaticEvents::kLater);
    TheScreenState = ScreenState(ScreenState::Screens::kLater);
    TheSoundManager = SoundManager();
    TheTextResources = TextResources();
    ThePictureList = PictureList(false);
    // No image of an earlier start is kept: the layer started anew gives its graphs' handles
    // to other graphs.
    ThePictureImageCache = PictureImageCache();
    TheInternetState = InternetState();
    TheSaveCache = SaveCache();
    TheImageCache = ImageCache();
    GameIniWriteErrorShown = false;
}

int StartGame(const std::string& commandLine) {
    if (commandLine == kTestPlayWord)
        TestPlayMode = 1;
    CommandLine = commandLine;
    CommandLineWords = SplitCommandLine(commandLine);
    layer::ChooseWindowIcon(kWindowIcon);
    layer::EnableTextureDrawing(1);
    TransparentDrawFlag = 1;
    DataFolder = GameFolder + "\\" + "Data\\";
    if (!LoadGameInfo(TheGameInfo, GameFolder + "Game.dat"))
        return kFailedStart;
    AddFontFiles("");
    if (layer::ChangeCurrentFolder(DataFolder.c_str()) == 0)
        AddFontFiles("Data\\");
    layer::ChangeCurrentFolder(GameFolder.c_str());
    layer::SetRunWhileInactive(1);
    MidiEnabled = 1;
    layer::SetLogEnabled(TestPlayMode);
    SetScreenFromGameInfo();
    TheMainInterpreter.ApplyTileSizeDefaults();
    layer::SetWindowCaption(kLoadingCaption);
    int start = 0;
    ReadGameIni(start, SoftModeFlag, WindowModeFlag, SEandBGM, FrameSkip);
    // An earlier start that never finished chooses software drawing for good.
    if (start == 1)
        SoftModeFlag = 1;
    // The level in force until the first reset sets it, for an end that comes before.
    TheMainInterpreter.FrameSkipLevel = FrameSkip;
    layer::InstallDisplayLossHandler(&WriteRunningSettings);
    layer::RequestWindowMode(WindowModeFlag);
    // A start that finds no display or another copy running writes nothing.
    if (layer::BeginLayerStart() == -1)
        return -1;
    // The layer holds the one-instance lock now: no other copy is writing these folders.
    RemoveLeftoverWrites();
    MarkStartUnderWay();
    SwitchToChosenDrawing();
    const int layerStart = layer::InitializeLayer();
    if (layerStart == layer::kLayerStartClosed)
        return kClosedDuringStart;
    // A start that failed, as against one that crashed, chooses nothing for the next.
    if (layerStart == -1) {
        MarkStartOver();
        return -1;
    }
    LayerRunning = true;
    TheErrorBoxServices = {&InterpreterFontSize, &ShutdownGame};
    for (void (*step)() : kStartSteps) {
        if (layer::IsCloseWaiting() != 0)
            return kClosedDuringStart;
        step();
    }
    return kStartedGame;
}

int WinMain(const std::string& commandLine) {
    const int result = StartGame(commandLine);
    if (result == kClosedDuringStart)
        ShutdownGame();
    if (result != kStartedGame)
        return result;
    MapScene mapScene;
    LoadIcons(TheTextResources);
    if (layer::IsCloseWaiting() != 0)
        ShutdownGame();
    layer::InstallGraphRestoreHandler(&RestoreGraphics);
    RunScenes(mapScene);
    ShutdownGame();
}

void ShutdownGame() {
    layer::RemoveAllGraphs(0);
    layer::RemoveAllSounds(0);
    layer::ResetFonts();
    layer::ShutdownLayer();
    LayerRunning = false;
    if (Flag(kMidiFlag) == 1)
        GGSFree();
    WriteRunningSettings();
    for (const std::string& file : AddedFontFiles)
        layer::RemoveFontResourceFile(file.c_str());
    AddedFontFiles.clear();
    UnloadAquesTalk();
    ExitProgram(TheMapState.mapFileFailed ? kFailedStart : 0);
}

}  // namespace game
