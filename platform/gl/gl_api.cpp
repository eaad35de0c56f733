/*
 * Fetches the GL entry points of the current context into the shared table gl and asks that
 * context for its version and extensions; LoadGlApi must run first, because the two queries call
 * through gl.
 */
#include "platform/gl/gl_api.h"

#include <SDL.h>

namespace platform {

GlApi gl;

bool LoadGlApi() {
    bool complete = true;
// The fetch runs for every name even after one fails, so every pointer that was found is set;
// complete only records that some pointer was null.
#define QVARN_GL_LOAD(name, type)                                                     \
    gl.name = reinterpret_cast<PFNGL##type##PROC>(SDL_GL_GetProcAddress("gl" #name)); \
    complete = complete && gl.name != nullptr;
    QVARN_GL_FUNCTIONS(QVARN_GL_LOAD)
#undef QVARN_GL_LOAD
    return complete;
}

bool HasGlExtension(std::string_view name) {
    GLint count = 0;
    gl.GetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* extension =
            reinterpret_cast<const char*>(gl.GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (extension != nullptr && name == extension) {
            return true;
        }
    }
    return false;
}

bool HasGlVersion(int major, int minor) {
    GLint has_major = 0;
    GLint has_minor = 0;
    gl.GetIntegerv(GL_MAJOR_VERSION, &has_major);
    gl.GetIntegerv(GL_MINOR_VERSION, &has_minor);
    // Example: a 4.1 context asked for 3.3 passes on the major; a 3.2 context fails, since 2 < 3.
    return has_major > major || (has_major == major && has_minor >= minor);
}

}  // namespace platform
