// PNG files through libpng: 8-bit RGB rows, all five row filters, the caller's compression
// level, written to the file through the file layer. Library errors return through the jump
// buffer, so the function that sets it keeps its blocks in a plain record that its caller
// releases on both exits.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <optional>

#include "layer/media/image_files/image_savers.h"
#include "layer/media/image_files/saved_rows.h"
#include "platform/files/file_system.h"

namespace layer {

namespace {

// Lives in WritePng so that the structs and rows stay reachable for cleanup after a library error
// jumps out of WritePngRows.
struct PngSaveState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    SavedRows rows;
};

// libpng's error handler must not return; this jumps to the setjmp in WritePngRows, which then
// gives -1.
void JumpOnPngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void IgnorePngWarning(png_structp, png_const_charp) {}

// A short write raises a library error, so the save ends through the jump buffer.
void WriteToFile(png_structp png, png_bytep data, png_size_t size) {
    auto* file = static_cast<platform::File*>(png_get_io_ptr(png));
    if (file->Write(data, size) != static_cast<std::int64_t>(size)) {
        png_error(png, "write");
    }
}
// Nothing to flush here; both callers close the file after WritePng.
void FlushNothing(png_structp) {}

int WritePngRows(PngSaveState* state, platform::File* file, GraphImage* image,
                 int compression_level) {
    if (setjmp(png_jmpbuf(state->png)) != 0) {
        return -1;
    }
    // The file pointer becomes libpng's io pointer, read back in WriteToFile.
    png_set_write_fn(state->png, file, WriteToFile, FlushNothing);
    png_set_filter(state->png, 0, PNG_ALL_FILTERS);
    png_set_compression_level(state->png, compression_level);
    // The header is always 8-bit RGB, whatever depth the image holds; MakeSavedRows converts the
    // pixels to match.
    png_set_IHDR(state->png, state->info, static_cast<png_uint_32>(image->width),
                 static_cast<png_uint_32>(image->height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(state->png, state->info);
    // The rows are built after the header is written, so this failure leaves a partial file for
    // the caller to remove.
    if (!MakeSavedRows(image, &state->rows)) {
        return -1;
    }
    png_write_image(state->png, state->rows.rows);
    png_write_end(state->png, nullptr);
    return 0;
}

int WritePng(platform::File& file, GraphImage* image, int compression_level) {
    PngSaveState state;
    state.png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnPngError, IgnorePngWarning);
    if (state.png != nullptr) {
        state.info = png_create_info_struct(state.png);
    }
    const int result =
        state.info != nullptr ? WritePngRows(&state, &file, image, compression_level) : -1;
    // Runs on every path, so the structs are released whether the write succeeded, failed or
    // jumped; the rows are freed after them.
    png_destroy_write_struct(&state.png, &state.info);
    FreeSavedRows(&state.rows);
    return result;
}

}  // namespace

int SaveImagePng(const char* file_name, GraphImage* image, int compression_level) {
    if (image->width < 1 || image->height < 1) {
        return -1;
    }
    return WriteSavedFile(
        file_name, [&](platform::File& file) { return WritePng(file, image, compression_level); });
}

int SaveImagePngOnDisk(const std::string& disk_path, GraphImage* image, int compression_level) {
    if (image->width < 1 || image->height < 1) {
        return -1;
    }
    // The path is used as given, not resolved as a game path.
    std::optional<platform::File> file = platform::CreateFileAtDiskPath(disk_path);
    if (!file) {
        return -1;
    }
    const int result = WritePng(*file, image, compression_level);
    // The file is closed before the result is checked, so it is closed on failure as well, and
    // then deleted.
    if (!file->Close() || result != 0) {
        std::remove(disk_path.c_str());
        return -1;
    }
    return 0;
}

}  // namespace layer
