// The per-update step of the pictures and the start of their timed effects.
#include "game/presentation/pictures/picture_update.h"

#include <algorithm>
#include <iterator>

#include "game/core/settings/play_settings.h"
#include "game/core/state/timed_zoom.h"
#include "game/presentation/pictures/picture_commands.h"
#include "game/presentation/pictures/picture_image_cache.h"
#include "game/presentation/pictures/picture_list.h"

namespace game {
namespace {

// An effect colour channel lies between 0 and 200, 100 neutral.
int EffectChannel(int change) {
    // Example: a change of -150 gives -50, clamped to 0, and +30 gives 130; the sum is taken in 64
    // bits, so extreme inputs cannot overflow.
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{change} + 100, 0, 200));
}

int EffectColourOf(int red, int green, int blue) {
    return PackColour({EffectChannel(red), EffectChannel(green), EffectChannel(blue)});
}

// What a queued command runs, by its tag.
using QueuedOperation = void (*)(Picture& picture, const PictureArgs& args);
// The table is indexed by the tag's numeric value, so its order must match PictureQueueTag's
// enumerators; the lambdas give SetUpPicture its tag.
constexpr QueuedOperation kQueuedOperations[] = {
    [](Picture& picture, const PictureArgs& args) {
        SetUpPicture(picture, args, PictureQueueTag::kShow);
    },
    ShowStringPicture,
    MovePicture,
    ErasePicture,
    [](Picture& picture, const PictureArgs& args) {
        SetUpPicture(picture, args, PictureQueueTag::kWindowShow);
    },
};

// The due commands run in queue order; the others count their delay down.
void RunDueCommands(Picture& picture) {
    auto& queue = picture.QueuedCommands;
    for (std::size_t k = 0; k < queue.size();) {
        // delay is a reference into the queued element, so the countdown is written back.
        int& delay = queue[k].args.delay;
        if (delay > 0) {
            // Example: delay 3 with 2 frames per update becomes 1, then -1, and the command runs
            // on the third update.
            delay -= FramesPerUpdate;
            ++k;
            continue;
        }
        // The command is copied and removed before it runs, since the operation may push to this
        // same queue; k is not advanced because the next element shifts into place.
        const QueuedPictureCommand command = queue[k];
        queue.erase(queue.begin() + static_cast<long>(k));
        // Its delay is now at most 0, so the operation runs at once instead of queuing again.
        kQueuedOperations[static_cast<int>(command.tag)](picture, command.args);
    }
}

void CountDownEffects(Picture& picture) {
    // Flash, colour change and offset each count down by one per update and stop at 0.
    for (int* remaining : {&picture.FlashRemaining, &picture.EffectColourRemaining,
                           &picture.EffectOffsetRemaining}) {
        if (*remaining > 0)
            --*remaining;
    }
    // Each shake phase lasts twice the half period, at least 2 updates, and ShakeCount drops by
    // one when a phase ends; example: a half period of 3 gives phases of 6.
    if (picture.ShakeCount > 0 && --picture.ShakePhase < 1) {
        --picture.ShakeCount;
        picture.ShakePhase = ClampToInt(2 * std::int64_t{std::max(picture.ShakeHalfPeriod, 1)});
    }
    // When the zoom effect ends, its start value catches up to its target, so a later zoom starts
    // from there.
    if (picture.EffectZoomRemaining > 0 && --picture.EffectZoomRemaining < 1)
        picture.StartEffectZoom = picture.EffectZoom;
}

void StartFlash(Picture& picture, int a, int b, int c, int d) {
    picture.FlashColour = EffectColourOf(a, b, c);
    picture.FlashDuration = d;
    picture.FlashRemaining = d;
}

void StartColourChange(Picture& picture, int a, int b, int c, int d) {
    // EffectValue on the old start, target, remaining and duration gives the colour reached so
    // far, which becomes the new start.
    const std::array<int, 3> start = UnpackColour(picture.EffectStartColour);
    const std::array<int, 3> target = UnpackColour(picture.EffectColour);
    std::array<int, 3> current{};
    for (std::size_t channel = 0; channel < current.size(); ++channel)
        current[channel] = EffectValue(start[channel], target[channel],
                                       picture.EffectColourRemaining, picture.EffectColourDuration);
    picture.EffectStartColour = PackColour(current);
    picture.EffectColour = EffectColourOf(a, b, c);
    picture.EffectColourDuration = d;
    picture.EffectColourRemaining = d;
}

// Only a, b and d are used; the third argument is ignored.
void StartOffset(Picture& picture, int a, int b, int, int d) {
    const int remaining = picture.EffectOffsetRemaining;
    const int duration = picture.EffectOffsetDuration;
    picture.EffectStartOffsetX =
        EffectValue(picture.EffectStartOffsetX, picture.EffectOffsetX, remaining, duration);
    picture.EffectStartOffsetY =
        EffectValue(picture.EffectStartOffsetY, picture.EffectOffsetY, remaining, duration);
    picture.EffectOffsetX = a;
    picture.EffectOffsetY = b;
    picture.EffectOffsetDuration = d;
    picture.EffectOffsetRemaining = d;
}

void StartShake(Picture& picture, int a, int b, int c, int d) {
    picture.ShakeX = a;
    picture.ShakeY = b;
    picture.ShakeCount = c;
    picture.ShakeHalfPeriod = d;
    // The first phase is a full swing, the same length CountDownEffects sets.
    picture.ShakePhase = ClampToInt(2 * std::int64_t{std::max(d, 1)});
}

void StartZoom(Picture& picture, int a, int b, int c, int d) {
    const TimedZoomFields zoom{picture.StartEffectZoom,    picture.EffectZoom,
                               picture.StartZoomCentreX,   picture.ZoomCentreX,
                               picture.StartZoomCentreY,   picture.ZoomCentreY,
                               picture.EffectZoomDuration, picture.EffectZoomRemaining};
    StartTimedZoom(zoom, a, b, c, d, EffectValue);
}

using EffectStarter = void (*)(Picture& picture, int a, int b, int c, int d);
// Indexed by effect kind: 0 flash, 1 colour change, 2 offset, 3 shake, 4 zoom.
constexpr EffectStarter kEffectStarters[] = {StartFlash, StartColourChange, StartOffset, StartShake,
                                             StartZoom};

}  // namespace

void UpdatePictures(PictureList& pictureList) {
    std::vector<Picture>& pictures = pictureList.Pictures;
    for (std::size_t i = 0; i < pictures.size();) {
        // Each picture runs its queue before the erased test, so a show due this update can bring
        // it back.
        RunPictureQueue(pictures[i]);
        // An erased picture stays while it still has queued commands; erasing from the vector
        // keeps the list sorted, and i is not advanced.
        if (pictures[i].Erased != 0 && pictures[i].QueuedCommands.empty())
            pictures.erase(pictures.begin() + static_cast<long>(i));
        else
            ++i;
    }
    pictureList.Count = static_cast<int>(pictures.size());
    // Count is set first, so when the list is empty and the rebuild returns early, FindRangeStart
    // still starts from 0.
    pictureList.RebuildPictureHints();
}

void RunPictureQueue(Picture& picture) {
    RunDueCommands(picture);
    if (picture.IsStringPicture != 0)
        picture.Text.AdvanceText();
    // While erasing, only the fade timer runs; effects and the normal timer stay still.
    if (picture.Erasing != 0) {
        // The erase fade counts down by FramesPerUpdate, clamped into int, and finishes at 0 or
        // below.
        picture.Remaining = ClampToInt(std::int64_t{picture.Remaining} - FramesPerUpdate);
        if (picture.Remaining <= 0)
            FinishPictureErase(picture);
        return;
    }
    CountDownEffects(picture);
    picture.TickPictureTimer();
}

void FinishPictureErase(Picture& picture) {
    // The picture itself is left out of the test, so the file stays cached only if another picture
    // shows it.
    ReleasePictureImage(picture.ImageName, false, picture.Number);
    picture.Erased = 1;
    picture.Hidden = 1;
}

// Starts the same effect on every listed picture numbered first to last.
void ApplyPictureEffect(PictureList& pictureList, int first, int last, int kind, int a, int b,
                        int c, int d) {
    ForEachPictureInRange(pictureList, first, last,
                          [&](Picture& picture) { StartPictureEffect(picture, kind, a, b, c, d); });
}

void StartPictureEffect(Picture& picture, int kind, int a, int b, int c, int d) {
    // An unknown kind does nothing.
    if (kind >= 0 && kind < static_cast<int>(std::size(kEffectStarters)))
        kEffectStarters[kind](picture, a, b, c, d);
}

}  // namespace game
