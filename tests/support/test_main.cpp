// Shared main of every test executable. Each process runs headless and gets its own home,
// runtime, config, cache, data and temporary folders, so that parallel ctest runs never meet in
// them and nothing of the user's is read or written. The user's session bus, input method and X
// authority are not the tests' either.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    // Large blocks (frames, pictures, the GL driver's buffers) come from the heap and stay in it
    // once freed: mapping fresh pages for each and unmapping them again, with the page faults and
    // the flushes of every core's address cache that brings, cost more than the drawing itself.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    std::string pattern = (std::filesystem::temp_directory_path() / "qvarn-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return 2;
    }
    const std::filesystem::path root = pattern;
    for (const char* name : {"home", "runtime", "config", "cache", "data", "state", "tmp"}) {
        std::filesystem::create_directory(root / name);
    }
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    setenv("TMPDIR", (root / "tmp").c_str(), 1);
    // No session bus: none is reached, and none is launched through the X server (the address
    // the player itself names where it finds none).
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    for (const char* name : {"XMODIFIERS", "SDL_IM_MODULE", "XAUTHORITY"}) {
        unsetenv(name);
    }

    // Headless whether started by ctest or by hand; ctest picks the video driver per folder.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // GL on the offscreen driver: Mesa's software rasteriser, in the drawing thread itself, so that
    // a draw never waits for threads of its own that a loaded machine runs late. The shaders it
    // compiles are kept in the process's cache folder: a GL context made again (a rebuild, a second
    // start) takes them from there instead of compiling them anew.
    setenv("MESA_SHADER_CACHE_DISABLE", "false", 1);
    setenv("MESA_SHADER_CACHE_DIR", (root / "cache" / "mesa").c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    setenv("LP_NUM_THREADS", "0", 1);
    // The MIDI synthesiser loads its soundfont on one thread: a team of threads would spin at its
    // barrier, which on a loaded machine takes more than the load itself.
    setenv("OMP_NUM_THREADS", "1", 1);
    setenv("QVARN_AUTO_CONFIRM", "1", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");

    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();

    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return result;
}
