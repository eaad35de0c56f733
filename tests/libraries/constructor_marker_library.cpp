// A library whose constructor leaves a marker when it is loaded: the disk path of the copy that
// ran, one line, appended to the file QVARN_TEST_CONSTRUCTOR_MARKER names. Tests put it under
// the outside libraries' names to see whether, and which copy of, it was run.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void LeaveMarker() {
    const char* marker = std::getenv("QVARN_TEST_CONSTRUCTOR_MARKER");
    Dl_info self{};
    if (marker == nullptr || dladdr(reinterpret_cast<void*>(&LeaveMarker), &self) == 0)
        return;
    if (std::FILE* file = std::fopen(marker, "a")) {
        std::fprintf(file, "%s\n", self.dli_fname);
        std::fclose(file);
    }
}

}  // namespace
