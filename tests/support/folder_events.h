#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test {

// The changes another program watching a folder sees of its entries (inotify), in their order.
class FolderEvents {
  public:
    // Watches the folder for the kinds of change in `mask` (IN_CLOSE_WRITE, IN_MOVED_TO, ...).
    FolderEvents(const std::filesystem::path& folder, std::uint32_t mask);
    ~FolderEvents();
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;

    struct Event {
        std::uint32_t mask;
        std::string name;
    };
    // The changes of named entries seen since the watch began, or since the last call.
    std::vector<Event> Take();

  private:
    int watch_ = -1;
};

}  // namespace test
