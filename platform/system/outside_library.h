#pragma once

// Shared libraries loaded at run time (the outside MIDI and speech libraries; the MIDI
// synthesiser's and the movies' libraries at their first use, through library_entries.h). They
// are found by the dynamic loader's own search for a bare file name (LD_LIBRARY_PATH, the
// program's run path, the loader's cache, the system's library folders), never by a folder the
// caller gives.

#include <optional>
#include <span>
#include <string>

namespace platform {

// The library `file_name` (no folder) as the loader finds it, or null with `*error` set.
void* OpenSharedLibrary(const std::string& file_name, std::string* error);
// An exported entry by name, or null.
void* FindSharedLibraryEntry(void* library, const char* name);
void CloseSharedLibrary(void* library);

// The loader's search folders below are its folders with the subfolders it tries in each (for
// the machine's capabilities: x86_64, tls, glibc-hwcaps/x86-64-v2 and the like), judged as
// folders: a link or a mount that shows a folder under another path is that folder.
//
// Whether the loader's search for any of `file_names` can reach into the disk folder `folder`:
// one of its search folders is that folder or lies there (an empty or relative LD_LIBRARY_PATH
// entry while the working folder is there, say), or the file in one of them is a link to a file
// there. Found without loading anything; the loader's cache is not looked into.
bool LibrarySearchReaches(const std::string& folder, std::span<const std::string> file_names);
// The first folder of the loader's search that lies in the disk folder `folder` or is that
// folder, as it is named: an entry of LD_LIBRARY_PATH as written (an empty or relative one is
// taken from the working folder, as the loader takes it), else a folder of the loader's own
// list (its expansions of $ORIGIN and the like included). Nothing when the search stays out.
std::optional<std::string> LibrarySearchEntryInto(const std::string& folder);
// Whether a file `file_name` is in one of the loader's search folders.
bool IsInLibrarySearchFolders(const std::string& file_name);

}  // namespace platform
