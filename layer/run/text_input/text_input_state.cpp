// The key-input strings' table and state over the layer's run.
#include <array>

#include "layer/core/layer_api.h"
#include "layer/core/log/layer_log.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/run/text_input/ime.h"
#include "layer/run/text_input/text_input.h"
#include "layer/run/text_input/text_input_records.h"
#include "layer/run/text_input/text_input_texts.h"

namespace layer {
namespace {

// Channel values 0 to 255 for RgbToPixel, one triple per colour slot.
struct Rgb {
    int red;
    int green;
    int blue;
};

// Slots 1 to 15; slot 11 follows slot 3.
constexpr std::array<Rgb, kTextInputColourSlots> kDefaultColours{{
    {255, 255, 255},
    {255, 255, 255},
    {255, 255, 0},
    {0, 255, 255},
    {255, 255, 255},
    {255, 0, 0},
    {255, 255, 20},
    {0, 0, 0},
    {0, 0, 0},
    {0, 0, 0},
    {255, 255, 0},
    {0, 0, 0},
    {255, 255, 255},
    {0, 0, 0},
    {128, 128, 128},
}};

}  // namespace

HandleTable<TextInputRecord, kTextInputHandleKind> text_input_table;
TextInputState text_input_state;

// The stored value is cut to int for the draw calls; slot must be 1 to 15.
int TextInputColour(int slot) {
    return static_cast<int>(text_input_state.colours[slot - 1]);
}

// The pixel value passes through 32 bits, so its top bits are 0 and no default can equal the
// all-bits-set "keep" value.
std::uint64_t DefaultTextInputColour(int slot) {
    const Rgb& rgb = kDefaultColours[static_cast<std::size_t>(slot - 1)];
    return static_cast<std::uint32_t>(RgbToPixel(rgb.red, rgb.green, rgb.blue));
}

int InitTextInput() {
    WriteLog(kTextInputInitText);
    // Inputs left from an earlier run are deleted first; the reset then leaves no input active and
    // every slot at its default.
    EndTextInput();
    text_input_state = {};
    for (int slot = 1; slot <= kTextInputColourSlots; ++slot) {
        text_input_state.colours[slot - 1] = DefaultTextInputColour(slot);
    }
    WriteLog(kTextInputInitDoneText);
    return 0;
}

// DeleteAll passes each handle to DeleteTextInput, which frees its buffer. Active is cleared even
// when the table was already empty.
int EndTextInput() {
    text_input_table.DeleteAll(DeleteTextInput);
    text_input_state.active = -1;
    return 0;
}

}  // namespace layer
