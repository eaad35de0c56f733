#pragma once

#include <dlfcn.h>

namespace test {

// Stands in for a library installed where the system keeps libraries, for the scope: the
// library is loaded by its path here, and the loader answers a later load by its bare name
// (its soname) with it, as it would with the installed one.
class InstalledLibraryScope {
  public:
    explicit InstalledLibraryScope(const char* path)
        : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    ~InstalledLibraryScope() {
        if (handle_ != nullptr)
            dlclose(handle_);
    }
    InstalledLibraryScope(const InstalledLibraryScope&) = delete;
    InstalledLibraryScope& operator=(const InstalledLibraryScope&) = delete;

    bool installed() const { return handle_ != nullptr; }

  private:
    void* handle_;
};

}  // namespace test
