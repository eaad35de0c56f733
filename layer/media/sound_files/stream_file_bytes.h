#pragma once

#include "layer/media/bound_stream.h"
#include "layer/media/data_ends/file_bytes.h"

namespace layer {

// A stream's bytes for the scanners that look at headers spread through it, through a
// ByteWindow; the size is -1 when the stream cannot tell. A memory stream's bytes are looked at
// where they lie; another stream's are read, each read seeking, so a scan leaves the stream
// anywhere.
inline FileBytes StreamFileBytes(const BoundStream& stream) {
    const bool in_memory = stream.functions.read == ReadMemoryStream;
    return {StreamBytesFrom(stream, 0),
            [stream](std::int64_t offset, std::uint8_t* out, int count) {
                return StreamSeek(stream, offset, 0) &&
                       StreamReadBytes(stream, out, static_cast<std::size_t>(count));
            },
            in_memory ? reinterpret_cast<const MemoryStream*>(stream.stream)->data : nullptr};
}

}  // namespace layer
