/*
 * Turns a standard MIDI file into a tick-sorted list of tempo changes, then maps a time onto a
 * tick by walking that list. ParseSmfTempoMap reads the header's division and collects tempo
 * events from every MTrk chunk through ReadSmfEvent. SmfTickAtMilliseconds adds up the time each
 * tempo span takes until the target falls inside one.
 */
#include "layer/media/midi/smf_tempo_map.h"

#include <algorithm>
#include <cstring>

#include "layer/media/data_ends/file_bytes.h"
#include "layer/media/midi/smf_events.h"

namespace layer {
namespace {

constexpr std::uint32_t kDefaultTempo = 500000;
// The 8-byte chunk header plus format, track count and division.
constexpr int kHeaderBytes = 14;

struct Cursor {
    const std::uint8_t* at;
    const std::uint8_t* end;

    bool Has(std::size_t bytes) const { return static_cast<std::size_t>(end - at) >= bytes; }
    std::uint32_t Big(int bytes) {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            value = value << 8 | *at++;
        }
        return value;
    }
    bool Skip(std::uint32_t bytes) {
        if (!Has(bytes)) {
            return false;
        }
        at += bytes;
        return true;
    }
};

void ReadTrack(const std::uint8_t* at, const std::uint8_t* end, std::vector<TempoChange>* changes) {
    std::uint32_t tick = 0;
    std::uint8_t running = 0;
    SmfEvent event;
    while (ReadSmfEvent(at, end, running, event) == SmfRead::kEvent) {
        tick += event.delta;
        // Only three-byte tempo events count, and a tempo of zero is dropped, which keeps the
        // division by tempo below away from zero.
        if (event.status == kSmfMeta && event.type == kSmfTempo && event.length == 3) {
            const std::uint32_t microseconds = ReadBe24(event.data);
            if (microseconds > 0) {
                changes->push_back({tick, microseconds});
            }
        }
    }
}

}  // namespace

bool ParseSmfTempoMap(const std::uint8_t* data, std::size_t size, SmfTempoMap* map) {
    Cursor file{data, data + size};
    if (!file.Has(kHeaderBytes) || std::memcmp(data, "MThd", 4) != 0) {
        return false;
    }
    file.at += 4;
    const std::uint32_t header_length = file.Big(4);
    if (header_length < 6 || !file.Has(header_length)) {
        return false;
    }
    file.Big(2);
    file.Big(2);
    const std::uint32_t division = file.Big(2);
    file.Skip(header_length - 6);
    *map = SmfTempoMap{};
    if ((division & 0x8000) != 0) {
        // The high byte is minus the frames per second and the low byte is the ticks per frame:
        // 0xE728 gives 256 - 231 = 25 frames of 40 ticks, 1000 ticks a second.
        const int frames = 256 - static_cast<int>(division >> 8);
        map->ticks_per_second = static_cast<double>(frames) * (division & 0xFF);
    } else if (division == 0) {
        return false;
    } else {
        map->division = static_cast<int>(division);
    }
    while (file.Has(8)) {
        const bool is_track = std::memcmp(file.at, "MTrk", 4) == 0;
        file.at += 4;
        const std::uint32_t length = file.Big(4);
        // A chunk whose length runs past the file is read as far as its bytes go.
        const std::uint32_t present =
            std::min<std::uint32_t>(length, static_cast<std::uint32_t>(file.end - file.at));
        if (is_track) {
            ReadTrack(file.at, file.at + present, &map->changes);
        }
        file.at += present;
    }
    // The sort is stable, so changes at one tick keep file order, and the last of them sets the
    // tempo the walk goes on with.
    std::stable_sort(map->changes.begin(), map->changes.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    return true;
}

int SmfTickAtMilliseconds(const SmfTempoMap& map, int milliseconds) {
    const double target = std::max(milliseconds, 0) * 1000.0;
    if (map.division == 0) {
        return static_cast<int>(std::min(target / 1e6 * map.ticks_per_second, 2147483647.0));
    }
    double elapsed = 0;
    std::uint32_t tick = 0;
    std::uint32_t tempo = kDefaultTempo;
    for (const TempoChange& change : map.changes) {
        const double span = static_cast<double>(change.tick - tick) * tempo / map.division;
        if (elapsed + span > target) {
            break;
        }
        elapsed += span;
        tick = change.tick;
        tempo = change.microseconds;
    }
    // With division 480 and no changes, 1000 ms gives 1e6 * 480 / 500000 = 960 ticks.
    const double ticks = tick + (target - elapsed) * map.division / tempo;
    return static_cast<int>(std::min(ticks, 2147483647.0));
}

}  // namespace layer
