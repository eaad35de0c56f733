// One description of a picture's record serves the writer and the reader; rows of later
// versions are written and read only when the buffer's version carries them.
#include "game/save/save_pictures.h"

#include <cstdint>
#include <string>

#include "game/core/data_files/save_buffer.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/presentation/pictures/picture.h"
#include "game/presentation/pictures/picture_image_cache.h"
#include "game/presentation/pictures/picture_list.h"
#include "game/save/save_fields.h"

namespace game {
namespace {

// A buffer below version 105 has no effect fields, and one below 107 has no follow byte; Carries
// compares these values with the buffer's version.
constexpr std::uint16_t kFirstEffectVersion = 105;
constexpr std::uint16_t kFirstFollowVersion = 107;
// The fewest bytes a picture's record takes: a count the rest cannot back is damage.
constexpr std::size_t kSmallestPictureBytes = 84;

// Takes const references, so VisitPicture can walk a const Picture. Apply does nothing here, and
// ok is always true.
class PictureWriter {
  public:
    explicit PictureWriter(SaveBuffer& save) : save_(save) {}
    bool Carries(std::uint16_t from) const { return save_.version() >= from; }
    void Byte(const std::uint8_t& value) { save_.WriteByte(value); }
    void Int(const int& value) { save_.WriteInt(value); }
    void Short(const std::int16_t& value) { WriteInt16(save_, value); }
    void Str16(const std::string& text) { WriteStr16(save_, text); }
    void Apply(const Picture&) {}
    bool ok() const { return true; }

  private:
    SaveBuffer& save_;
};

// Each read goes through Take, which keeps ok_ false after the first failure. Later plain fields
// still attempt their reads, but Carries turns false, so the versioned blocks are skipped.
class PictureReader {
  public:
    PictureReader(SaveBuffer& save, bool apply) : save_(save), apply_(apply) {}
    bool Carries(std::uint16_t from) const { return ok_ && save_.version() >= from; }
    void Byte(std::uint8_t& value) { Take(save_.ReadByte(value)); }
    void Int(int& value) { Take(save_.ReadInt(value)); }
    void Short(std::int16_t& value) { Take(ReadInt16(save_, value)); }
    void Str16(std::string& text) { Take(ReadStr16(save_, text)); }
    // Images and string layouts come back before the rest of the record is read.
    void Apply(Picture& picture) {
        if (ok_ && apply_)
            RestorePictureImage(picture);
    }
    bool ok() const { return ok_; }

  private:
    void Take(bool read) { ok_ = ok_ && read; }

    // A window picture loads with kWindowPictureCells cells each way, and its saved split is then
    // written back. A picture is shown only when loading gave it a handle.
    static void RestorePictureImage(Picture& picture) {
        if (picture.IsStringPicture == 0) {
            const int width = picture.SplitX;
            const int height = picture.SplitY;
            if (picture.IsWindowPicture != 0) {
                PictureControl(picture, picture.ImageName, kWindowPictureCells,
                               kWindowPictureCells);
                picture.SplitX = width;
                picture.SplitY = height;
            } else {
                PictureControl(picture, picture.ImageName, width, height);
            }
            if (picture.ImageHandle != 0)
                picture.Hidden = 0;
            return;
        }
        // A string picture takes the interpreter's current StringPictureSpeed, and its text is
        // measured into Width and Height.
        picture.Hidden = 0;
        picture.Text.Speed = static_cast<double>(TheMainInterpreter.StringPictureSpeed);
        picture.Text.MeasureText(picture.Width, picture.Height);
    }

    SaveBuffer& save_;
    bool apply_;
    bool ok_ = true;
};

// One field order serves both directions: Io picks reading or writing, and P is Picture or const
// Picture.
template <typename Io, typename P>
bool VisitPicture(Io& io, P& p) {
    io.Int(p.Number);
    io.Byte(p.Erasing), io.Byte(p.Erased);
    io.Short(p.Anchor);
    io.Byte(p.IsStringPicture), io.Byte(p.IsWindowPicture);
    // IsStringPicture is visited just before, so the reader chooses the same field the writer
    // wrote: SourceText or ImageName.
    io.Str16(p.IsStringPicture != 0 ? p.Text.SourceText : p.ImageName);
    io.Int(p.TargetX), io.Int(p.TargetY);
    io.Int(p.SplitX), io.Int(p.SplitY);
    // Restoring needs the kind, the name and the split, all of which come before this call.
    io.Apply(p);
    for (auto* field : {&p.Pattern, &p.Opacity, &p.BlendKind, &p.Remaining, &p.Duration, &p.ZoomX,
                        &p.ZoomY, &p.Angle})
        io.Int(*field);
    // Every channel of Tint is written, then every channel of StartTint.
    for (auto* tint : {&p.Tint, &p.StartTint})
        for (auto& channel : *tint)
            io.Int(channel);
    if (io.Carries(kFirstEffectVersion)) {
        for (auto* field :
             {&p.EffectColour, &p.EffectStartColour, &p.EffectColourRemaining,
              &p.EffectColourDuration, &p.EffectOffsetX, &p.EffectOffsetY, &p.EffectStartOffsetX,
              &p.EffectStartOffsetY, &p.EffectOffsetRemaining, &p.EffectOffsetDuration,
              &p.ZoomCentreX, &p.StartZoomCentreX, &p.ZoomCentreY, &p.StartZoomCentreY,
              &p.EffectZoomRemaining, &p.EffectZoomDuration, &p.EffectZoom, &p.StartEffectZoom})
            io.Int(*field);
    }
    if (io.Carries(kFirstFollowVersion))
        io.Byte(p.FollowsMap);
    // For the reader, false means some field did not fit; for the writer, it is always true.
    return io.ok();
}

}  // namespace

bool WritePictureList(SaveBuffer& save, const PictureList& pictureList) {
    WriteInt16(save, static_cast<std::int16_t>(pictureList.Pictures.size()));
    PictureWriter writer(save);
    for (const Picture& picture : pictureList.Pictures)
        VisitPicture(writer, picture);
    return true;
}

bool ReadPictureList(SaveBuffer& save, PictureList& pictureList, bool apply) {
    std::int16_t count = 0;
    if (!ReadInt16(save, count))
        return false;
    // A count the remaining bytes cannot back at 84 bytes per picture is refused before the list
    // is resized.
    if (!save.CountFits(count, kSmallestPictureBytes))
        return false;
    // On failure the list keeps the pictures read so far, and false is returned.
    pictureList.Pictures.resize(static_cast<std::size_t>(count));
    PictureReader reader(save, apply);
    for (Picture& picture : pictureList.Pictures) {
        if (!VisitPicture(reader, picture))
            return false;
    }
    // Hints are rebuilt only once every picture has been read.
    pictureList.RebuildPictureHints();
    return true;
}

}  // namespace game
