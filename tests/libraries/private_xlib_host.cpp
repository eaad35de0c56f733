// A program with the player's own X functions (XGetGeometry among them) that does not itself
// link libX11: it loads the size reader library, which does, for that library alone, and prints
// the root window's width it reads through it. Exit status 0 when a width was read.
// Usage: private_xlib_host LIBRARY (DISPLAY names the X server)
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto read = reinterpret_cast<long (*)(const char*)>(dlsym(library, "ReadRootWidth"));
    const long width = read != nullptr ? read(nullptr) : -1;
    std::printf("%ld\n", width);
    return width > 0 ? 0 : 1;
}
