/*
 * Opens libraries in the given order, stopping at the first that fails, and looks each entry up
 * across the opened ones in that order, so the earliest library exporting a name wins.
 */
#include "platform/system/library_entries.h"

#include <cstdio>

#include "platform/system/outside_library.h"
#include "platform/text/visible_text.h"

namespace platform {

bool OpenSharedLibraries(std::initializer_list<const char*> files, std::vector<void*>* libraries,
                         std::string* error) {
    for (const char* file : files) {
        void* library = OpenSharedLibrary(file, error);
        if (library == nullptr) {
            return false;
        }
        // Libraries opened before a failure stay in the vector.
        libraries->push_back(library);
    }
    return true;
}

void* FindEntryInLibraries(const std::vector<void*>& libraries, const char* name,
                           std::string* error) {
    for (void* library : libraries) {
        if (void* entry = FindSharedLibraryEntry(library, name)) {
            return entry;
        }
    }
    *error = std::string("undefined symbol: ") + name;
    // The message is built from the missing name, replacing any earlier error text.
    return nullptr;
}

void SayLibrariesNotLoaded(const char* subject, const std::string& error, const char* consequence) {
    std::fprintf(stderr, "%s cannot be loaded (%s): %s\n", subject, VisibleUtf8(error).c_str(),
                 consequence);
}

}  // namespace platform
