#pragma once

// Libraries loaded by their file names at their first use rather than linked, taken as one set
// of typed entries. A set names each entry once, in a list of the form
//   #define QVARN_SOME_ENTRIES(ENTRY) ENTRY(first_function) ENTRY(second_function) ...
// and QVARN_LIBRARY_ENTRIES(QVARN_SOME_ENTRIES) in its struct makes of the list a field of the
// type of the function of each name, and the walk by which LoadLibraryEntries finds them.

#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#define QVARN_LIBRARY_ENTRY_FIELD(name) decltype(&::name) name = nullptr;
#define QVARN_LIBRARY_ENTRY_VISIT(name) visit(#name, &entries.name);
#define QVARN_LIBRARY_ENTRIES(LIST)                             \
    LIST(QVARN_LIBRARY_ENTRY_FIELD)                             \
    template <typename Entries, typename Visit>                 \
    static void VisitEntries(Entries& entries, Visit&& visit) { \
        LIST(QVARN_LIBRARY_ENTRY_VISIT)                         \
    }

namespace platform {

template <typename Entries>
struct LoadedLibraries {
    Entries entries{};
    bool complete = false;
    // The loader's words when the set is not complete.
    std::string error;
};

// The libraries `files`, opened in order; false with `*error` set at the first that cannot be.
bool OpenSharedLibraries(std::initializer_list<const char*> files, std::vector<void*>* libraries,
                         std::string* error);
// The entry `name` from the first of `libraries` that exports it; null with `*error` set when
// none does.
void* FindEntryInLibraries(const std::vector<void*>& libraries, const char* name,
                           std::string* error);
// The one line on standard error of a set that cannot be loaded: "`subject` cannot be loaded
// (the loader's words): `consequence`".
void SayLibrariesNotLoaded(const char* subject, const std::string& error, const char* consequence);

// Opens `files` and finds every entry of the set in whichever of them exports it. A set that is
// not complete is said on standard error, once, by this call.
template <typename Entries>
LoadedLibraries<Entries> LoadLibraryEntries(std::initializer_list<const char*> files,
                                            const char* subject, const char* consequence) {
    LoadedLibraries<Entries> loaded;
    std::vector<void*> libraries;
    loaded.complete = OpenSharedLibraries(files, &libraries, &loaded.error);
    Entries::VisitEntries(loaded.entries, [&](const char* name, auto* entry) {
        if (loaded.complete) {
            *entry = reinterpret_cast<std::remove_reference_t<decltype(*entry)>>(
                FindEntryInLibraries(libraries, name, &loaded.error));
            loaded.complete = *entry != nullptr;
        }
    });
    if (!loaded.complete) {
        SayLibrariesNotLoaded(subject, loaded.error, consequence);
    }
    return loaded;
}

}  // namespace platform
