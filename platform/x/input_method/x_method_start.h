#pragma once

namespace platform {

// Readies the X input method as the video starts, on its thread, before SDL opens its method: a
// method that ends is awaited to come back (x_method_return.h).
void PrepareXInputMethod();

}  // namespace platform
