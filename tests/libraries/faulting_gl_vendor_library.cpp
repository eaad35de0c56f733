// A GLX vendor library for libglvnd (chosen with __GLX_VENDOR_LIBRARY_NAME): the system's own
// driver, libGLX_mesa, in everything but the making of a context, where it faults as a broken
// driver does. Whatever of GLX a program asks before that works.
#include <GL/glx.h>
#include <dlfcn.h>
#include <glvnd/libglxabi.h>

#include <string_view>

namespace {

void* (*driver_proc_address)(const GLubyte*) = nullptr;

// A read through a pointer the compiler cannot see is null: a real fault, which a fault handler
// of the program meets as it would meet a driver's.
[[noreturn]] void Fault() {
    volatile int* volatile nowhere = nullptr;
    for (;;)
        static_cast<void>(*nowhere);
}

GLXContext CreateContext(Display*, XVisualInfo*, GLXContext, Bool) {
    Fault();
}

GLXContext CreateNewContext(Display*, GLXFBConfig, int, GLXContext, Bool) {
    Fault();
}

GLXContext CreateContextAttribs(Display*, GLXFBConfig, GLXContext, Bool, const int*) {
    Fault();
}

// libglvnd takes every GLX function of the vendor by name through this entry.
void* ProcAddress(const GLubyte* name) {
    const std::string_view asked = reinterpret_cast<const char*>(name);
    if (asked == "glXCreateContext")
        return reinterpret_cast<void*>(&CreateContext);
    if (asked == "glXCreateNewContext")
        return reinterpret_cast<void*>(&CreateNewContext);
    if (asked == "glXCreateContextAttribsARB")
        return reinterpret_cast<void*>(&CreateContextAttribs);
    return driver_proc_address(name);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) Bool __glx_Main(uint32_t version,
                                                                  const __GLXapiExports* exports,
                                                                  __GLXvendorInfo* vendor,
                                                                  __GLXapiImports* imports) {
    void* driver = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_LOCAL);
    if (driver == nullptr)
        return False;
    const auto driver_main = reinterpret_cast<__PFNGLXMAINPROC>(dlsym(driver, "__glx_Main"));
    if (driver_main == nullptr || !driver_main(version, exports, vendor, imports))
        return False;
    driver_proc_address = imports->getProcAddress;
    imports->getProcAddress = &ProcAddress;
    return True;
}
