#pragma once

// Ogg pages and where they end. A page's header: "OggS", version 0, the flags, and after 27
// bytes a segment table whose entries add up to the body's length.

#include <cstdint>

#include "layer/media/data_ends/file_bytes.h"

namespace layer {

// The flag of a page that begins its stream.
inline constexpr std::uint8_t kOggBeginsStream = 0x02;

// The first page at or after `from`, within 64 KiB (any 64 KiB of pages holds the start of one),
// whose segment table the file holds and whose flags have all of `flags`; -1 for none.
std::int64_t FindOggPage(const FileBytes& file, std::int64_t from, std::uint8_t flags);

// Where an Ogg file's data ends, whatever follows it (zeros, junk, another file). Pages are
// followed by their lengths, a damaged one passed over to the next page within 64 KiB; after a
// page that ends its stream they go on only where another stands at once (a chained file, or
// another stream of the file). They are followed from the first page for the first megabyte;
// a file whose pages go on past it, or break off before a stream ends, is searched back from
// its end for its last block of pages, and its end is where the pages that chain from there
// end. The file's size when no page is found.
std::int64_t FindOggPagesEnd(const FileBytes& file);

}  // namespace layer
