#include "layer/graphics/screen/frame_dump.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "layer/core/layer_api.h"
#include "layer/core/log/layer_log.h"
#include "layer/media/image_files/image_savers.h"
#include "layer/media/images/graph_image.h"
#include "layer/media/images/image_creation.h"
#include "platform/display/presenter.h"

namespace layer {
namespace {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
constexpr int kPngCompression = 6;

bool frame_presented = false;

// The dump path is named from the folder the process was started in, whatever folder the
// game made current since; it is the tester's, not the game's, so no game folder confines it.
std::string DumpDiskPath(const char* path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? std::string() : absolute.string();
}

}  // namespace

void NoteFramePresented() {
    frame_presented = true;
}

void DumpPresentedFrame() {
    const char* path = GetTestHooks().dump_frame_path;
    if (path[0] == '\0')
        return;
    if (!frame_presented) {
        std::fprintf(stderr, "QVARN_DUMP_FRAME: no frame was presented, %s not written\n", path);
        return;
    }
    GraphImage image;
    if (CreateXrgb32Image(kFrameWidth, kFrameHeight, &image) != 0)
        return;
    const bool read = platform::ReadRetainedFrame({0, 0, kFrameWidth, kFrameHeight},
                                                  reinterpret_cast<std::uint32_t*>(image.pixels),
                                                  image.pitch) == 0;
    const std::string disk_path = DumpDiskPath(path);
    if (!read || disk_path.empty() || SaveImagePngOnDisk(disk_path, &image, kPngCompression) != 0) {
        std::fprintf(stderr, "QVARN_DUMP_FRAME: %s could not be written\n", path);
    }
    FreeGraphImage(&image);
}

}  // namespace layer
