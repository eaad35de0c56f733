#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/core/events/common_event.h"
#include "game/core/messages/format_text.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/running/event_interpreter.h"
#include "game/interpreter/running/run_interpreter.h"
#include "game/save/save_file.h"
#include "game/save/slot_variables.h"
#include "tests/game/save/save_fixture.h"
#include "tools/lib/data_writers/command_list_builder.h"

namespace game {

namespace fs = std::filesystem;

// A save test that changes the slot files as other programs do, and reads what the slots and
// the copies kept beside them hold.
inline constexpr std::int32_t kNumber = 2000003;
inline constexpr std::int32_t kOtherNumber = 2000004;

class ChangedSlotFile : public SaveTest {
  public:
    static std::string SlotFile(int slot) { return FormatText("Save/SaveData%.2i.sav", slot); }
    fs::path Disk(const std::string& relative) const { return folder.tree().path(relative); }

    // A save of this game holding `value`, its size set by a text of `padding` bytes, as another
    // program would bring it; the cache does not see it made.
    std::string SaveHolding(std::int32_t value, std::size_t padding) {
        const SaveCache cache = TheSaveCache;
        V(3) = value;
        TheVariableStore.stringVariables[0] = std::string(padding, 'p');
        EXPECT_TRUE(WriteSaveFile(99, true, kDefaultSavePrefix));
        TheVariableStore.stringVariables[0].clear();
        const std::string bytes = ReadFile(SlotFile(99));
        fs::remove(Disk(SlotFile(99)));
        TheSaveCache = cache;
        return bytes;
    }
    // Another program's ways with a file: written to a new file and renamed over it, as a sync
    // client does, or rewritten in place, as a copy from a backup does.
    void RenameOver(const std::string& relative, const std::string& bytes) {
        std::ofstream(Disk(relative.substr(0, relative.find('/')) + "/incoming"), std::ios::binary)
            << bytes;
        fs::rename(Disk(relative.substr(0, relative.find('/')) + "/incoming"), Disk(relative));
    }
    void RewriteInPlace(const std::string& relative, const std::string& bytes) {
        std::ofstream(Disk(relative), std::ios::binary | std::ios::trunc) << bytes;
    }
    std::int32_t ValueInFile(int slot, std::int32_t id) {
        const SaveCache cache = TheSaveCache;
        TheSaveCache = SaveCache();
        const std::int32_t value = GetSlotVariable(slot, id, kDefaultSavePrefix);
        TheSaveCache = cache;
        return value;
    }
    // The value of a variable in any file of the Save folder read as a save, by a fresh cache.
    std::int32_t ValueInSave(const std::string& name, std::int32_t id) {
        const SaveCache cache = TheSaveCache;
        TheSaveCache = SaveCache();
        const std::int32_t value = GetSlotVariable(0, id, "Save\\" + name);
        TheSaveCache = cache;
        return value;
    }
    std::string TextOf(const std::string& relative) const { return ReadFile(relative); }
    // The copies kept beside a slot's file, by name: the plain files named so, with their sizes,
    // and with their bytes.
    std::map<std::string, std::uintmax_t> CopySizesOf(int slot) const {
        std::map<std::string, std::uintmax_t> copies;
        const std::string stem = FormatText("SaveData%.2i.sav.refused-", slot);
        for (const fs::directory_entry& entry : fs::directory_iterator(Disk("Save"))) {
            const std::string name = entry.path().filename().string();
            const std::string number = name.substr(std::min(name.size(), stem.size()));
            if (name.starts_with(stem) && !number.empty() &&
                number.find_first_not_of("0123456789") == std::string::npos &&
                entry.is_regular_file() && !entry.is_symlink())
                copies[name] = entry.file_size();
        }
        return copies;
    }
    std::map<std::string, std::string> CopiesOf(int slot) const {
        std::map<std::string, std::string> copies;
        for (const auto& [name, size] : CopySizesOf(slot))
            copies[name] = ReadFile("Save/" + name);
        return copies;
    }
    // The values of a variable the slot's file and its copies hold, read as saves by name.
    std::vector<std::int32_t> ValuesOnDisk(int slot, std::int32_t id) {
        std::vector<std::int32_t> values = {ValueInFile(slot, id)};
        for (const auto& [name, size] : CopySizesOf(slot))
            values.push_back(ValueInSave(name, id));
        return values;
    }
    long long CopyBytes(int slot) const {
        long long bytes = 0;
        for (const auto& [name, size] : CopySizesOf(slot))
            bytes += static_cast<long long>(size);
        return bytes;
    }
    // The string command's write of a text file, as an event runs it.
    static void WriteTextByCommand(const std::string& name, const std::string& text) {
        TheVariableStore.stringVariables[1] = text;
        CommonEvents.events[0].commands =
            tools::CommandListBuilder().Add(122, {3000001, 6 << 8, 0}, {name}).Build();
        TheScreenState.SceneNumber = 1;
        EventInterpreter interpreter;
        interpreter.SetUpInterpreter(0, false);
        interpreter.StartInterpreter(CommandListRef::Common(0), -1, 0);
        RunInterpreter(interpreter);
    }
    static std::size_t LinesHolding(const std::string& printed, const std::string& part) {
        std::size_t lines = 0;
        for (std::size_t at = printed.find(part); at != std::string::npos;
             at = printed.find(part, at + 1))
            ++lines;
        return lines;
    }
};

}  // namespace game
