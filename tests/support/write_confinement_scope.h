#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/game_path.h"
#include "platform/files/write_confinement.h"

namespace test {

// Confines the file layer's writes to a folder for the scope, as the player does at its start,
// and keeps the refused writes instead of printing them: the game path and the disk path of
// each, and why, in order.
class WriteConfinementScope {
  public:
    explicit WriteConfinementScope(const std::filesystem::path& folder) {
        refused().clear();
        reasons().clear();
        confined_ = platform::ConfineWritesTo(platform::DiskPathToGamePath(folder.string()), &Keep);
    }
    ~WriteConfinementScope() { platform::EndWriteConfinement(); }
    WriteConfinementScope(const WriteConfinementScope&) = delete;
    WriteConfinementScope& operator=(const WriteConfinementScope&) = delete;

    bool confined() const { return confined_; }

    static std::vector<std::pair<std::string, std::string>>& refused() {
        static std::vector<std::pair<std::string, std::string>> kept;
        return kept;
    }
    // Why each was refused, in the same order.
    static std::vector<platform::WriteRefusal>& reasons() {
        static std::vector<platform::WriteRefusal> kept;
        return kept;
    }

  private:
    static void Keep(std::string_view game_path, std::string_view disk_path,
                     platform::WriteRefusal why) {
        refused().emplace_back(game_path, disk_path);
        reasons().push_back(why);
    }

    bool confined_ = false;
};

}  // namespace test
