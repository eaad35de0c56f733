/*
 * Sends compressed JPEG bytes from the library to a platform file through a 4,096-byte buffer. The
 * library fills the buffer and calls back when it is full and at the end; each callback writes the
 * used part and hands the whole buffer back.
 */
#include "layer/media/image_files/jpeg_file_destination.h"

#include <jerror.h>

#include <cstdint>

namespace layer {

namespace {

constexpr std::size_t kBufferSize = 4096;

struct JpegFileDestination {
    jpeg_destination_mgr manager;
    JOCTET buffer[kBufferSize];
    platform::File* file;
};

JpegFileDestination* DestinationOf(j_compress_ptr info) {
    return reinterpret_cast<JpegFileDestination*>(info->dest);
}

void WriteBytes(j_compress_ptr info, std::size_t count) {
    JpegFileDestination* destination = DestinationOf(info);
    // A short write goes to the library's error exit, which does not return here.
    if (count > 0 &&
        destination->file->Write(destination->buffer, count) != static_cast<std::int64_t>(count)) {
        ERREXIT(info, JERR_FILE_WRITE);
    }
    // Resetting both fields on every call is what gives the library a fresh buffer, including on
    // the first call from InitDestination.
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kBufferSize;
}

void InitDestination(j_compress_ptr info) {
    WriteBytes(info, 0);
}

// The library calls this with the whole buffer full, whatever free_in_buffer says.
boolean EmptyOutputBuffer(j_compress_ptr info) {
    WriteBytes(info, kBufferSize);
    return TRUE;
}

void TermDestination(j_compress_ptr info) {
    // Writes only the bytes in use: with 1,000 bytes still free, 3,096 are written.
    WriteBytes(info, kBufferSize - DestinationOf(info)->manager.free_in_buffer);
}

}  // namespace

void SetJpegFileDestination(j_compress_ptr info, platform::File* file) {
    // The manager is allocated once per compressor and lives in its permanent pool, so a second
    // call only repoints the callbacks and file.
    if (info->dest == nullptr) {
        info->dest = static_cast<jpeg_destination_mgr*>((*info->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JpegFileDestination)));
    }
    JpegFileDestination* destination = DestinationOf(info);
    destination->manager.init_destination = InitDestination;
    destination->manager.empty_output_buffer = EmptyOutputBuffer;
    destination->manager.term_destination = TermDestination;
    destination->file = file;
}

}  // namespace layer
