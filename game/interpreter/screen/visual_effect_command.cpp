// The visual-effect command: timed effects on pictures, on a character, and the view's zoom.
// Each argument is read once, in the order the game reads them.
#include <algorithm>

#include "game/interpreter/running/command_args.h"
#include "game/interpreter/running/dispatch_commands.h"
#include "game/interpreter/running/event_interpreter.h"
#include "game/interpreter/screen/party_and_view_commands.h"
#include "game/map/map_state/map_state.h"
#include "game/map/map_state/state_setters.h"
#include "game/map/view/view_motion.h"
#include "game/presentation/pictures/picture_list.h"
#include "game/presentation/pictures/picture_update.h"

namespace game {
namespace {

// The mode is the options' low four bits and the kind the next four.
constexpr int kPictures = 0;
constexpr int kCharacter = 1;
constexpr int kMapView = 2;
constexpr int kFlash = 0;
constexpr int kShake = 1;
// Zoom is the only map-view kind acted on.
constexpr int kZoom = 0;

std::int32_t ReadArgument(EventInterpreter& interpreter, const EventCommand& line,
                          std::size_t index) {
    return interpreter.ReadInterpreterValue(Arg(line, index));
}

// A colour channel of -100 to 100 packed as 0 to 200.
std::int32_t FlashChannel(std::int32_t value) {
    // A value of -150 packs as 0 and 40 as 140.
    return std::clamp(value, -100, 100) + 100;
}

void PictureEffect(EventInterpreter& interpreter, const EventCommand& line, int kind) {
    auto read = [&](std::size_t index) { return ReadArgument(interpreter, line, index); };
    // The arguments are read as 3, 4, 2, 7, 6, 5 and passed on as first, last, kind, 5, 6, 7,
    // duration.
    const std::int32_t first = read(3);
    const std::int32_t last = read(4);
    const std::int32_t duration = read(2);
    const std::int32_t c = read(7);
    const std::int32_t b = read(6);
    const std::int32_t a = read(5);
    ApplyPictureEffect(ThePictureList, first, last, kind, a, b, c, duration);
}

void CharacterEffect(EventInterpreter& interpreter, const EventCommand& line, int kind) {
    auto read = [&](std::size_t index) { return ReadArgument(interpreter, line, index); };
    // The character comes from raw argument 3; when it resolves to null, no other argument is
    // read.
    MapCharacter* character = ResolveCharacterRef(interpreter, Arg(line, 3));
    if (character == nullptr)
        return;
    if (kind == kFlash) {
        const std::int32_t r = read(5);
        const std::int32_t g = read(6);
        const std::int32_t b = read(7);
        // Red 100, green 0 and blue -100 pack as 200*65536 + 100*256 + 0 = 13132800.
        const std::int32_t colour =
            FlashChannel(r) * 65536 + FlashChannel(g) * 256 + FlashChannel(b);
        SetCharacterFlash(*character, colour, read(2));
    } else if (kind == kShake) {
        const std::int32_t duration = read(2);
        // A shake reads duration, swings, then y and x from arguments 2, 7, 6 and 5.
        const std::int32_t swings = read(7);
        const std::int32_t y = read(6);
        const std::int32_t x = read(5);
        SetCharacterShake(*character, x, y, swings, duration);
    }
}

void ViewZoom(EventInterpreter& interpreter, const EventCommand& line) {
    auto read = [&](std::size_t index) { return ReadArgument(interpreter, line, index); };
    // Frames come from argument 2, percent from 7, and the zoom centre from 5 (x) and 6 (y), read
    // in this order.
    const std::int32_t frames = read(2);
    const std::int32_t percent = read(7);
    const std::int32_t centreY = read(6);
    const std::int32_t centreX = read(5);
    StartViewZoom(TheMapState, centreX, centreY, percent, frames);
}

}  // namespace

std::uint8_t ApplyVisualEffect(EventInterpreter& interpreter) {
    const EventCommand& line = interpreter.CurrentLine();
    const std::int32_t options = Arg(line, 1);
    const int mode = options & 0x0F;
    const int kind = (options >> 4) & 0x0F;
    // Any other mode, or a map-view kind other than zoom, reads nothing, and the line still
    // finishes with 1.
    if (mode == kPictures)
        PictureEffect(interpreter, line, kind);
    else if (mode == kCharacter)
        CharacterEffect(interpreter, line, kind);
    else if (mode == kMapView && kind == kZoom)
        ViewZoom(interpreter, line);
    return 1;
}

}  // namespace game
