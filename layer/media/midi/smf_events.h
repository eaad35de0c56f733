#pragma once

// The events of a standard MIDI file's track as a player reads them, one at a time: the one walk
// through them that making a file whole, merging its tracks and its tempo map share. Inline, as it
// runs once an event.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace layer {

inline constexpr std::uint8_t kSmfSystemExclusive = 0xF0;
inline constexpr std::uint8_t kSmfEscape = 0xF7;
inline constexpr std::uint8_t kSmfMeta = 0xFF;
inline constexpr std::uint8_t kSmfEndOfTrack = 0x2F;
inline constexpr std::uint8_t kSmfTempo = 0x51;

enum class SmfRead {
    kEvent,
    kEndOfTrack,
    // The bytes end before the event does.
    kCut,
    // A status no player reads: a data byte with no running status to take, a system message
    // other than SysEx, escaped bytes or a meta event, or a number of more than four bytes.
    kDamaged,
};

struct SmfEvent {
    std::uint32_t delta = 0;
    // Its status, the running status when it has none of its own.
    std::uint8_t status = 0;
    // A meta event's type.
    std::uint8_t type = 0;
    // Where it begins (its delta time), and where its status byte would be: a channel message
    // under running status has none there.
    const std::uint8_t* start = nullptr;
    const std::uint8_t* after_delta = nullptr;
    // A channel message's data bytes; a meta or SysEx event's bytes after its length.
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
};

namespace smf_detail {

// A variable-length number of at most four bytes; most are one.
inline SmfRead ReadVariable(const std::uint8_t*& at, const std::uint8_t* end,
                            std::uint32_t& value) {
    if (at != end && *at < 0x80) {
        value = *at++;
        return SmfRead::kEvent;
    }
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at == end) {
            return SmfRead::kCut;
        }
        const std::uint8_t byte = *at++;
        value = value << 7 | (byte & 0x7F);
        if ((byte & 0x80) == 0) {
            return SmfRead::kEvent;
        }
    }
    return SmfRead::kDamaged;
}

// Data bytes of a channel message by the high half of its status: one for a program change or
// channel pressure, two for the others.
inline constexpr std::uint8_t kChannelDataBytes[16] = {0, 0, 0, 0, 0, 0, 0, 0,
                                                       2, 2, 2, 2, 1, 1, 2, 0};

}  // namespace smf_detail

// Reads the event at `at`, no further than `end`. Read (kEvent or kEndOfTrack), `at` moves
// past it; a channel message's status becomes the running status, which meta and SysEx events
// leave as it is. Otherwise `at` and the running status stay.
inline SmfRead ReadSmfEvent(const std::uint8_t*& at, const std::uint8_t* end, std::uint8_t& running,
                            SmfEvent& event) {
    const std::uint8_t* p = at;
    event.start = p;
    if (const SmfRead read = smf_detail::ReadVariable(p, end, event.delta);
        read != SmfRead::kEvent) {
        return read;
    }
    if (p == end) {
        return SmfRead::kCut;
    }
    event.after_delta = p;
    std::uint8_t status = *p;
    if (status < 0x80) {
        if (running == 0) {
            return SmfRead::kDamaged;
        }
        status = running;
    } else {
        ++p;
    }
    event.status = status;
    if (status < kSmfSystemExclusive) {
        event.data = p;
        event.length = smf_detail::kChannelDataBytes[status >> 4];
        if (static_cast<std::size_t>(end - p) < event.length) {
            return SmfRead::kCut;
        }
        running = status;
        at = p + event.length;
        return SmfRead::kEvent;
    }
    if (status == kSmfMeta) {
        if (p == end) {
            return SmfRead::kCut;
        }
        event.type = *p++;
    } else if (status != kSmfSystemExclusive && status != kSmfEscape) {
        return SmfRead::kDamaged;
    }
    if (const SmfRead read = smf_detail::ReadVariable(p, end, event.length);
        read != SmfRead::kEvent) {
        return read;
    }
    if (static_cast<std::size_t>(end - p) < event.length) {
        return SmfRead::kCut;
    }
    event.data = p;
    at = p + event.length;
    return status == kSmfMeta && event.type == kSmfEndOfTrack ? SmfRead::kEndOfTrack
                                                              : SmfRead::kEvent;
}

inline constexpr std::uint8_t kSmfEndOfTrackEvent[] = {kSmfMeta, kSmfEndOfTrack, 0};

// Writes a number of `bytes` bytes, big-endian, as a file's header and chunks hold them.
inline void PutSmfBig(std::uint8_t* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * (bytes - 1 - i)));
    }
}

// What four bytes of a variable-length number hold.
inline constexpr std::uint64_t kLargestSmfVariable = 0x0FFFFFFF;

// Appends a variable-length number, held to what four bytes hold.
inline void AppendSmfVariable(std::vector<std::uint8_t>& out, std::uint64_t value) {
    value = std::min(value, kLargestSmfVariable);
    for (int shift = 21; shift > 0; shift -= 7) {
        if ((value >> shift) != 0) {
            out.push_back(static_cast<std::uint8_t>(0x80 | ((value >> shift) & 0x7F)));
        }
    }
    out.push_back(static_cast<std::uint8_t>(value & 0x7F));
}

}  // namespace layer
