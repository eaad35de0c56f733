// Start and end of the input: the keyboard and mouse followed through SDL, the joypads
// attached at start recorded (up to 16), and the keyboard's place on pad 1.
#include "layer/core/input/input_devices.h"
#include "layer/core/input/input_system.h"
#include "layer/core/input/input_texts.h"
#include "layer/core/layer_api.h"
#include "layer/core/log/layer_log.h"
#include "platform/window/input_events.h"

namespace layer {
namespace {

// Row 0 of the key-to-pad table, slot by slot: down, left, right, up (numeric pad and
// arrow), then Z, X, C, A, S, D, Q, W, Esc, Space.
constexpr int kKeyboardPadRow[][2] = {
    {0x50, 0xD0}, {0x4B, 0xCB}, {0x4D, 0xCD}, {0x48, 0xC8}, {0x2C, -1}, {0x2D, -1}, {0x2E, -1},
    {0x1E, -1},   {0x1F, -1},   {0x20, -1},   {0x10, -1},   {0x11, -1}, {0x01, -1}, {0x39, -1},
};

// The same axis setting is handed to OpenJoypad for every pad that is opened.
constexpr platform::JoypadAxisSetting kPadAxes{1000, 2500};

// Clears every slot of every row to -1 (no key), then copies kKeyboardPadRow into row 0 in slot
// order, so only pad 1 gets keys. A -1 in a slot's second code means that slot has one key, and
// KeyboardBits skips it.
void FillKeyToPadTable() {
    for (auto& row : input_devices.key_to_pad) {
        for (auto& slot : row) {
            slot.fill(-1);
        }
    }
    int slot = 0;
    for (const auto& codes : kKeyboardPadRow) {
        input_devices.key_to_pad[0][slot][0] = codes[0];
        input_devices.key_to_pad[0][slot][1] = codes[1];
        ++slot;
    }
}

// Callers keep pad_count below kMaxPads. A pad that fails to open takes no record, so the next pad
// that opens uses the same one. The record is cleared first so nothing is left over from an
// earlier pad, and pad_count grows only once it is filled.
void AddPadDevice(int index) {
    WriteLog(kPadFoundText);
    platform::Joypad* device = platform::OpenJoypad(index, kPadAxes);
    if (device == nullptr) {
        WriteLog(kPadOpenFailedText);
        return;
    }
    PadRecord& pad = input_devices.pads[input_devices.pad_count];
    pad = {};
    pad.device = device;
    pad.has_effects = platform::JoypadCanRumble(device) ? 1 : 0;
    pad.instance_name = platform::JoypadPath(device);
    pad.product_name = platform::JoypadName(device);
    IncreaseLogIndent();
    WriteLogFormat(kPadInstanceNameFormat, pad.instance_name.c_str());
    WriteLogFormat(kPadProductNameFormat, pad.product_name.c_str());
    DecreaseLogIndent();
    ++input_devices.pad_count;
    WriteLog(kPadAddedText);
}

// Zeroing each record also drops its vibration state, so a pad found again starts stopped.
void ReleasePads() {
    for (int index = 0; index < input_devices.pad_count; ++index) {
        platform::CloseJoypad(input_devices.pads[index].device);
        input_devices.pads[index] = {};
    }
    input_devices.pad_count = 0;
}

void SetUpPads() {
    // Releasing first means a repeated search never keeps stale handles or counts a pad twice.
    ReleasePads();
    WriteLog(kPadSearchText);
    const int attached = platform::CountJoypads();
    // Stops at kMaxPads however many are attached. With 18 attached and one failing to open, the
    // first 16 that open are kept.
    for (int index = 0; index < attached && input_devices.pad_count < kMaxPads; ++index) {
        AddPadDevice(index);
    }
    WriteLog(kPadSearchDoneText);
}

}  // namespace

int StartInputSystem() {
    // A second start is a no-op returning 0, and every start returns 0 even without joypads.
    if (input_devices.started != 0) {
        return 0;
    }
    input_devices = {};
    WriteLog(kInputStartText);
    IncreaseLogIndent();
    platform::StartInputEvents();
    // Kept so that EndInputSystem ends the joypad subsystem only when it was started.
    input_devices.joypads_started = platform::StartJoypads() ? 1 : 0;
    if (input_devices.joypads_started != 0) {
        SetUpPads();
    } else {
        WriteLog(kPadsUnavailableText);
    }
    WriteLogFormat(kPadCountFormat, input_devices.pad_count);
    DecreaseLogIndent();
    WriteLog(kInputStartedText);
    FillKeyToPadTable();
    input_devices.started = 1;
    return 0;
}

int EndInputSystem() {
    if (input_devices.started == 0) {
        return 0;
    }
    WriteLog(kInputEndText);
    // Pads are closed while the joypad subsystem is still up, before EndJoypads.
    ReleasePads();
    if (input_devices.joypads_started != 0) {
        platform::EndJoypads();
    }
    platform::EndInputEvents();
    // Cleared so that a later StartInputSystem resets input_devices and searches again.
    input_devices.started = 0;
    return 0;
}

}  // namespace layer
