#include "platform/gl/gl_context.h"

#include <SDL.h>
#include <malloc.h>

#ifdef QVARN_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/gl/gl_api.h"
#include "platform/gl/gl_reset_status.h"
#include "platform/system/end_handlers.h"
#include "platform/window/sdl_main_window.h"
#include "platform/x/game_window/connection_loss_faults.h"
#include "platform/x/game_window/window_loss.h"

namespace platform {
namespace {

constexpr GLenum kNvxTotalMemory = 0x9048;
constexpr GLenum kNvxFreeMemory = 0x9049;
constexpr GLenum kAtiTextureFreeMemory = 0x87FC;
// Free heap memory kept rather than handed back to the system (see KeepFreedHeap).
constexpr int kHeapKeptOnFree = 64 << 20;

SDL_GLContext context = nullptr;
EndHandlers context_end_handlers;
int error_count = 0;
// The errors already named on stderr, by the operation after which each was found.
std::vector<std::pair<GLenum, std::string>> reported_errors;

bool GlCapableWindow(SDL_Window* window) {
    return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) != 0;
}

// An RGBA8 texture must be a complete framebuffer.
bool DrawsIntoRgba8() {
    GLuint texture = 0;
    GLuint framebuffer = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.DeleteFramebuffers(1, &framebuffer);
    gl.DeleteTextures(1, &texture);
    return complete;
}

// OpenGL 3.3 with separable programmes, so that every combiner programme shares one vertex
// stage (a software rasteriser compiles each programme's own again).
bool RecentEnough() {
    return HasGlVersion(3, 3) && HasGlExtension("GL_ARB_separate_shader_objects");
}

// A software GL driver allocates its per-frame command storage in small blocks and frees them
// after every frame; handing that memory back to the system each time made every draw fault
// fresh pages in. Keeping it makes the blocks warm for the next frame.
void KeepFreedHeap() {
    mallopt(M_TRIM_THRESHOLD, kHeapKeptOnFree);
}

// In a leak-checked build the GL driver's own libraries (the DRI folder's module and the
// vendor libraries) stay loaded to the end. The driver leaves blocks allocated when it is
// unloaded; the leak check then finds them held by no library and traces them to an address no
// library owns, so they could be neither told from our own leaks nor set aside as the driver's
// (scripts/lsan.supp names these libraries). Nothing else is kept: keeping every library loaded
// made the leak check's tracer crash at exit under load.
#ifdef QVARN_LEAK_CHECKED
bool IsGlDriverLibrary(const char* name) {
    for (const char* part : {"/dri/", "_mesa.so", "libgallium"}) {
        if (std::strstr(name, part) != nullptr) {
            return true;
        }
    }
    return false;
}
#endif

void KeepGlDriverLoaded() {
#ifdef QVARN_LEAK_CHECKED
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            if (info->dlpi_name != nullptr && IsGlDriverLibrary(info->dlpi_name)) {
                static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
            }
            return 0;
        },
        &names);
    for (const std::string& name : names) {
        if (void* library = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) {
            dlclose(library);
        }
    }
#endif
}

// No context is made for a window known lost. SDL reads the window's visual to make one: for a
// window another client destroys meanwhile the read gives the screen's default visual
// (platform/x/game_window/x_attributes_read.cpp), and making the context current on the destroyed
// window fails. Null when the window is lost.
SDL_GLContext CreateContextIfThere(SDL_Window* window) {
    return ConfirmWindowThere() ? CreateContextWithResetNotification(window) : nullptr;
}

std::string Text(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(gl.GetString(name));
    return text != nullptr ? text : "";
}

GlDescription DescribeCurrent() {
    GlDescription description{Text(GL_VENDOR), Text(GL_RENDERER), Text(GL_VERSION), 0, 0};
    if (HasGlExtension("GL_NVX_gpu_memory_info")) {
        gl.GetIntegerv(kNvxTotalMemory, &description.total_memory_kb);
        gl.GetIntegerv(kNvxFreeMemory, &description.free_memory_kb);
    } else if (HasGlExtension("GL_ATI_meminfo")) {
        GLint free[4] = {};
        gl.GetIntegerv(kAtiTextureFreeMemory, free);
        description.free_memory_kb = free[0];
        description.total_memory_kb = free[0];
    }
    gl.GetError();
    return description;
}

}  // namespace

bool AcquireGlContext() {
    // Nothing made on a context the driver lost is left: a new one takes its place.
    if (context != nullptr && IsGlContextKnownLost()) {
        ReleaseGlContext();
    }
    if (context != nullptr) {
        return true;
    }
    SDL_Window* window = CurrentSdlWindow();
    if (!GlCapableWindow(window)) {
        return false;
    }
    const ConnectionLossFaults faults;
    context = CreateContextIfThere(window);
    if (context == nullptr) {
        return false;
    }
    KeepGlDriverLoaded();
    if (SDL_GL_MakeCurrent(window, context) != 0 || !LoadGlApi() || !RecentEnough() ||
        !DrawsIntoRgba8()) {
        SDL_GL_DeleteContext(context);
        context = nullptr;
        return false;
    }
    BeginResetStatus();
    WhenWindowCloses(&ReleaseGlContext);
    SDL_GL_SetSwapInterval(0);
    KeepFreedHeap();
    gl.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    TakeGlErrors();
    return true;
}

bool HasGlContext() {
    return context != nullptr;
}

void ReleaseGlContext() {
    if (context == nullptr) {
        return;
    }
    context_end_handlers.CallAll();
    SDL_GL_DeleteContext(context);
    context = nullptr;
    EndResetStatus();
    gl = GlApi{};
}

void WhenGlContextEnds(void (*handler)()) {
    context_end_handlers.Add(handler);
}

void FinishGl() {
    if (context != nullptr) {
        gl.Finish();
    }
}

GlDescription DescribeGl() {
    if (context != nullptr) {
        return DescribeCurrent();
    }
    SDL_Window* window = CurrentSdlWindow();
    if (!GlCapableWindow(window)) {
        return {};
    }
    const ConnectionLossFaults faults;
    SDL_GLContext probe = CreateContextIfThere(window);
    if (probe == nullptr) {
        return {};
    }
    KeepGlDriverLoaded();
    GlDescription description;
    if (SDL_GL_MakeCurrent(window, probe) == 0 && LoadGlApi()) {
        description = DescribeCurrent();
    }
    SDL_GL_DeleteContext(probe);
    gl = GlApi{};
    return description;
}

int TakeGlErrors() {
    if (context != nullptr) {
        CheckGlErrors("pending");
    }
    const int count = error_count;
    error_count = 0;
    return count;
}

void CheckGlErrors(const char* operation) {
    for (GLenum error = gl.GetError(); error != GL_NO_ERROR; error = gl.GetError()) {
        ++error_count;
        const std::pair<GLenum, std::string> kind{error, operation};
        if (std::find(reported_errors.begin(), reported_errors.end(), kind) ==
            reported_errors.end()) {
            reported_errors.push_back(kind);
            std::fprintf(stderr, "GL error 0x%04X after %s (named once; later ones are counted)\n",
                         error, operation);
        }
    }
}

}  // namespace platform
