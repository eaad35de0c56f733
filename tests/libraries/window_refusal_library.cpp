// Preloaded into the player (LD_PRELOAD), refuses every window as a window system may:
// SDL_CreateWindow answers null with SDL's error set to a reason of its own, which holds an
// escape that would clear a terminal, or to the one QVARN_TEST_REFUSAL_REASON names (empty too).
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>

struct SDL_Window;

extern "C" SDL_Window* SDL_CreateWindow(const char*, int, int, int, int, std::uint32_t) {
    using SetError = int (*)(const char*, ...);
    static const auto set_error = reinterpret_cast<SetError>(dlsym(RTLD_NEXT, "SDL_SetError"));
    const char* named = std::getenv("QVARN_TEST_REFUSAL_REASON");
    set_error("%s", named != nullptr ? named : "the test refuses every window\x1b[2J");
    return nullptr;
}
