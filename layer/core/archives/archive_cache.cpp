/*
 * Holds the module's single ArchiveState, together with a fixed table of opened archives that are
 * shared by path and reference-counted. OpenCachedArchive looks first at the hinted entry, then
 * for any entry with the same path, and only then opens a new archive into a free slot, closing
 * idle ones when the table is full. Callers give references back with ReleaseCachedArchive, but an
 * archive is closed only by CloseIdleArchives or ClearArchiveState. The extension, folder and key
 * settings stored here feed path look-ups and opening. A refusal is printed once per path.
 */
#include <string>

#include "layer/core/archives/archive_file_operations.h"
#include "layer/core/archives/archive_search.h"
#include "layer/core/archives/archive_state.h"
#include "layer/core/files/full_path.h"
#include "layer/core/layer_api.h"
#include "layer/core/memory/tracked_object.h"

namespace layer {
namespace {

ArchiveState state;

// Leaves the entry empty, so later scans treat its slot as free.
void CloseSlot(ArchiveCacheEntry* entry) {
    CloseArchive(entry->archive);
    DeleteTracked(entry->archive);
    *entry = ArchiveCacheEntry{};
    --state.cache_count;
}

void NoteRefusal(const std::string& path, const std::string& open_path, const char* why) {
    state.look_up_refusal = open_path;
    // insert reports false for a path already noted, so each refused path is printed only once.
    // look_up_refusal is updated on every refusal.
    if (state.refused.insert(path).second) {
        PrintConsoleText(
            ("qvarn: archive " + open_path + " was not opened: " + why + "\n").c_str());
    }
}

QvaArchive* OpenArchive(const std::string& path, const std::string& open_path, int mode,
                        int asynchronous) {
    QvaArchive* archive = NewTracked<QvaArchive>(__FILE__, __LINE__);
    if (archive == nullptr) {
        return nullptr;
    }
    // The key is passed only while a key string is set; otherwise the opener gets null.
    const char* key = state.key_on != 0 ? state.key.c_str() : nullptr;
    const char* refusal = nullptr;
    // Mode 1 opens an image file, and only that mode uses the asynchronous flag. Any other mode
    // opens a directory.
    const int result =
        mode == 1 ? OpenArchiveImage(archive, open_path.c_str(), key, asynchronous, &refusal)
                  : OpenArchiveDirectory(archive, open_path.c_str(), key, &refusal);
    if (result != 0) {
        DeleteTracked(archive);
        if (refusal != nullptr) {
            NoteRefusal(path, open_path, refusal);
        }
        return nullptr;
    }
    return archive;
}

}  // namespace

ArchiveState& Archives() {
    return state;
}

// Open files and searches are closed first because they give their archive references back; after
// that every archive is closed, whatever its count.
void ClearArchiveState() {
    for (OpenFileRecord*& record : state.open_files) {
        if (record != nullptr) {
            CloseOpenFileRecord(record);
            record = nullptr;
        }
    }
    CloseArchiveSearches();
    for (ArchiveCacheEntry& entry : state.cache) {
        if (entry.archive != nullptr) {
            CloseSlot(&entry);
        }
    }
    state.cache_count = 0;
    state.open_count = 0;
    state.extension.clear();
    state.folder.clear();
    state.key_on = 0;
    state.key.clear();
    state.prefix = CachedArchivePrefix{};
    state.refused.clear();
    state.look_up_refusal.clear();
}

int SetArchiveExtension(const char* text) {
    const std::string extension = text != nullptr ? text : "";
    // An extension longer than the limit clears the setting, so look-ups fall back to the default
    // extension.
    state.extension = extension.size() <= kMaxArchiveExtensionLength ? extension : std::string();
    return 0;
}

int SetArchiveFolder(const char* folder) {
    // The separator behind it makes a last "." or ".." count like every other component.
    state.folder = folder != nullptr && folder[0] != '\0'
                       ? MakeUpperFullPath(std::string(folder) + "\\")
                       : std::string();
    // The remembered prefix came from the old folder, so it is dropped and the next look-up
    // searches anew.
    state.prefix = CachedArchivePrefix{};
    return 0;
}

int SetArchiveKeyString(const char* text) {
    // Null turns the key off. Any other text, cut to kArchiveKeySize bytes, turns it on.
    state.key_on = text != nullptr ? 1 : 0;
    state.key = std::string(text != nullptr ? text : "").substr(0, kArchiveKeySize);
    return 0;
}

int OpenCachedArchive(int hint, const std::string& path, const std::string& open_path, int mode,
                      int asynchronous) {
    // A hint is trusted only if its entry is still open under the same path, which saves a scan of
    // the table.
    if (hint >= 0 && hint < kMaxCachedArchives && state.cache[hint].archive != nullptr &&
        state.cache[hint].path == path) {
        ++state.cache[hint].references;
        return hint;
    }
    for (int i = 0; i < kMaxCachedArchives; ++i) {
        if (state.cache[i].archive != nullptr && state.cache[i].path == path) {
            ++state.cache[i].references;
            return i;
        }
    }
    // A full table first closes every entry with no references before a free slot is looked for.
    if (state.cache_count == kMaxCachedArchives) {
        CloseIdleArchives();
    }
    int slot = 0;
    while (slot < kMaxCachedArchives && state.cache[slot].archive != nullptr) {
        ++slot;
    }
    // Every slot holds an archive still in use.
    if (slot == kMaxCachedArchives) {
        return -1;
    }
    QvaArchive* archive = OpenArchive(path, open_path, mode, asynchronous);
    if (archive == nullptr) {
        return -1;
    }
    // A new entry starts with one reference, owned by the caller.
    state.cache[slot] = ArchiveCacheEntry{1, archive, path};
    ++state.cache_count;
    return slot;
}

void ReleaseCachedArchive(int index) {
    // The count never drops below zero, and reaching zero does not close the archive;
    // CloseIdleArchives does that.
    if (index >= 0 && index < kMaxCachedArchives && state.cache[index].references > 0) {
        --state.cache[index].references;
    }
}

void CloseIdleArchives() {
    for (ArchiveCacheEntry& entry : state.cache) {
        if (entry.archive != nullptr && entry.references <= 0) {
            CloseSlot(&entry);
        }
    }
}

void CloseCachedArchives() {
    CloseIdleArchives();
}

}  // namespace layer
