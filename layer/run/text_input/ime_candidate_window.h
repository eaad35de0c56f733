#pragma once

#include "layer/run/text_input/ime.h"
#include "layer/run/text_input/wrapped_input_text.h"

namespace layer {

// The candidate window under a composition drawn at (x, composition_y), its left edge at the
// composition cursor's x: the page of the candidate list that holds the selection, numbered
// from 1, and the selection's place in the list below (in the method's whole list where the
// candidates are a page of it and the method tells the place). Pages are the method's where it
// gives one, else `candidates_per_page` long.
void DrawImeCandidateWindow(const InputTextLayout& layout, const ImeCandidateList& list,
                            int cursor_x, int composition_y, int candidates_per_page);

}  // namespace layer
