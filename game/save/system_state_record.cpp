// One description of the record serves its writer and its reader: each row names the save
// versions that carry it. The writer writes the rows of the buffer's version: the newest for
// every save the game writes, older ones for test fixtures.
#include "game/save/system_state_record.h"

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/data_files/save_buffer.h"
#include "game/core/databases/database.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/save/save_fields.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

// Lower bound for a row that every save version carries, since versions start at 0.
constexpr int kAnyVersion = 0;
// Upper bound meaning the row has no last version: every buffer version up to 0x7FFF carries it.
constexpr int kNoLaterVersion = 0x7FFF;
// Music and background sound started by file name sit in the last ten entries of their list;
// such a number is saved as this marker, the record carrying the file name and values. No
// sound (-1) stays -1 even when the list is missing.
constexpr int kSpareSoundMarker = -3;
// Size of the reserved tail of the music and background sound lists. For example, a list of 50
// entries makes numbers 40 to 49 save as the marker, while 0 to 39 save as themselves.
constexpr int kSpareSoundEntries = 10;
constexpr int kMusicType = 1;
constexpr int kBgsType = 2;

// Takes every field by const reference, so the same row visit compiles for a const
// MainInterpreter. Each call writes at once, and ok() is always true because no write here reports
// failure.
class RecordWriter {
  public:
    explicit RecordWriter(SaveBuffer& save) : save_(save) {}
    bool Carries(int from, int to) const {
        return from <= save_.version() && save_.version() <= to;
    }
    void Byte(const std::uint8_t& value) { save_.WriteByte(value); }
    void Int(const int& value) { save_.WriteInt(value); }
    void Short(const std::int16_t& value) { WriteInt16(save_, value); }
    // Stores the float's exact bit pattern as an int32, which the reader turns back with bit_cast,
    // so no value is rounded.
    void Float(const float& value) { save_.WriteInt(std::bit_cast<std::int32_t>(value)); }
    void Str16(const std::string& text) { WriteStr16(save_, text); }
    void TextList(const std::vector<std::string>& list) { WriteTextList(save_, list); }
    void IntList(const std::vector<int>& list) { WriteIntList(save_, list); }
    // Only a fixture of version 96 or older carries it.
    void Dropped() { save_.WriteInt(0); }
    void SoundNumber(const int& number, int type) {
        // The first number of the reserved tail. For example, a count of 50 gives 40, so 45
        // becomes -3 and 12 stays 12. A count of 0 gives -10, so every non-negative number becomes
        // the marker.
        const int spares = SysDataBase.GetDBDataCount(type) - kSpareSoundEntries;
        save_.WriteInt(number >= 0 && number >= spares ? kSpareSoundMarker : number);
    }
    // Writing has no side effect for the cursor; only the reader applies the shown flag.
    void MouseCursorRead(std::uint8_t) {}
    bool ok() const { return true; }

  private:
    SaveBuffer& save_;
};

// Failure is sticky. Once a read fails, later reads in the same row group still run, but ok_ stays
// false, so Carries turns every following group off and ok() reports the failure.
class RecordReader {
  public:
    explicit RecordReader(SaveBuffer& save) : save_(save) {}
    bool Carries(int from, int to) const {
        return ok_ && from <= save_.version() && save_.version() <= to;
    }
    void Byte(std::uint8_t& value) { Take(save_.ReadByte(value)); }
    void Int(int& value) { Take(save_.ReadInt(value)); }
    void Short(std::int16_t& value) { Take(ReadInt16(save_, value)); }
    // The field is assigned only when the four bytes were read, so a failed read leaves the
    // previous value in place.
    void Float(float& value) {
        std::int32_t bits = 0;
        if (Take(save_.ReadInt(bits)))
            value = std::bit_cast<float>(bits);
    }
    void Str16(std::string& text) { Take(ReadStr16(save_, text)); }
    void TextList(std::vector<std::string>& list) { Take(ReadTextList(save_, list)); }
    void IntList(std::vector<int>& list) { Take(ReadIntList(save_, list)); }
    // Consumes the dropped int of old saves and discards it.
    void Dropped() {
        int dropped = 0;
        Int(dropped);
    }
    // The marker -3 comes back exactly as stored; no mapping is done here.
    void SoundNumber(int& number, int) { Int(number); }
    // Applies the cursor visibility only if every read so far succeeded, so a broken record never
    // changes the screen.
    void MouseCursorRead(std::uint8_t shown) {
        if (ok_)
            layer::ShowMouseCursor(shown);
    }
    bool ok() const { return ok_; }

  private:
    // ANDs each read's result into ok_ and returns the combined state.
    bool Take(bool read) {
        ok_ = ok_ && read;
        return ok_;
    }

    SaveBuffer& save_;
    bool ok_ = true;
};

// The rows in order. M is MainInterpreter or const MainInterpreter.
template <typename Io, typename M>
bool VisitSystemState(Io& io, M& m) {
    // The order of calls is the byte layout, shared by writer and reader. A new field belongs in a
    // new Carries block at the end, with the version that introduces it.
    if (io.Carries(kAnyVersion, kNoLaterVersion)) {
        // The comma operator evaluates its operands left to right, so these pairs keep their
        // written order in the stream.
        io.Byte(m.SpareFlag1), io.Byte(m.SpareFlag2);
        io.Int(m.PlaySeconds), io.Int(m.SpareValue);
        io.SoundNumber(m.CurrentMusicNumber, kMusicType);
        io.SoundNumber(m.CurrentBgsNumber, kBgsType);
        io.Float(m.DrawStep);
        io.Int(m.FrameSkipLevel);
        // Every pointer in each list must point to a field of the same type, because the list
        // deduces one element type.
        for (auto* field : {&m.SystemValue0, &m.MessageWindowX, &m.MessageWindowY, &m.ChoiceWindowX,
                            &m.ChoiceWindowY, &m.ChoiceDecideSound, &m.ChoiceCursorSound,
                            &m.ChoiceCancelSound, &m.ChoiceInitialCursor})
            io.Int(*field);
        // Each tone array contributes all its channels as shorts: first the current tone, then the
        // target, then the start.
        for (auto* tone : {&m.ToneCurrent, &m.ToneTarget, &m.ToneStart})
            for (auto& channel : *tone)
                io.Short(channel);
        io.Short(m.ToneFramesLeft), io.Short(m.ToneFrames);
        for (auto& channel : m.ScreenFlashColour)
            io.Short(channel);
        io.Short(m.FlashFramesLeft), io.Short(m.FlashFrames);
        for (auto* field :
             {&m.DefaultFontSize, &m.PanoramaImage, &m.PanoramaScrollX, &m.PanoramaScrollY,
              &m.FogImage, &m.FogScrollX, &m.FogScrollY, &m.FogBlend, &m.FogOpacity})
            io.Int(*field);
        io.Byte(m.MoveDuringEvents);
        io.Short(m.DefaultShadow);
        io.Int(m.KeyRepeatDelay), io.Int(m.KeyRepeatInterval);
        for (auto* field :
             {&m.PageCursorX, &m.PageCursorOffsetY, &m.KeyInputTextX, &m.KeyInputTextY})
            io.Short(*field);
        io.Int(m.MessageSpeed), io.Int(m.StringPictureSpeed), io.Int(m.WindowOpenDelay);
        io.Byte(m.ChoiceFadeMode);
    }
    // Versions 96 and older hold one extra int here, between the choice fade mode and
    // ScrollLocked.
    if (io.Carries(kAnyVersion, 96))
        io.Dropped();
    if (io.Carries(kAnyVersion, kNoLaterVersion))
        io.Int(m.ScrollLocked);
    if (io.Carries(98, kNoLaterVersion))
        io.Int(m.TextDrawSwitch), io.Int(m.MouseWindowControl);
    if (io.Carries(100, kNoLaterVersion)) {
        io.Int(m.TransitionGraphic), io.Int(m.TransitionLength);
        io.Byte(m.TransitionFlag);
        io.TextList(m.StoredGraphics);
        io.IntList(m.MemberShadows);
        for (auto* field : {&m.ChoiceCursorBlend, &m.PanoramaParallax, &m.FogParallax,
                            &m.KeyInputConfirmOption, &m.KeyInputCancelOption})
            io.Int(*field);
    }
    if (io.Carries(101, kNoLaterVersion)) {
        for (auto* field : {&m.ConfirmKey, &m.ConfirmPadMask, &m.CancelKey, &m.CancelPadMask,
                            &m.SubKey, &m.SubPadMask})
            io.Int(*field);
    }
    if (io.Carries(102, kNoLaterVersion))
        io.Short(m.PartySpacing);
    if (io.Carries(103, kNoLaterVersion))
        io.Str16(m.MessageExtraTextA), io.Str16(m.MessageExtraTextB);
    if (io.Carries(104, kNoLaterVersion))
        io.Int(m.FrameCounter);
    if (io.Carries(106, kNoLaterVersion))
        io.Int(m.MusicMasterVolume), io.Int(m.BgsMasterVolume), io.Int(m.SeMasterVolume);
    if (io.Carries(108, kNoLaterVersion)) {
        io.Str16(m.CurrentMusicName);
        io.Int(m.CurrentMusicVolume), io.Int(m.CurrentMusicTempo), io.Int(m.CurrentMusicLoopMs);
        io.Str16(m.CurrentBgsName);
        io.Int(m.CurrentBgsVolume), io.Int(m.CurrentBgsFrequency), io.Int(m.CurrentBgsLoopMs);
    }
    if (io.Carries(109, kNoLaterVersion)) {
        io.Str16(m.PanoramaFile), io.Str16(m.FogFile);
        io.Byte(m.MouseCursorShown);
        // Runs right after the flag is read, so the reader shows or hides the cursor with the
        // value just loaded.
        io.MouseCursorRead(m.MouseCursorShown);
    }
    if (io.Carries(110, kNoLaterVersion))
        io.Byte(m.PartyFollows);
    // The writer always returns true; the reader returns false if any read failed.
    return io.ok();
}

}  // namespace

bool WriteSystemState(SaveBuffer& save, const MainInterpreter& mainInterpreter) {
    RecordWriter writer(save);
    return VisitSystemState(writer, mainInterpreter);
}

bool ReadSystemState(SaveBuffer& save, MainInterpreter& mainInterpreter) {
    RecordReader reader(save);
    return VisitSystemState(reader, mainInterpreter);
}

}  // namespace game
