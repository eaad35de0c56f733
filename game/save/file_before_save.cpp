/*
 * Holds the file a save will replace. Its stamp is taken at construction, and its bytes are read
 * at most once, and only if a stamp was found. FileIsAsSeen settles by stamp when it can, and
 * reads the bytes only when the stamp neither matches the cache's nor marks an own write.
 */
#include "game/save/file_before_save.h"

#include <utility>

#include "game/core/data_files/data_file_loading.h"
#include "game/core/data_files/own_file_writes.h"
#include "game/save/save_cache.h"
#include "game/save/save_frame.h"

namespace game {

FileBeforeSave::FileBeforeSave(std::string path) : FileBeforeSave(path, path) {}

FileBeforeSave::FileBeforeSave(std::string path, std::string at)
    : path_(std::move(path)), at_(std::move(at)), stamp_(FileStampNow(at_)) {}

const std::optional<std::vector<std::uint8_t>>& FileBeforeSave::bytes() {
    // read_ is set even without a stamp, so a file that appears later is never read through this
    // object.
    if (!read_ && stamp_) {
        bytes_ = ReadPlainFileUpToASave(at_);
        if (bytes_)
            digest_ = DigestOf(*bytes_);
    }
    read_ = true;
    return bytes_;
}

std::optional<ContentDigest> FileBeforeSave::digest() {
    bytes();
    return digest_;
}

std::optional<std::vector<std::uint8_t>> ReadPlainFileUpToASave(const std::string& path) {
    if (layer::GetPathKind(path.c_str()) != layer::kPathFile)
        return std::nullopt;
    return ReadDataFileUpTo(path, kLargestSaveBytes).bytes;
}

bool FileIsAsSeen(FileBeforeSave& file) {
    const SeenFile* seen = FileSeen(file.path());
    if (!file.stamp())
        return seen == nullptr;
    if ((seen != nullptr && seen->stamp == *file.stamp()) || IsOwnWrite(*file.stamp()))
        return true;
    const std::optional<ContentDigest> bytes = file.digest();
    if (!bytes || !((seen != nullptr && seen->bytes == bytes) || HoldsOwnWrite(*bytes)))
        return false;
    // The new stamp is noted, so the next check matches by stamp without reading.
    NoteFileSeen(file.path(), file.stamp(), bytes);
    return true;
}

}  // namespace game
