// Preloaded into the player (LD_PRELOAD), fails every rename onto a file named "Game.ini" with
// EIO: the settings' writes fail while their reads work, as in a folder the player cannot write
// (which folder rights alone do not make for a test run as root).
#include <dlfcn.h>

#include <cerrno>
#include <cstring>

extern "C" int rename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    const char* slash = std::strrchr(to, '/');
    if (std::strcmp(slash != nullptr ? slash + 1 : to, "Game.ini") == 0) {
        errno = EIO;
        return -1;
    }
    return real(from, to);
}
