#pragma once

namespace layer {

// Fills the media floor's `text_draw_services` with this floor's work surfaces, draw steps and
// screen colours. Graphics management runs it at its start.
void InstallTextDrawServices();

}  // namespace layer
