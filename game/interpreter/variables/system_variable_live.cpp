/*
 * Reads and writes the system variables that act on the running game instead of on a stored field:
 * the current or pending map, whether the hero is moving, the local clock, the tile-size and
 * drawing flags, the mouse, the sound volumes, tempo and frequency, and the map scroll. Writers
 * that take a SystemVariableContext store into the interpreter the variable store is linked to.
 * They touch the sound manager or the map only when that interpreter is the live one. The other
 * writers act on the global input and sound state directly. Volumes set here reach their target
 * over a short fade.
 */
#include "game/interpreter/variables/system_variable_live.h"

#include <algorithm>
#include <ctime>

#include "game/core/input/input_state.h"
#include "game/core/settings/display_scale.h"
#include "game/core/settings/game_info.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/characters/party.h"
#include "game/map/map_state/map_state.h"
#include "game/presentation/sound/sound_entries.h"
#include "game/presentation/sound/sound_layer_calls.h"
#include "game/presentation/sound/sound_manager.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

// Frames a volume set through a system variable takes to arrive.
constexpr int kVolumeFadeFrames = 3;
// The year's index. Indices 77 to 82 give year, month, day, hour, minute and second, so
// ReadLocalTimeField needs its index in that range.
constexpr int kFirstTimeIndex = 77;

// hi wins when it is below lo.
std::int32_t ClampHighWins(std::int32_t value, std::int32_t lo, std::int32_t hi) {
    // Used by WriteScroll, where a map smaller than the screen makes hi fall below lo. For
    // example, lo 0 and hi -80 give -80 for any value.
    return std::min(std::max(value, lo), hi);
}

// The volume moves from where it is to the target over a short fade.
void FadeTo(int& fadeLeft, int& fadeLength, int& fadeFrom, int& volume, int target) {
    // fadeFrom must take the old volume before volume is overwritten with the target.
    fadeLeft = fadeLength = kVolumeFadeFrames;
    fadeFrom = volume;
    volume = target;
}

int ScreenPosition(int gameCoordinate) {
    // Converts a game coordinate to a window coordinate through the zoom and the window scale,
    // truncated toward zero.
    return static_cast<int>(gameCoordinate * ZoomFactor * layer::GetWindowScale());
}

}  // namespace

std::int32_t ReadTransferOrCurrentMap() {
    // While a transfer is pending, the destination map is reported instead of the map still shown.
    return TheScreenState.TransferPending != 0 ? TheScreenState.transferMap : TheMapState.mapNumber;
}

std::int32_t ReadHeroMoving() {
    return CheckCharacterMoving(TheParty) ? 1 : 0;
}

std::int32_t ReadLocalTimeField(int index) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    const int fields[] = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                          local.tm_hour,        local.tm_min,     local.tm_sec};
    return fields[index - kFirstTimeIndex];
}

std::int32_t ReadTileSizeFlag() {
    // Gives 0 only when the first game flag is 16. No flags at all gives 1.
    return TheGameInfo.gameFlags.empty() || TheGameInfo.gameFlags[0] != 16 ? 1 : 0;
}

std::int32_t ReadSoftwareDrawing() {
    // Any result from the layer other than 1 counts as software drawing.
    return layer::UsesTextureDrawing() != 1 ? 1 : 0;
}

void WriteMouseX(std::int32_t value) {
    TheInputState.mouseX = value;
    TheInputState.prevMouseX = value;
    // The layer takes both coordinates, so the unchanged axis is sent from the current input
    // state.
    layer::SetMousePosition(ScreenPosition(value), ScreenPosition(TheInputState.mouseY));
}

void WriteMouseY(std::int32_t value) {
    TheInputState.mouseY = value;
    TheInputState.prevMouseY = value;
    layer::SetMousePosition(ScreenPosition(TheInputState.mouseX), ScreenPosition(value));
}

void WriteMouseCursorShown(SystemVariableContext& context, std::int32_t value) {
    context.interpreter.MouseCursorShown = value != 0 ? 1 : 0;
    // The stored setting goes into the linked interpreter, but the cursor shown follows the main
    // interpreter's setting. A negative mouseY always shows it.
    layer::ShowMouseCursor(TheInputState.mouseY < 0 ? 1 : TheMainInterpreter.MouseCursorShown);
}

void WriteMusicVolume(std::int32_t value) {
    SoundManager& sound = TheSoundManager;
    // The target is scaled by the master volume. For example, 80 with a master volume of 50 fades
    // to 40.
    FadeTo(sound.MusicFadeLeft, sound.MusicFadeLength, sound.MusicFadeFrom, sound.MusicVolume,
           value * TheMainInterpreter.MusicMasterVolume / 100);
}

void WriteBgsVolume(std::int32_t value) {
    SoundManager& sound = TheSoundManager;
    FadeTo(sound.BgsFadeLeft, sound.BgsFadeLength, sound.BgsFadeFrom, sound.BgsVolume,
           value * TheMainInterpreter.BgsMasterVolume / 100);
}

void WriteMusicTempo(std::int32_t value) {
    SoundManager& sound = TheSoundManager;
    sound.MusicTempo = value;
    // For MIDI, the tempo goes out as a tempo depth and the resend countdown is set to -1. Other
    // music changes its playback frequency percent instead.
    if (sound.MusicIsMidi) {
        sound.TempoResendCountdown = -1;
        TheSoundLayerCalls.GGSTempoDepth(TempoDepth(value));
        return;
    }
    SetFrequencyPercent(sound.MusicHandle, value);
}

void WriteBgsFrequency(std::int32_t value) {
    TheSoundManager.BgsFrequency = value;
    SetFrequencyPercent(TheSoundManager.BgsHandle, value);
}

// The playing music's volume follows at once: its entry's volume, 0 meaning full volume as at
// its start, times the new master volume.
void WriteMusicMasterVolume(SystemVariableContext& context, std::int32_t value) {
    // A fade length of 1 with nothing left cancels any running fade. The new volume uses the raw
    // value, even a negative one, although only its 0-clamped form is stored. For example, 70 with
    // an entry at 50 percent gives 35.
    if (context.linkedToLive) {
        TheSoundManager.MusicFadeLength = 1;
        TheSoundManager.MusicFadeLeft = 0;
        TheSoundManager.MusicVolume =
            value * EntryPercent(TheScreenState.soundSystemValues[0]) / 100;
    }
    context.interpreter.MusicMasterVolume = std::max(value, 0);
}

// As the music's, for the background sound.
void WriteBgsMasterVolume(SystemVariableContext& context, std::int32_t value) {
    if (context.linkedToLive) {
        TheSoundManager.BgsFadeLength = 1;
        TheSoundManager.BgsFadeLeft = 0;
        TheSoundManager.BgsVolume = value * EntryPercent(TheScreenState.soundSystemValues[1]) / 100;
    }
    context.interpreter.BgsMasterVolume = std::max(value, 0);
}

std::int32_t ReadScroll(bool vertical) {
    // The map keeps its scroll in quarter pixels.
    return (vertical ? TheMapState.scrollY : TheMapState.scrollX) / 4;
}

void WriteScroll(SystemVariableContext& context, bool vertical, std::int32_t value) {
    // Writes to a store not linked to the live interpreter are dropped and nothing is stored.
    if (!context.linkedToLive)
        return;
    const double tile = TileSize;
    std::int32_t pixels = 0;
    if (!vertical) {
        const int width = GetMapWidth();
        // A looping map may scroll from just under 10 tiles left of 0 to 10 tiles short of its
        // width. Otherwise the range is 0 to 20 tiles short of the width. For example, with
        // 16-pixel tiles, a 30-tile map allows 0 to 160.
        pixels = TheMapState.loopsHorizontally != 0
                     ? ClampHighWins(value, 1 - 10 * TileSize, (width - 10) * TileSize)
                     : ClampHighWins(value, 0, (width - 20) * TileSize);
        // Converted back to quarter pixels for storage.
        TheMapState.scrollX = pixels * 4;
        return;
    }
    const int height = GetMapHeight();
    // Vertically, a looping map allows 7.5 tiles either way, with one pixel of slack at each end.
    // Otherwise the range is 0 to 15 tiles short of the height, plus 1. For example, with 16-pixel
    // tiles, a 20-tile map allows 0 to 81.
    pixels = TheMapState.loopsVertically != 0
                 ? ClampHighWins(value, static_cast<std::int32_t>(-7.5 * tile) - 1,
                                 static_cast<std::int32_t>((height - 7.5) * tile + 1))
                 : ClampHighWins(value, 0, (height - 15) * TileSize + 1);
    TheMapState.scrollY = pixels * 4;
}

}  // namespace game
