// Bytes as a save slot's file, checked as a load checks it before anything changes: a good
// file waits to be applied with at least one changeable-database type, any other is refused
// with the running game untouched, and nothing ends the program.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/data_files/game_folder.h"
#include "game/core/databases/database.h"
#include "game/core/messages/error_box.h"
#include "game/core/messages/exit_program.h"
#include "game/core/messages/system_message_box.h"
#include "game/core/settings/game_info.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/save/save_cache.h"
#include "game/save/save_file.h"
#include "layer/core/layer_api.h"
#include "platform/files/game_path.h"
#include "tests/fuzz/save_fuzz_game.h"
#include "tests/support/temp_tree.h"
#include "tools/lib/data_writers/database_writer.h"

namespace {

game::MessageBoxResult Silent(std::string_view, std::string_view, game::MessageBoxButtons) {
    return game::MessageBoxResult::kOk;
}
void SilentError(std::string_view, std::string_view, std::string_view) {}
void NoExit(int) {
    std::abort();
}

std::string_view AsBytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A game folder of its own holding the changeable database's definition, made at the first
// input and removed when the run ends.
class GameFolderFixture {
  public:
    GameFolderFixture() {
        const std::vector<std::uint8_t> project =
            tools::WriteDataBaseProject(fuzz::SaveFuzzDataBase(), {});
        tree_.write("Data/BasicData/CDataBase.project", AsBytes(project.data(), project.size()));
    }
    const test::TempTree& tree() const { return tree_; }

  private:
    test::TempTree tree_;
};

const test::TempTree& ScratchGame() {
    static const GameFolderFixture fixture;
    return fixture.tree();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    game::SetMessageBoxSink(&Silent);
    game::SetErrorBoxSink(&SilentError);
    game::SetExitHandler(&NoExit);
    layer::EnableArchiveFiles(0);
    platform::SetCurrentDiskFolder(ScratchGame().root().string());
    game::GameFolder = std::string(1, '.');
    game::TheGameInfo.gameStrings = {fuzz::kSaveFuzzTitle};
    game::CDataBase = fuzz::SaveFuzzDataBase();
    game::TheVariableStore = game::VariableStore();
    game::TheVariableStore.variableSets[0].assign(8, 5);
    game::TheVariableStore.link = &game::TheMainInterpreter;
    game::TheSaveCache = game::SaveCache();
    ScratchGame().write("Save/SaveData01.sav", AsBytes(data, size));

    const auto running = game::TheVariableStore.variableSets;
    const bool loaded = game::ReadSaveFile(1, true, false, game::kDefaultSavePrefix);
    if (game::TheVariableStore.variableSets != running || game::CDataBase.GetDBTypeCount() != 2)
        std::abort();
    if (loaded && !game::LoadPending())
        std::abort();
    if (loaded) {
        const std::string path = game::SavePath(1, game::kDefaultSavePrefix).value();
        if (game::TheSaveCache.States.at(path).changeableDataBase.GetDBTypeCount() == 0)
            std::abort();
    }
    game::TheSaveCache = game::SaveCache();
    return 0;
}
