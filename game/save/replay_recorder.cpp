/*
 * Records the packed key flags of each frame as runs in two parallel vectors, plays them back
 * frame by frame, and reads or writes the replay part of a save. The constructor heads the record
 * with the current seed. RecordReplayKeys extends the pending run until the keys change or the run
 * reaches kLongestRun. PlayReplayKeys walks Entries from ReadIndex and counts each run down in
 * place, so playback uses the record up. TheReplayRecorder, ReplayActive and ReplayFinished are
 * the state the rest of the game shares.
 */
#include "game/save/replay_recorder.h"

#include <string_view>

#include "game/core/data_files/save_buffer.h"
#include "game/core/input/input_state.h"
#include "game/core/messages/error_box.h"
#include "game/core/messages/format_text.h"
#include "game/core/state/game_random.h"
#include "game/save/replay_recorder_texts.h"

namespace game {
namespace {

// The first byte of a replay part that carries a record; any other byte means the part carries
// none.
constexpr std::uint8_t kPresent = 1;
// A seed check this early in the record is never compared.
constexpr std::uint32_t kFirstCheckedIndex = 10;
// Every stored entry takes at least its code and a one-byte value.
constexpr std::size_t kSmallestEntryBytes = 2;

// The seed as the game random generator gives it in read mode, used both to head a record and to
// test check markers.
std::int32_t CurrentSeed() {
    return static_cast<std::int32_t>(GameRandomControl(static_cast<int>(RandomMode::kRead)));
}

// Bit n goes to the nth flag in order up to fourth, undoing PackReplayKeys; 0x11 sets up and
// confirm.
ReplayKeys UnpackReplayKeys(std::uint8_t key) {
    ReplayKeys keys;
    std::uint8_t* flags[] = {&keys.up,      &keys.down,   &keys.left, &keys.right,
                             &keys.confirm, &keys.cancel, &keys.sub,  &keys.fourth};
    for (int bit = 0; bit < 8; ++bit)
        *flags[bit] = static_cast<std::uint8_t>(key >> bit & 1);
    return keys;
}

// The playback's reports wait on the viewer's own confirm: their wait must not play frames.
// The game's input stays as playback left it.
void ReportDuringPlayback(std::string_view line) {
    // Kept before the box and put back after it, so whatever its polling leaves in TheInputState
    // does not reach the game.
    const InputState kept = TheInputState;
    ShowErrorBoxPolling(&PollErrorBoxLive, line, "", "");
    TheInputState = kept;
}

}  // namespace

ReplayRecorder TheReplayRecorder;
std::uint8_t ReplayActive = 0;
std::uint8_t ReplayFinished = 0;

std::uint8_t PackReplayKeys(const ReplayKeys& keys) {
    const std::uint8_t flags[] = {keys.up,      keys.down,   keys.left, keys.right,
                                  keys.confirm, keys.cancel, keys.sub,  keys.fourth};
    std::uint8_t key = 0;
    // Any nonzero flag counts as set; up and right alone give 1 | 8 = 9.
    for (int bit = 0; bit < 8; ++bit)
        key = static_cast<std::uint8_t>(key | (flags[bit] != 0) << bit);
    return key;
}

// So every record starts with a seed marker at index 0.
ReplayRecorder::ReplayRecorder() {
    PushReplaySeed(CurrentSeed());
}

void ReplayRecorder::StoreEntry(std::uint8_t entry, std::int32_t value) {
    Entries.push_back(entry);
    Values.push_back(value);
}

// PushReplaySeed calls this first, so the frames before a marker stay before it in the record.
void ReplayRecorder::FlushReplayRun() {
    if (RunLength != 0)
        StoreEntry(static_cast<std::uint8_t>(RunLength), CurrentKeys);
    CurrentKeys = 0;
    RunLength = 0;
}

void ReplayRecorder::PushReplaySeed(std::int32_t seed) {
    FlushReplayRun();
    StoreEntry(kSeedMarker, seed);
}

void ReplayRecorder::RecordReplayKeys(const ReplayKeys& keys) {
    const std::uint8_t key = PackReplayKeys(keys);
    if (key == CurrentKeys) {
        // A run stores itself at 240 frames and starts over from 0: 241 equal frames leave one
        // stored run of 240 and a pending run of 1.
        if (++RunLength >= kLongestRun) {
            StoreEntry(kLongestRun, CurrentKeys);
            RunLength = 0;
        }
        return;
    }
    // A change of keys stores the finished run, if any, and opens a run of one frame.
    if (RunLength != 0)
        StoreEntry(static_cast<std::uint8_t>(RunLength), CurrentKeys);
    CurrentKeys = key;
    RunLength = 1;
}

ReplayKeys ReplayRecorder::PlayReplayKeys() {
    ReplayKeys keys;
    for (;;) {
        if (ReadIndex >= Entries.size()) {
            ReportDuringPlayback(kReplayEnded);
            ReplayFinished = 1;
            break;
        }
        std::uint8_t& entry = Entries[ReadIndex];
        const std::int32_t value = Values[ReadIndex];
        // Markers are passed over; only a 251 marker at index 10 or later is compared with the
        // running seed.
        if (entry >= kSeedMarker) {
            if (entry == kSeedCheckMarker && ReadIndex >= kFirstCheckedIndex &&
                CurrentSeed() != value)
                ReportDuringPlayback(FormatText(kSeedMismatchFormat, value, CurrentSeed()));
            ++ReadIndex;
            continue;
        }
        if (entry == 0) {
            ++ReadIndex;
            continue;
        }
        // A run of key byte 0 leaves the default keys, as the end of the record does.
        if (value != 0)
            keys = UnpackReplayKeys(static_cast<std::uint8_t>(value));
        // The run is counted down in place; at 0 it is passed over on a later call, so each stored
        // frame plays once.
        --entry;
        break;
    }
    // Counted even on the call that finds the end of the record.
    ++FramesPlayed;
    return keys;
}

bool ReplayRecorder::WriteReplayPart(SaveBuffer& save) const {
    // Only the "none" byte: reading it back leaves the recorder as it was, since 0 is not
    // kPresent.
    save.WriteByte(0);
    return true;
}

bool ReplayRecorder::ReadReplayPart(SaveBuffer& save) {
    std::uint8_t present = 0;
    if (!save.ReadByte(present))
        return false;
    if (present != kPresent)
        return true;
    std::int32_t count = 0;
    if (!save.ReadInt(count))
        return false;
    const auto entries = static_cast<std::uint32_t>(count);
    // Checked against the smallest entry's size before either vector is sized from the count.
    if (!save.CountFits(entries, kSmallestEntryBytes))
        return false;
    Entries.assign(entries, 0);
    Values.assign(entries, 0);
    for (std::uint32_t i = 0; i < entries; ++i) {
        if (!save.ReadByte(Entries[i]))
            return false;
        // Uses the same threshold as playback: markers carry a four-byte value, runs a single key
        // byte.
        if (Entries[i] >= kSeedMarker) {
            if (!save.ReadInt(Values[i]))
                return false;
        } else {
            std::uint8_t key = 0;
            if (!save.ReadByte(key))
                return false;
            Values[i] = key;
        }
    }
    return true;
}

}  // namespace game
