#pragma once

// An Ogg page's header: "OggS", version 0, the flags, and after 27 bytes a segment table whose
// entries add up to the body's length.

#include <cstdint>
#include <optional>

#include "layer/media/data_ends/file_bytes.h"

namespace layer {

inline constexpr std::uint8_t kOggCapture[5] = {'O', 'g', 'g', 'S', 0};
inline constexpr std::uint8_t kOggBeginsStream = 0x02;
inline constexpr std::uint8_t kOggEndsStream = 0x04;

struct OggPage {
    std::uint8_t flags = 0;
    // Header, segment table and body; -1 when the file ends inside the segment table.
    std::int64_t bytes = -1;
};

// The page at `at`; none when no capture pattern of version 0 stands there.
std::optional<OggPage> OggPageAt(ByteWindow& window, std::int64_t at);

}  // namespace layer
