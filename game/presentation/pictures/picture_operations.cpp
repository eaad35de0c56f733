// The picture operations on one picture: show an image or a window, show a text, move and
// erase. Each starts a transition from where the picture is now to the values it is given.
#include <algorithm>

#include "game/core/messages/error_box.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/processing_point.h"
#include "game/core/settings/play_settings.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/map_state/map_state.h"
#include "game/presentation/pictures/picture_commands.h"
#include "game/presentation/pictures/picture_image_cache.h"
#include "game/presentation/pictures/picture_operations_texts.h"

namespace game {
namespace {

// The low four flag bits carry the blend kind, and bit 0x100 asks for a map-linked picture.
constexpr int kBlendKindBits = 0xF;
constexpr int kMapLinkBit = 0x100;

// kLeaveValue marks an argument that keeps the picture's current value.
bool Given(int value) {
    return value != kLeaveValue;
}

// A colour with the leave bit set keeps the current tint.
bool ColourGiven(int colour) {
    return (colour & kLeaveColourBit) == 0;
}

// The map link of a show: a linked picture's position is taken in map pixels. Returns the
// flags cut to the blend kind.
int ApplyMapLink(Picture& picture, const PictureArgs& args, int& x, int& y) {
    // A quarter of each map scroll value is the offset that is added or removed.
    const std::int64_t scrollX = TheMapState.scrollX / 4;
    const std::int64_t scrollY = TheMapState.scrollY / 4;
    if ((args.flags & kMapLinkBit) != 0) {
        // A relative move of a picture that already follows the map is a displacement and takes no
        // scroll, while a position or a newly linked picture is shifted by it; example: x 10 with
        // a scroll of 400 becomes 110.
        if (!(args.relative && picture.FollowsMap != 0)) {
            x = ClampToInt(x + scrollX);
            y = ClampToInt(y + scrollY);
        }
        picture.FollowsMap = 1;
    } else if (picture.FollowsMap != 0) {
        picture.FollowsMap = 0;
        if (args.relative) {
            x = ClampToInt(x - scrollX);
            y = ClampToInt(y - scrollY);
        }
    }
    return args.flags & kBlendKindBits;
}

// With no transition running, the last targets are where the picture stands, so they become the
// start.
void StartFromTargets(Picture& picture) {
    picture.StartX = picture.TargetX;
    picture.StartY = picture.TargetY;
    picture.StartPattern = picture.Pattern;
    picture.StartOpacity = picture.Opacity;
    picture.StartBlendKind = picture.BlendKind;
    picture.StartZoomX = picture.ZoomX;
    picture.StartZoomY = picture.ZoomY;
    picture.StartAngle = picture.Angle;
    picture.StartTint = picture.Tint;
}

// A running transition's values where it stands become the start of the new one.
void StartFromCurrentValues(Picture& picture) {
    // Only position, zoom and tint are rebased here; each caller rebases angle and opacity itself
    // or leaves them as they started.
    picture.StartX = picture.Interpolated(picture.StartX, picture.TargetX);
    picture.StartY = picture.Interpolated(picture.StartY, picture.TargetY);
    picture.StartZoomX = picture.Interpolated(picture.StartZoomX, picture.ZoomX);
    picture.StartZoomY = picture.Interpolated(picture.StartZoomY, picture.ZoomY);
    for (std::size_t c = 0; c < picture.Tint.size(); ++c)
        picture.StartTint[c] = picture.Interpolated(picture.StartTint[c], picture.Tint[c]);
}

// A show's start angle is the running one taken in floating point.
int CurrentAngleOfShow(const Picture& picture) {
    // Example: start angle 90, target 0, 10 of 40 frames left: turn = 90 * 10 / 40 = 22.5, cut to
    // 22, so the start angle is 22. The difference is taken in 64 bits and the duration is at
    // least 1, so there is no division by zero.
    const double turn = static_cast<double>(picture.StartAngle - std::int64_t{picture.Angle}) *
                        picture.Remaining / std::max(picture.Duration, 1);
    return ClampToInt(picture.Angle + static_cast<std::int64_t>(turn));
}

// The targets take what the arguments give; x and y are positions, or displacements from
// the start position with the relative flag.
void TakeTargets(Picture& picture, const PictureArgs& args, int x, int y, int blendKind) {
    // The relative sum is taken in 64 bits and clamped into int.
    picture.TargetX = args.relative ? ClampToInt(std::int64_t{picture.StartX} + x) : x;
    picture.TargetY = args.relative ? ClampToInt(std::int64_t{picture.StartY} + y) : y;
    if (Given(args.pattern))
        picture.Pattern = args.pattern;
    if (Given(args.opacity))
        picture.Opacity = args.opacity;
    if (blendKind != kLeaveBlendKind)
        picture.BlendKind = blendKind;
    // Zoom changes only when both axes are given; one axis given alone is dropped.
    if (Given(args.zoomX) && Given(args.zoomY)) {
        picture.ZoomX = args.zoomX;
        picture.ZoomY = args.zoomY;
    }
    if (Given(args.angle))
        picture.Angle = args.angle;
    if (ColourGiven(args.colour))
        picture.Tint = TintOfColour(args.colour);
}

// A picture without an image before starts from the values it is given, at opacity 0.
// An argument that leaves a value starts from the target it left.
void StartFromArguments(Picture& picture, const PictureArgs& args, int x, int y) {
    picture.StartX = x;
    picture.StartY = y;
    picture.StartPattern = picture.Pattern;
    // Start pattern, blend kind, zoom and angle take the targets TakeTargets just set, so on a
    // first show these do not change over the transition.
    picture.StartOpacity = 0;
    picture.StartBlendKind = picture.BlendKind;
    picture.StartZoomX = picture.ZoomX;
    picture.StartZoomY = picture.ZoomY;
    picture.StartAngle = picture.Angle;
    // A tint is taken only when a colour is given; otherwise the start tint stays as the earlier
    // steps left it.
    if (ColourGiven(args.colour))
        picture.StartTint = picture.Tint;
}

// The start position moves from the point the old anchor named to the one the new anchor
// names, on the new image's size and the start zooms.
void MoveStartToAnchor(Picture& picture, int newAnchor) {
    // Anchor offsets are counted in halves of the picture's width and height.
    const AnchorHalves from = AnchorOffsetHalves(picture.PreviousAnchor);
    const AnchorHalves to = AnchorOffsetHalves(newAnchor);
    // Example: width 64, from.x 2 and to.x 1 give 64 - 32 = 32.
    std::int64_t fx = std::int64_t{picture.Width} * from.x / 2 - picture.Width * to.x / 2;
    std::int64_t fy = std::int64_t{picture.Height} * from.y / 2 - picture.Height * to.y / 2;
    // The start zoom is divided by 100 in integers before the multiply, so 150 percent scales by 1
    // and 50 percent makes the shift 0.
    fx *= picture.StartZoomX / 100;
    fy *= picture.StartZoomY / 100;
    picture.StartX = ClampToInt(picture.StartX - fx);
    picture.StartY = ClampToInt(picture.StartY - fy);
}

// An image picture asked for a cell beyond its image is reported; the transition then does
// not start.
bool PatternTooLarge(const Picture& picture) {
    // The check is made only for image pictures with at least one cell; a pattern equal to the
    // cell count passes and only a larger one is reported.
    const auto cells = static_cast<std::int64_t>(picture.Cells.size());
    if (picture.IsStringPicture != 0 || picture.IsWindowPicture != 0 || cells < 1 ||
        cells >= picture.Pattern)
        return false;
    ShowErrorBox(
        FormatText(kPicturePatternFormat, picture.Number, picture.Pattern, static_cast<int>(cells)),
        kPicturePatternNote, GetProcessingPointText());
    return true;
}

// Remaining counts down from the duration; a duration of 0 leaves no transition running.
void StartTransition(Picture& picture, int duration) {
    picture.Remaining = duration;
    picture.Duration = duration;
}

}  // namespace

// Image shows and window shows both come here; the tag says which, and it is stored with a delayed
// command.
void SetUpPicture(Picture& picture, const PictureArgs& args, PictureQueueTag tag) {
    // A delay of 1 or more queues a copy of the arguments with the tag; the queue runs the command
    // through here once the delay is 0 or below.
    if (args.delay >= 1) {
        picture.QueuedCommands.push_back({tag, args});
        return;
    }
    const bool window = tag == PictureQueueTag::kWindowShow;
    picture.Hidden = 0;
    picture.Erasing = 0;
    picture.Erased = 0;
    picture.IsStringPicture = 0;
    picture.IsWindowPicture = window ? 1 : 0;
    int splitX = args.splitX;
    int splitY = args.splitY;
    // Splits below 1 are raised to 1 for image pictures, and the box appears only in test play; a
    // window picture's values are not a split and pass unchecked.
    if (!window && (splitX <= 0 || splitY <= 0)) {
        if (TestPlayMode != 0)
            ShowErrorBox(FormatText(kPictureSplitBelowOneFormat, picture.Number, splitX, splitY),
                         kPictureSplitBelowOneNote, GetProcessingPointText());
        splitX = std::max(splitX, 1);
        splitY = std::max(splitY, 1);
    }
    int x = args.x;
    int y = args.y;
    // This runs before the load, so FollowsMap changes even when the file then fails to load.
    const int blendKind = ApplyMapLink(picture, args, x, y);
    // The old handle tells whether the picture had an image before; 0 means a fresh show.
    picture.PreviousImageHandle = picture.ImageHandle;
    const int cellsX = window ? kWindowPictureCells : splitX;
    const int cellsY = window ? kWindowPictureCells : splitY;
    // A failed load marks the picture erased and changes nothing further; UpdatePictures drops it
    // once its queue is empty.
    if (!PictureControl(picture, args.text, cellsX, cellsY)) {
        picture.Erased = 1;
        return;
    }
    // PictureControl stored the fixed window cell count, and the window's own values replace it.
    if (window) {
        picture.SplitX = splitX;
        picture.SplitY = splitY;
    }
    // For a new file, the previous one is released unless another picture still shows it, and
    // PreviousImageName then follows the new name.
    if (args.text != picture.ImageName) {
        ReleasePictureImage(picture.PreviousImageName, false, picture.Number);
        picture.ImageName = args.text;
        picture.PreviousImageName = picture.ImageName;
    }
    // The timer is ticked before Remaining is tested, so the test sees it after this step.
    picture.TickPictureTimer();
    if (picture.Remaining > 0) {
        StartFromCurrentValues(picture);
        // The angle uses the floating-point form instead of Interpolated.
        picture.StartAngle = CurrentAngleOfShow(picture);
    } else {
        StartFromTargets(picture);
    }
    // PreviousAnchor holds the old anchor for MoveStartToAnchor, then the new one once the show is
    // set up.
    picture.PreviousAnchor = picture.Anchor;
    TakeTargets(picture, args, x, y, blendKind);
    if (picture.PreviousImageHandle != 0)
        MoveStartToAnchor(picture, args.anchor);
    picture.Anchor = static_cast<std::int16_t>(args.anchor);
    // A fresh picture skips the anchor move and starts from the given values.
    if (picture.PreviousImageHandle == 0)
        StartFromArguments(picture, args, x, y);
    picture.PreviousAnchor = picture.Anchor;
    picture.PreviousWidth = picture.Width;
    picture.PreviousHeight = picture.Height;
    // A pattern that is too large leaves the new targets set, but Remaining, Duration and the wrap
    // offsets stay as they were.
    if (PatternTooLarge(picture))
        return;
    picture.WrapOffsetX = 0;
    picture.WrapOffsetY = 0;
    StartTransition(picture, args.duration);
}

void ShowStringPicture(Picture& picture, const PictureArgs& args) {
    if (args.delay >= 1) {
        picture.QueuedCommands.push_back({PictureQueueTag::kStringShow, args});
        return;
    }
    picture.Hidden = 0;
    picture.Erasing = 0;
    picture.Erased = 0;
    picture.IsWindowPicture = 0;
    picture.IsStringPicture = 1;
    int x = args.x;
    int y = args.y;
    const int blendKind = ApplyMapLink(picture, args, x, y);
    picture.Text.SourceText = args.text;
    picture.Text.LaidOutText.clear();
    picture.Text.ShowAtOnce = 0;
    // A text picture holds no image: the previous file is released and both handles are zeroed, so
    // a later image show counts as fresh.
    ReleasePictureImage(picture.PreviousImageName, false, picture.Number);
    picture.PreviousImageName.clear();
    picture.ImageName.clear();
    picture.ImageHandle = 0;
    picture.PreviousImageHandle = 0;
    picture.TickPictureTimer();
    if (picture.Remaining > 0)
        StartFromCurrentValues(picture);
    else
        StartFromTargets(picture);
    TakeTargets(picture, args, x, y, blendKind);
    picture.Anchor = static_cast<std::int16_t>(args.anchor);
    // This is called every time, so a text picture always fades in from opacity 0 at the given
    // position.
    StartFromArguments(picture, args, x, y);
    picture.PreviousAnchor = picture.Anchor;
    // The text origin is the start position StartFromArguments has just set.
    picture.Text.OriginX = picture.StartX;
    picture.Text.OriginY = picture.StartY;
    StartTransition(picture, args.duration);
    // The interpreter's text speed is read at the time of the show.
    picture.Text.Speed = static_cast<double>(TheMainInterpreter.StringPictureSpeed);
    picture.Text.MeasureText(picture.Width, picture.Height);
    picture.PreviousWidth = picture.Width;
    picture.PreviousHeight = picture.Height;
    picture.WrapOffsetX = 0;
    picture.WrapOffsetY = 0;
}

void MovePicture(Picture& picture, const PictureArgs& args) {
    if (args.delay >= 1) {
        picture.QueuedCommands.push_back({PictureQueueTag::kMove, args});
        return;
    }
    picture.TickPictureTimer();
    if (picture.Remaining > 0) {
        StartFromCurrentValues(picture);
        // Unlike a show, the angle comes from Interpolated, and the running opacity is carried
        // over too.
        picture.StartAngle = picture.Interpolated(picture.StartAngle, picture.Angle);
        picture.StartOpacity = picture.Interpolated(picture.StartOpacity, picture.Opacity);
    } else {
        StartFromTargets(picture);
    }
    picture.PreviousAnchor = picture.Anchor;
    // A move takes no map-link step: positions are used as given, and the flags are passed whole
    // as the blend kind.
    TakeTargets(picture, args, args.x, args.y, args.flags);
    // For a text picture, the old size is saved before the text is measured again.
    if (picture.IsStringPicture != 0) {
        picture.PreviousWidth = picture.Width;
        picture.PreviousHeight = picture.Height;
        picture.Text.MeasureText(picture.Width, picture.Height);
    }
    // A pattern that is too large keeps the new targets but starts no transition.
    if (PatternTooLarge(picture))
        return;
    StartTransition(picture, args.duration);
}

void ErasePicture(Picture& picture, const PictureArgs& args) {
    if (args.delay >= 1) {
        picture.QueuedCommands.push_back({PictureQueueTag::kErase, args});
        return;
    }
    // An erase that is already running is not restarted, so a second erase is ignored.
    if (picture.Erasing != 0)
        return;
    // The fade runs on Remaining, which RunPictureQueue counts down while Erasing is set.
    StartTransition(picture, args.duration);
    // The tint moves from its current target to the given colour; without a colour, both ends are
    // the same.
    picture.StartTint = picture.Tint;
    if (ColourGiven(args.colour))
        picture.Tint = TintOfColour(args.colour);
    picture.Erasing = 1;
}

std::array<int, 3> TintOfColour(int colour) {
    std::array<int, 3> tint{};
    const std::array<int, 3> channels = UnpackColour(colour);
    for (std::size_t c = 0; c < tint.size(); ++c)
        tint[c] = static_cast<int>((channels[c] - 100) * 2.55);
    return tint;
}

}  // namespace game
