/*
 * Turns a folder on disk into a QvaNode tree. ReadQvaFolder checks that the root is a directory,
 * and ReadChildren then recurses through it. Each child gets its CP932 name, its modification time
 * as a FILETIME-style tick count and, for files, its whole contents. Entries that are neither
 * directories nor regular files are skipped. Child order is whatever the directory iterator
 * yields.
 */
#include "tools/lib/data_writers/qva_folder.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "layer/core/routines/time_routines.h"
#include "platform/text/text_encoding.h"

namespace tools {
namespace {

std::uint64_t ModificationFileTime(const std::filesystem::path& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        throw std::runtime_error("cannot read: " + path.string());
    }
    // Seconds are scaled to 100 ns ticks and nanoseconds divided by 100, then added to the epoch
    // offset; for example, 1 s and 250 ns adds 10,000,002.
    return layer::kFileTimeOfUnixEpoch +
           static_cast<std::uint64_t>(status.st_mtim.tv_sec) * 10000000u +
           static_cast<std::uint64_t>(status.st_mtim.tv_nsec) / 100u;
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty file is accepted as an empty string; only a stream that failed to open or hit a
    // hard read error throws.
    if (in.bad() || !in.is_open()) {
        throw std::runtime_error("cannot read: " + path.string());
    }
    return bytes;
}

void ReadChildren(const std::filesystem::path& folder, QvaNode* node) {
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(folder)) {
        const bool directory = entry.is_directory();
        if (!directory && !entry.is_regular_file()) {
            continue;
        }
        std::optional<std::string> name =
            platform::Utf8ToCp932Strict(entry.path().filename().string());
        if (!name) {
            // One unconvertible name aborts the whole read rather than skipping that entry.
            throw std::runtime_error("name has no CP932 form: " + entry.path().string());
        }
        QvaNode child;
        child.name = std::move(*name);
        child.directory = directory;
        child.file_time = ModificationFileTime(entry.path());
        if (directory) {
            ReadChildren(entry.path(), &child);
        } else {
            child.data = ReadBytes(entry.path());
        }
        node->children.push_back(std::move(child));
    }
}

}  // namespace

QvaNode ReadQvaFolder(const std::filesystem::path& folder) {
    if (!std::filesystem::is_directory(folder)) {
        throw std::runtime_error("not a folder: " + folder.string());
    }
    QvaNode root;
    // The root keeps an empty name; only its children's names end up in an archive.
    root.directory = true;
    ReadChildren(folder, &root);
    return root;
}

}  // namespace tools
