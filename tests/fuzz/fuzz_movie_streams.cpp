// Bytes as a movie file through the multimedia streams, read through the layer's file
// functions as a movie is: opened, its first frames decoded in the screen's and in 24-bit RGB
// layout, a seek back and one frame more.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "layer/core/files/file_operation_table.h"
#include "layer/media/movies/movie_file_source.h"
#include "platform/files/game_path.h"
#include "platform/media_streams/media_stream_graph.h"

namespace {

std::int64_t StillClock() {
    return 0;
}

// The bytes in a file of their own, removed with the object.
class InputFile {
  public:
    InputFile(const std::uint8_t* data, std::size_t size) {
        const int descriptor = mkstemp(path_.data());
        if (descriptor >= 0) {
            written_ = write(descriptor, data, size) == static_cast<ssize_t>(size);
            close(descriptor);
        }
    }
    ~InputFile() { unlink(path_.c_str()); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool written() const { return written_; }
    const std::string& path() const { return path_; }

  private:
    std::string path_ = "/tmp/fuzz_movie_XXXXXX";
    bool written_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const InputFile file(data, size);
    if (!file.written()) {
        return 0;
    }
    const layer::FileOperationTable& files = layer::PlainFileOperations();
    const layer::FileHandle handle =
        files.open(platform::DiskPathToGamePath(file.path()).c_str(), 0, 0, 0);
    if (handle == 0) {
        return 0;
    }
    auto graph = platform::MediaStreamGraph::Create(StillClock);
    platform::MovieOpenFailure failure;
    if (!graph->OpenFile(layer::MovieFileSources(files, handle), layer::MovieDecodeBudget(),
                         &failure)) {
        return 0;
    }
    const platform::SampleFormat rgb24{24, 0xFF0000, 0xFF00, 0xFF};
    for (const platform::SampleFormat* format :
         {static_cast<const platform::SampleFormat*>(nullptr), &rgb24}) {
        auto sample = graph->CreateSample(format);
        if (sample == nullptr) {
            continue;
        }
        graph->SetState(platform::StreamState::kRunning);
        for (int step = 0; step < 4; ++step) {
            sample->Update(true);
        }
        sample->CompleteUpdate();
        graph->Seek(0);
        sample->Update(true);
    }
    return 0;
}
