// The 3D interfaces a display object hands out: the back end a test installs, else OpenGL.
#include "platform/display/display_gpu.h"
#include "platform/display/display_hooks.h"
#include "platform/gfx3d/device.h"
#include "platform/gfx3d/gl_device.h"

namespace platform {
namespace {

// Null means no test back end is installed, and each query gets the OpenGL back end.
Direct3DMaker installed_maker = nullptr;

Direct3D* MakeDirect3D(DisplayObject* object) {
    if (installed_maker != nullptr) {
        return installed_maker(object);
    }
    return MakeGlDirect3D();
}

}  // namespace

void SetDirect3DMaker(Direct3DMaker maker) {
    installed_maker = maker;
}

int QueryDirect3D(DisplayObject* object, Direct3D** out) {
    NoteDisplayCall("QueryDirect3D");
    *out = nullptr;
    // An injected failure is taken before anything is created, so nothing needs releasing.
    if (TakeDisplayFailure(DisplayOperation::kDirect3D)) {
        return kDisplayFailed;
    }
    Direct3D* direct3d = MakeDirect3D(object);
    if (direct3d == nullptr) {
        return kDisplayUnsupported;
    }
    // Ties the interface's lifetime to the object, with ReleaseDirect3D as the function that frees
    // it.
    KeepDirect3DWith(object, direct3d, &ReleaseDirect3D);
    *out = direct3d;
    return kDisplayOk;
}

void ReleaseDirect3D(Direct3D* direct3d) {
    // A null interface is ignored and is not recorded as a call.
    if (direct3d == nullptr) {
        return;
    }
    NoteDisplayCall("ReleaseDirect3D");
    ForgetDirect3D(direct3d);
    delete direct3d;
}

}  // namespace platform
