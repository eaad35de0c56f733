// The device transforms of the draw settings and their product.
#include "layer/graphics/devices_3d/device_state.h"
#include "layer/graphics/drawing/draw_setters.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/screen/graphics_core.h"

namespace layer {
namespace {

// World x view x projection x target projection, and the camera's axes from the view.
void RefreshCombinedMatrix() {
    // Cleared first and set again only at the end, so the flag reads 0 while the product is being
    // rebuilt.
    draw_settings.combined_valid = 0;
    Matrix44 product{};
    // Each later step multiplies the running product on the right, using it as both input and
    // output.
    MultiplyMatrix44(&product, draw_settings.world.matrix, draw_settings.view.matrix);
    MultiplyMatrix44(&product, product, draw_settings.projection.matrix);
    MultiplyMatrix44(&product, product, draw_settings.target_projection);
    draw_settings.combined = product;
    const float* view = draw_settings.view.matrix.m;
    // Axis i takes elements i, 4+i and 8+i of the view's 16 floats, that is, column i of its first
    // three rows read four to a row.
    for (int axis = 0; axis < 3; ++axis) {
        draw_settings.camera_axes[axis] = {view[axis], view[4 + axis], view[8 + axis]};
    }
    draw_settings.combined_valid = 1;
}

// Marks the transform as not yet on the device and rebuilds the product; the caller sets applied
// again once it hands the transform over.
int Store(DeviceMatrix* target, const Matrix44& matrix) {
    target->matrix = matrix;
    target->applied = 0;
    RefreshCombinedMatrix();
    return 0;
}

bool DeviceInUse() {
    return graphics_core.use_3d != 0;
}

}  // namespace

// The device gets projection x target projection x area-screen inverse, not the bare projection.
// Without 3D in use nothing is sent, and applied keeps its old value.
int HandProjectionToDevice() {
    if (!DeviceInUse()) {
        return 0;
    }
    Matrix44 product{};
    MultiplyMatrix44(&product, draw_settings.projection.matrix, draw_settings.target_projection);
    MultiplyMatrix44(&product, product, draw_settings.area_screen_inverse);
    SetProjectionTransform3D(product);
    draw_settings.projection.applied = 1;
    return 0;
}

int SetWorldMatrix(const Matrix44& matrix) {
    Store(&draw_settings.world, matrix);
    if (DeviceInUse()) {
        SetWorldTransform3D(matrix);
        draw_settings.world.applied = 1;
    }
    return 0;
}

int SetViewMatrix(const Matrix44& matrix) {
    Store(&draw_settings.view, matrix);
    if (DeviceInUse()) {
        SetViewTransform3D(matrix);
        draw_settings.view.applied = 1;
    }
    return 0;
}

int SetProjectionMatrix(const Matrix44& matrix) {
    Store(&draw_settings.projection, matrix);
    // The projection reaches the device only through HandProjectionToDevice.
    return HandProjectionToDevice();
}

int SetTargetProjectionMatrix(const Matrix44& matrix) {
    // The target projection has no applied flag of its own; each change hands the projection to
    // the device again so the device's product follows.
    draw_settings.target_projection = matrix;
    RefreshCombinedMatrix();
    return HandProjectionToDevice();
}

}  // namespace layer
