/*
 * Finds where a file's container data ends: the file is measured by seeking to its end, and
 * FindDataEnd is given a reader that seeks to an offset and succeeds only on a full read.
 */
#include "layer/media/zero_padding.h"

#include "layer/media/data_ends/data_end.h"

namespace layer {
namespace {

constexpr int kFromStart = 0;
constexpr int kFromEnd = 2;

}  // namespace

std::int64_t FindFileDataEnd(const FileOperationTable& files, FileHandle file) {
    if (files.seek(file, 0, kFromEnd) != 0) {
        return -1;
    }
    const std::int64_t size = files.tell(file);
    if (size < 0) {
        return -1;
    }
    return FindDataEnd({size, [&](std::int64_t offset, std::uint8_t* out, int count) {
                            return files.seek(file, offset, kFromStart) == 0 &&
                                   files.read(out, 1, count, file) == count;
                        }});
}

}  // namespace layer
