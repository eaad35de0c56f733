/*
 * Merges every track chunk from `chunks[first]` to the file's end into one chunk. Each track gets
 * a cursor, and the cursors sit in a heap keyed on absolute tick. The earliest cursor is popped,
 * its event is copied with a delta from the last written tick, and it is advanced and pushed back.
 * The merged chunk then replaces those chunks, and the header's track count is rewritten.
 */
#include "layer/media/midi/track_merge.h"

#include <algorithm>

#include "layer/media/data_ends/file_bytes.h"
#include "layer/media/midi/smf_events.h"

namespace layer {
namespace {

constexpr std::size_t kChunkHeaderBytes = 8;
// Where the header holds its track count.
constexpr std::size_t kTrackCountAt = 10;

// A merged track's next event, at its time.
struct TrackCursor {
    const std::uint8_t* at = nullptr;
    const std::uint8_t* end = nullptr;
    std::uint8_t running = 0;
    std::uint64_t tick = 0;
    SmfEvent event;
    std::size_t track = 0;

    // False at the track's end-of-track event, whose time the tick becomes.
    bool Next() {
        const SmfRead read = ReadSmfEvent(at, end, running, event);
        if (read == SmfRead::kEvent || read == SmfRead::kEndOfTrack) {
            // The end-of-track event's delta is added too, so the tick becomes that track's end
            // time.
            tick += event.delta;
        }
        return read == SmfRead::kEvent;
    }
};

// The heap's order: the earliest first, then the track first in the file.
bool Later(const TrackCursor& a, const TrackCursor& b) {
    // Used as the comparison, this makes the standard heap a min-heap: with ticks 5 and 3,
    // Later(5, 3) is true, so 3 pops first.
    return a.tick != b.tick ? a.tick > b.tick : a.track > b.track;
}

}  // namespace

void MergeTracksFrom(std::vector<std::uint8_t>& whole, const std::vector<std::size_t>& chunks,
                     std::size_t first) {
    std::vector<TrackCursor> waiting;
    std::uint64_t last_end = 0;
    for (std::size_t track = first; track < chunks.size(); ++track) {
        const std::uint8_t* chunk = whole.data() + chunks[track];
        TrackCursor cursor;
        cursor.at = chunk + kChunkHeaderBytes;
        cursor.end = cursor.at + ReadBe32(chunk + 4);
        cursor.track = track;
        if (cursor.Next()) {
            waiting.push_back(cursor);
        } else {
            last_end = std::max(last_end, cursor.tick);
        }
    }
    std::make_heap(waiting.begin(), waiting.end(), Later);
    std::vector<std::uint8_t> merged = {'M', 'T', 'r', 'k', 0, 0, 0, 0};
    merged.reserve(whole.size() - chunks[first]);
    std::uint64_t written = 0;
    while (!waiting.empty()) {
        std::pop_heap(waiting.begin(), waiting.end(), Later);
        TrackCursor& cursor = waiting.back();
        // Worked example: events at tick 10 (track 4), then tick 25 (track 2), give deltas 10 and
        // 15.
        AppendSmfVariable(merged, cursor.tick - written);
        written = cursor.tick;
        // Copies status and data as they stand, so each event must carry its own status byte.
        merged.insert(merged.end(), cursor.event.after_delta, cursor.at);
        if (cursor.Next()) {
            std::push_heap(waiting.begin(), waiting.end(), Later);
        } else {
            last_end = std::max(last_end, cursor.tick);
            waiting.pop_back();
        }
    }
    AppendSmfVariable(merged, last_end - written);
    merged.insert(merged.end(), std::begin(kSmfEndOfTrackEvent), std::end(kSmfEndOfTrackEvent));
    PutSmfBig(merged.data() + 4, static_cast<std::uint32_t>(merged.size() - kChunkHeaderBytes), 4);
    // Runs only after every cursor has finished, because the cursors point into `whole`'s bytes.
    whole.resize(chunks[first]);
    whole.insert(whole.end(), merged.begin(), merged.end());
    // The new count is the `first` tracks kept before the merge, plus the merged track.
    PutSmfBig(whole.data() + kTrackCountAt, static_cast<std::uint32_t>(first + 1), 2);
}

}  // namespace layer
