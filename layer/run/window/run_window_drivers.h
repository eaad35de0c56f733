#pragma once

namespace layer {

// Sets the core's window drivers to the window procedure, the graphics and media services and the
// window styles of this floor. The layer's start-up runs it before it makes the window.
void InstallWindowDrivers();

}  // namespace layer
