/*
 * Draws the input method's candidate list as a boxed window under the composition. It takes the
 * page of candidates that holds the selection and numbers each row from 1. It then measures the
 * rows and a position footer to size the box, places the box inside the layout's area, and draws
 * the fill, the frame, the rows and the footer. The selected row gets its own colours.
 */
#include "layer/run/text_input/ime_candidate_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "layer/graphics/screen/graphics_services.h"
#include "layer/run/text_input/text_input_records.h"

namespace layer {
namespace {

// Widths come from the key-input font over the string's full byte length, so the box matches what
// DrawInputText draws.
int TextWidth(const std::string& text) {
    return MeasureInputText(text.c_str(), static_cast<int>(text.size()));
}

// Moved up when it passes the area's bottom: above the composition where it fits, else just
// enough to end at the bottom; moved left to end at the right edge when it passes that.
Rect PlaceWindow(const InputTextLayout& layout, int left, int top, int width, int height,
                 int composition_y) {
    const Rect& area = layout.area;
    // Only the bottom and right edges are checked. For example, with area 0..480, height 60 and
    // composition_y 440, 500 + 60 passes 480, so top becomes 440 - 60 = 380, above the
    // composition. With composition_y 40, 40 - 60 is above the area, so top becomes 480 - 60 =
    // 420.
    if (top + height > area.bottom) {
        top = composition_y - height >= area.top ? composition_y - height : area.bottom - height;
    }
    if (left + width > area.right) {
        left = area.right - width;
    }
    return {left, top, left + width, top + height};
}

}  // namespace

void DrawImeCandidateWindow(const InputTextLayout& layout, const ImeCandidateList& list,
                            int cursor_x, int composition_y, int candidates_per_page) {
    const int f = layout.font_size;
    const int margin = f / 3;
    // A page size of at least 1 keeps the division below defined when neither the method nor the
    // caller gives a positive size.
    const int page = list.page_size > 0 ? list.page_size : std::max(candidates_per_page, 1);
    const int count = static_cast<int>(list.candidates.size());
    // Rounds the selection down to its page start. For example, page 9 and selection 13 give first
    // 9 and last min(18, count).
    const int first = page * (list.selection / page);
    const int last = std::min(first + page, count);
    std::vector<std::string> rows;
    int width = 0;
    for (int i = first; i < last; ++i) {
        // Row labels count within the page. Selection 13 on the page starting at 9 is labelled
        // "5:".
        rows.push_back(std::to_string(i - first + 1) + ":" +
                       list.candidates[static_cast<std::size_t>(i)]);
        width = std::max(width, TextWidth(rows.back()));
    }
    // When the method told the place in its whole list, the footer uses that; otherwise it uses
    // the shown list. For example, selection 13 of 30 reads "14/30".
    const bool placed = list.list_count > 0;
    const std::string footer = std::to_string((placed ? list.list_selection : list.selection) + 1) +
                               "/" + std::to_string(placed ? list.list_count : count);
    const int footer_width = TextWidth(footer);
    width = std::max(width, footer_width) + 2 * margin;
    const int row_count = static_cast<int>(rows.size());
    // One line for each row plus one for the footer, with a margin above and below.
    const int height = (row_count + 1) * f + 2 * margin;
    const Rect window =
        PlaceWindow(layout, cursor_x, composition_y + f + f / 2, width, height, composition_y);

    // Placed within the right edge, the window has nothing to wrap.
    PutBox(window.left, window.top, window.right, window.bottom,
           TextInputColour(kImeCandidateBackgroundColour), 1);
    // The same rectangle is drawn again with the last argument 0, in the frame colour, over the
    // fill drawn above.
    PutBox(window.left, window.top, window.right, window.bottom,
           TextInputColour(kImeCandidateFrameColour), 0);
    const InputTextColours plain{TextInputColour(kTextColour), TextInputColour(kTextEdgeColour)};
    const InputTextColours selected{TextInputColour(kImeSelectedColour),
                                    TextInputColour(kImeSelectedCandidateEdgeColour)};
    for (int row = 0; row < row_count; ++row) {
        DrawInputText(layout, window.left + margin, window.top + margin + row * f,
                      rows[static_cast<std::size_t>(row)].c_str(),
                      first + row == list.selection ? selected : plain, 0, 0);
    }
    // The footer is right-aligned inside the margin, on the line after the last row.
    DrawInputText(layout, window.right - margin - footer_width, window.top + margin + row_count * f,
                  footer.c_str(), plain, 0, 0);
}

}  // namespace layer
