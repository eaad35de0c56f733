#include "platform/x/connection/xlib_own_function.h"

#include <dlfcn.h>

namespace platform {

void* XlibOwnFunction(const char* name) {
    if (void* next = dlsym(RTLD_NEXT, name)) {
        return next;
    }
    // A handle that is never closed: libX11 stays loaded while the function may be called.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    return xlib != nullptr ? dlsym(xlib, name) : nullptr;
}

}  // namespace platform
