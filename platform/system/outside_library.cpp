#include "platform/system/outside_library.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/system/library_search_reach.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The folders the loader searches for a bare file name from the program, in its order; a
// relative one is relative to the working folder, as the loader takes it.
std::vector<fs::path> LibrarySearchFolders() {
    std::vector<fs::path> folders;
    void* program = dlopen(nullptr, RTLD_LAZY);
    if (program == nullptr)
        return folders;
    Dl_serinfo size{};
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0) {
        const std::unique_ptr<char[]> buffer(new char[size.dls_size]);
        auto* info = reinterpret_cast<Dl_serinfo*>(buffer.get());
        *info = size;
        if (dlinfo(program, RTLD_DI_SERINFO, info) == 0) {
            for (unsigned int i = 0; i < info->dls_cnt; ++i)
                folders.emplace_back(info->dls_serpath[i].dls_name);
        }
    }
    dlclose(program);
    return folders;
}

}  // namespace

void* OpenSharedLibrary(const std::string& file_name, std::string* error) {
    // Local binding: the library's names never stand in for the program's own.
    void* library = dlopen(file_name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        *error = reason == nullptr ? "" : reason;
    }
    return library;
}

void* FindSharedLibraryEntry(void* library, const char* name) {
    return library == nullptr ? nullptr : dlsym(library, name);
}

void CloseSharedLibrary(void* library) {
    if (library != nullptr) {
        dlclose(library);
    }
}

bool LibrarySearchReaches(const std::string& folder, std::span<const std::string> file_names) {
    std::optional<LibrarySearchReach> reach = LibrarySearchReach::Into(folder);
    if (!reach)
        return false;
    const std::vector<fs::path> folders = LibrarySearchFolders();
    return std::any_of(folders.begin(), folders.end(), [&](const fs::path& searched) {
        return reach->Reaches(searched, file_names);
    });
}

std::optional<std::string> LibrarySearchEntryInto(const std::string& folder) {
    std::optional<LibrarySearchReach> reach = LibrarySearchReach::Into(folder);
    if (!reach)
        return std::nullopt;
    // The loader splits the variable at both separators, an empty entry being the working
    // folder; an empty variable it passes over whole.
    const char* variable = std::getenv("LD_LIBRARY_PATH");
    if (variable != nullptr && variable[0] != '\0') {
        const std::string_view entries = variable;
        for (std::size_t start = 0;;) {
            const std::size_t end = std::min(entries.find_first_of(":;", start), entries.size());
            const std::string entry(entries.substr(start, end - start));
            if (reach->Reaches(entry.empty() ? fs::path(".") : fs::path(entry)))
                return entry;
            if (end == entries.size())
                break;
            start = end + 1;
        }
    }
    for (const fs::path& searched : LibrarySearchFolders()) {
        if (reach->Reaches(searched))
            return searched.string();
    }
    return std::nullopt;
}

bool IsInLibrarySearchFolders(const std::string& file_name) {
    const std::vector<fs::path> folders = LibrarySearchFolders();
    return std::any_of(folders.begin(), folders.end(), [&](const fs::path& folder) {
        std::error_code error;
        return fs::exists(folder / file_name, error);
    });
}

}  // namespace platform
