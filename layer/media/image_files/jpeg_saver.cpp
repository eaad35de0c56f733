// JPEG files through the library's 6b interface: RGB rows, the library's defaults and the
// caller's quality with baseline tables, written to the file through the file layer. Library
// errors return through the jump buffer, so the function that sets it keeps its blocks in a
// plain record that its caller releases on both exits.
#include "layer/media/image_files/image_savers.h"
#include "layer/media/image_files/jpeg_error.h"
#include "layer/media/image_files/jpeg_file_destination.h"
#include "layer/media/image_files/saved_rows.h"

namespace layer {

namespace {

struct JpegSaveState {
    jpeg_compress_struct info;
    JpegErrorManager errors;
    SavedRows rows;
};

int WriteJpegRows(JpegSaveState* state, platform::File* file, GraphImage* image, int quality) {
    j_compress_ptr info = &state->info;
    if (setjmp(state->errors.jump) != 0) {
        return -1;
    }
    SetJpegFileDestination(info, file);
    info->image_width = static_cast<JDIMENSION>(image->width);
    info->image_height = static_cast<JDIMENSION>(image->height);
    info->input_components = 3;
    info->in_color_space = JCS_RGB;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    jpeg_start_compress(info, TRUE);
    if (!MakeSavedRows(image, &state->rows)) {
        return -1;
    }
    jpeg_write_scanlines(info, state->rows.rows, static_cast<JDIMENSION>(image->height));
    jpeg_finish_compress(info);
    return 0;
}

int WriteJpeg(platform::File& file, GraphImage* image, int quality) {
    JpegSaveState state{};
    state.info.err = InstallJpegErrorExit(&state.errors);
    jpeg_create_compress(&state.info);
    const int result = WriteJpegRows(&state, &file, image, quality);
    jpeg_destroy_compress(&state.info);
    FreeSavedRows(&state.rows);
    return result;
}

}  // namespace

int SaveImageJpeg(const char* file_name, GraphImage* image, int quality) {
    if (image->width < 1 || image->height < 1) {
        return -1;
    }
    return WriteSavedFile(file_name,
                          [&](platform::File& file) { return WriteJpeg(file, image, quality); });
}

}  // namespace layer
